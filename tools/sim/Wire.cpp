/*
 * Turns accumulators and texts into a run of 8-byte words and back. The writer appends to one
 * growing string; the reader walks a view of such bytes with a position and a failure flag that
 * stays set, so a caller can read a whole message and ask ok() once at the end. The bytes carry no
 * field names, so both accumulator methods must go through the same fields in the same order. List
 * lengths are checked against a shape accumulator or against the bytes left.
 */
#include "tools/sim/Wire.hpp"

#include <cstdint>
#include <cstdio>

namespace velmora::sim {

// The accumulator's byte form lists its fields one by one; a field added to ParAccumulator must be
// added here too, which this size check reminds of.
// (1520 bytes on a 64-bit build: the fifteen fields below with the 128-bit sum's alignment; the
// per-chunk sums and the stop checks are lists, written with their lengths).
static_assert(sizeof(ParAccumulator) == 1520, "ParAccumulator changed: update WireWriter::accumulator and WireReader::accumulator");

void WireWriter::word(uint64_t v) {
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The length word holds the unpadded size, so the reader can drop the padding: 5 bytes are
// followed by 3 zero bytes, 8 bytes by none. Whatever is written next starts on a word boundary
// again.
void WireWriter::text(std::string_view s) {
  word(s.size());
  out_.append(s);
  out_.append((8 - s.size() % 8) % 8, '\0');
}

void WireWriter::accumulator(const ParAccumulator& acc) {
  word(static_cast<uint64_t>(acc.lines()));
  word(acc.spins);
  word(acc.hitSpins);
  word(acc.winSum);
  word(static_cast<uint64_t>(acc.winSquares));
  word(static_cast<uint64_t>(acc.winSquares >> 64));
  word(acc.winMax);
  for (uint64_t b : acc.buckets) word(b);
  word(acc.comboHits.size());
  for (uint64_t h : acc.comboHits) word(h);
  // No length goes out for these values or for the buckets; the reader relies on both sides having
  // the same fixed sizes.
  for (const auto& values : acc.counterValues) {
    for (uint64_t v : values) word(v);
  }
  word(acc.chunkSums.size());
  for (const ChunkSums& c : acc.chunkSums) {
    word(c.spins);
    word(c.winSum);
    word(static_cast<uint64_t>(c.winSquares));
    word(static_cast<uint64_t>(c.winSquares >> 64));
    word(c.edges.size());
    for (const StopEdge& e : c.edges) {
      // Widening through int64_t first keeps the sign: -1 becomes a word of all ones, which
      // small() reads back as -1.
      word(static_cast<uint64_t>(static_cast<int64_t>(e.first)));
      word(static_cast<uint64_t>(static_cast<int64_t>(e.last)));
      word(static_cast<uint64_t>(static_cast<int64_t>(e.firstSide)));
      word(static_cast<uint64_t>(static_cast<int64_t>(e.lastSide)));
    }
    word(c.featureWins.size());
    for (int64_t w : c.featureWins) word(static_cast<uint64_t>(w));
  }
  word(acc.stopChecks.size());
  for (const StopSequence& q : acc.stopChecks) {
    word(static_cast<uint64_t>(q.length));
    word(q.counts.size());
    for (uint64_t c : q.counts) word(c);
    word(q.n);
    for (Uint128 v : {q.sum, q.squares, q.lagProducts}) {
      word(static_cast<uint64_t>(v));
      word(static_cast<uint64_t>(v >> 64));
    }
    word(static_cast<uint64_t>(static_cast<int64_t>(q.first)));
    word(static_cast<uint64_t>(static_cast<int64_t>(q.last)));
    word(q.high);
    word(q.low);
    word(q.runs);
    word(static_cast<uint64_t>(static_cast<int64_t>(q.firstSide)));
    word(static_cast<uint64_t>(static_cast<int64_t>(q.lastSide)));
  }
  word(acc.features.size());
  for (const FeatureSums& f : acc.features) {
    word(f.triggers);
    word(static_cast<uint64_t>(f.win));
    word(static_cast<uint64_t>(f.squares));
    word(static_cast<uint64_t>(f.squares >> 64));
  }
  word(acc.experience);
  word(acc.boostersSpent);
}

// The two reads are separate statements because their order matters: the writer puts the low half
// first.
Uint128 WireReader::wide() {
  const uint64_t low = word();
  const uint64_t high = word();
  return (static_cast<Uint128>(high) << 64) | low;
}

// An out-of-range value is still returned and then narrowed by the caller; the cleared flag is
// what makes accumulator() throw the result away.
int64_t WireReader::small(int64_t lo, int64_t hi) {
  const auto v = static_cast<int64_t>(word());
  if (v < lo || v > hi) ok_ = false;
  return v;
}

uint64_t WireReader::word() {
  // pos_ stays within the input, so the subtraction cannot wrap. After a failure the position
  // stands still and further reads give 0.
  if (!ok_ || in_.size() - pos_ < 8) {
    ok_ = false;
    return 0;
  }
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in_[pos_ + static_cast<size_t>(i)])) << (8 * i);
  pos_ += 8;
  return v;
}

