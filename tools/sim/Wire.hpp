// The byte form of what the driver sends between processes and saves to checkpoints: unsigned 64-bit
// words in little-endian order, an accumulator as its counts, and the SHA-256 digest that guards a
// checkpoint file and names the program binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/sim/ParSheet.hpp"

namespace velmora::sim {

class WireWriter {
 public:
  void word(uint64_t v);
  void text(std::string_view s);  // its length, then its bytes padded to whole words
  void accumulator(const ParAccumulator& acc);
  [[nodiscard]] const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

// Reads what a WireWriter wrote; every read after a short or malformed input fails (ok() false).
class WireReader {
 public:
  explicit WireReader(std::string_view bytes) : in_(bytes) {}
  uint64_t word();
  std::string text();
  // An accumulator; its sizes must match `shape` (the machine's combinations and lines).
  ParAccumulator accumulator(const ParAccumulator& shape);
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] bool atEnd() const { return pos_ == in_.size(); }

 private:
  Uint128 wide();                      // two words, low first
  int64_t small(int64_t lo, int64_t hi);  // a signed word that must lie in [lo, hi]

  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// The SHA-256 digest of the bytes, as 64 lowercase hex digits.
std::string sha256Hex(std::string_view bytes);
// The digest of a file's contents; empty when it cannot be read.
std::string sha256OfFile(const std::string& path);

}  // namespace velmora::sim
