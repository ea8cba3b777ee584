/*
 * Saves and restores the progress of a chunked run as one self-checking file. The writer
 * serialises a header, the identity, the plan's sizes, the counters and the accumulator, appends a
 * digest and renames the result into place. The reader checks the digest before it decodes
 * anything, then takes the same fields in the same order, so a change to one side needs the same
 * change to the other.
 */
#include "tools/sim/Checkpoint.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/sim/Wire.hpp"

namespace velmora::sim {

namespace {

constexpr const char* kMagic = "velmora-sim checkpoint";
// Raise this when the layout changes: the reader accepts only an equal number, so a file in
// another layout is refused instead of misread.
constexpr uint64_t kVersion = 2;  // 2: the per-chunk sums and the stop checks
// SHA-256 gives 32 bytes, which are 64 hex digits.
constexpr size_t kDigestLength = 64;

// The value of `key` in identity lines, or "(none)".
std::string valueOf(const std::string& identity, const std::string& key) {
  std::istringstream in(identity);
  for (std::string line; std::getline(in, line);) {
    // The compared length includes the '=', so the key "seed" does not match a line "seeds=1".
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return "(none)";
}

// The first line where two identities differ, as "key: file has A, this run B".
std::string difference(const std::string& saved, const std::string& mine) {
  std::istringstream a(saved);
  std::istringstream b(mine);
  std::string x;
  std::string y;
  for (;;) {
    const bool gotA = static_cast<bool>(std::getline(a, x));
    const bool gotB = static_cast<bool>(std::getline(b, y));
    if (!gotA && !gotB) return "identity differs";
    if (x != y || gotA != gotB) {
      // Prefers this run's line and falls back to the file's when this run has none left. With
      // "seed=1" saved and "seed=2" here, the result is "seed: the file has 1, this run 2".
      const std::string line = gotB ? y : x;
      const std::string key = line.substr(0, line.find('='));
      return key + ": the file has " + valueOf(saved, key) + ", this run " + valueOf(mine, key);
    }
  }
}

}  // namespace

// The reader compares this text as a whole, so the order of the fields matters as much as their
// values.
std::string identityText(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [key, value] : fields) out += key + "=" + value + "\n";
  return out;
}

bool writeCheckpoint(const std::string& path, const std::string& identity, const ChunkPlan& plan, const CheckpointState& state,
                     std::string& error) {
  WireWriter w;
  w.text(kMagic);
  w.word(kVersion);
  w.text(identity);
  w.word(plan.spins);
  w.word(plan.chunkSpins);
  w.word(state.nextChunk);
  w.word(state.overflowUsed);
  w.word(state.replayed);
  w.accumulator(state.total);
  const std::string body = w.bytes();
  const std::string all = body + sha256Hex(body);

  // Written beside the target, so the rename stays within one directory and replaces the old file
  // in one step.
  const std::string temp = path + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write checkpoint " + temp + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < all.size()) {
    const ssize_t n = ::write(fd, all.data() + done, all.size() - done);
    // An interrupted write is tried again from the same offset. A short write moves done on by
    // what was taken, and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write checkpoint " + temp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The contents must reach the disk before the rename; otherwise a crash could leave the final
  // name on a file whose data was never stored.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = "cannot write checkpoint " + temp + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot move checkpoint into " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

CheckpointRead readCheckpoint(const std::string& path, const std::string& identity, const ChunkPlan& plan,
                              const ParAccumulator& shape, CheckpointState& state) {
  CheckpointRead out;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A file that exists but does not open is Refused, not Missing, so it is not mistaken for a
    // fresh start.
    if (::access(path.c_str(), F_OK) == 0) {
      out.status = CheckpointRead::Refused;
      out.message = "checkpoint " + path + " cannot be read";
    }
    return out;
  }
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // From here each early return means Refused; only the last step changes it to Loaded.
  out.status = CheckpointRead::Refused;
  const std::string prefix = "checkpoint " + path + " refused: ";
  // The size test comes first because all.size() - kDigestLength is unsigned and would wrap on a
  // shorter file.
  if (all.size() < kDigestLength || sha256Hex(std::string_view(all).substr(0, all.size() - kDigestLength)) !=
                                        all.substr(all.size() - kDigestLength)) {
    out.message = prefix + "it is damaged (its digest does not match its contents)";
    return out;
  }
  WireReader r(std::string_view(all).substr(0, all.size() - kDigestLength));
  if (r.text() != kMagic || !r.ok()) {
    out.message = prefix + "it is not a velmora-sim checkpoint";
    return out;
  }
  if (const uint64_t version = r.word(); version != kVersion) {
    out.message = prefix + "it has format " + std::to_string(version) + ", this program reads " + std::to_string(kVersion);
    return out;
  }
  const std::string saved = r.text();
  if (!r.ok()) {
    out.message = prefix + "it is damaged";
    return out;
  }
  if (saved != identity) {
    out.message = prefix + "it was made for another run (" + difference(saved, identity) + ")";
    return out;
  }
  const uint64_t spins = r.word();
  const uint64_t chunkSpins = r.word();
  // nextChunk counts chunks of the saved size, so a plan with another chunk size would give it a
  // different meaning even with equal spins.
  if (spins != plan.spins || chunkSpins != plan.chunkSpins) {
    out.message = prefix + "it was made for another run (spins: the file has " + std::to_string(spins) + ", this run " +
                  std::to_string(plan.spins) + ")";
    return out;
  }
  // Decoding into a local leaves the caller's state untouched when a later check refuses the file.
  CheckpointState s;
  s.nextChunk = r.word();
  s.overflowUsed = r.word();
  s.replayed = r.word();
  s.total = r.accumulator(shape);
  // Leftover bytes are refused as well as missing ones. nextChunk may equal plan.chunks(), which
  // is a run with every chunk merged.
  if (!r.ok() || !r.atEnd() || s.nextChunk > plan.chunks() ||
      s.overflowUsed > ChunkPlan::kOverflowEnd - ChunkPlan::kOverflowStart) {
    out.message = prefix + "its counts do not fit this run";
    return out;
  }
  // Cross-checks the total against the plan: with nextChunk 3 it must equal spinsOf(0) +
  // spinsOf(1) + spinsOf(2), and with 0 it must be zero.
  uint64_t expected = 0;
  for (uint64_t c = 0; c < s.nextChunk; ++c) expected += plan.spinsOf(c);
  if (s.total.spins != expected) {
    out.message = prefix + "its counts do not fit this run";
    return out;
  }
  state = s;
  out.status = CheckpointRead::Loaded;
  return out;
}

}  // namespace velmora::sim