std::string WireReader::text() {
  const uint64_t n = word();
  const uint64_t padded = n + (8 - n % 8) % 8;
  // Both lengths are tested because padding can wrap: n = 2^64 - 1 gives padded = 0, which alone
  // would pass.
  if (!ok_ || n > in_.size() - pos_ || padded > in_.size() - pos_) {
    ok_ = false;
    return {};
  }
  std::string s(in_.substr(pos_, static_cast<size_t>(n)));
  pos_ += static_cast<size_t>(padded);
  return s;
}

ParAccumulator WireReader::accumulator(const ParAccumulator& shape) {
  ParAccumulator acc = shape;
  acc.clear();
  if (word() != static_cast<uint64_t>(shape.lines())) ok_ = false;
  acc.spins = word();
  acc.hitSpins = word();
  acc.winSum = word();
  const uint64_t low = word();
  const uint64_t high = word();
  acc.winSquares = (static_cast<Uint128>(high) << 64) | low;
  acc.winMax = word();
  for (uint64_t& b : acc.buckets) b = word();
  if (word() != shape.comboHits.size()) ok_ = false;
  for (uint64_t& h : acc.comboHits) h = word();
  for (auto& values : acc.counterValues) {
    for (uint64_t& v : values) v = word();
  }
  // Every list's length is checked against the bytes left before anything is made that long.
  const size_t reels = shape.stopChecks.size();
  const uint64_t chunkCount = word();
  // Five words of a chunk, from its spins to its edge count, already take 40 bytes. With 400 bytes
  // left, a count above 10 is refused before resize() can ask for the memory.
  if (!ok_ || chunkCount > (in_.size() - pos_) / 40) ok_ = false;
  if (ok_) acc.chunkSums.resize(static_cast<size_t>(chunkCount));
  for (ChunkSums& c : acc.chunkSums) {
    c.spins = word();
    c.winSum = word();
    c.winSquares = wide();
    const uint64_t edges = word();
    // A chunk has either no edges or one per reel; the break below comes before the resize, so a
    // bad count allocates nothing.
    if (edges != 0 && edges != reels) ok_ = false;
    if (!ok_) break;
    c.edges.resize(static_cast<size_t>(edges));
    for (StopEdge& e : c.edges) {
      e.first = static_cast<int32_t>(small(-1, INT32_MAX));
      e.last = static_cast<int32_t>(small(-1, INT32_MAX));
      e.firstSide = static_cast<int8_t>(small(-1, 1));
      e.lastSide = static_cast<int8_t>(small(-1, 1));
    }
    const uint64_t wins = word();
    if (wins != 0 && wins != shape.features.size()) ok_ = false;
    if (!ok_) break;
    c.featureWins.resize(static_cast<size_t>(wins));
    for (int64_t& w : c.featureWins) w = static_cast<int64_t>(word());
  }
  if (word() != reels) ok_ = false;
  for (StopSequence& q : acc.stopChecks) {
    if (!ok_) break;
    if (static_cast<int64_t>(word()) != q.length || word() != q.counts.size()) {
      ok_ = false;
      break;
    }
    for (uint64_t& c : q.counts) c = word();
    q.n = word();
    q.sum = wide();
    q.squares = wide();
    q.lagProducts = wide();
    q.first = static_cast<int32_t>(small(-1, INT32_MAX));
    q.last = static_cast<int32_t>(small(-1, INT32_MAX));
    q.high = word();
    q.low = word();
    q.runs = word();
    q.firstSide = static_cast<int8_t>(small(-1, 1));
    q.lastSide = static_cast<int8_t>(small(-1, 1));
  }
  if (word() != shape.features.size()) ok_ = false;
  for (FeatureSums& f : acc.features) {
    if (!ok_) break;
    f.triggers = word();
    f.win = static_cast<int64_t>(word());
    f.squares = wide();
  }
  acc.experience = word();
  acc.boostersSpent = word();
  // On failure the caller gets the shape back, not half-read counts. That looks like a normal
  // accumulator, so ok() must be asked; bytes left over are for atEnd() to tell.
  if (!ok_) return shape;
  return acc;
}

}  // namespace velmora::sim
