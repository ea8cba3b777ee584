#include "tools/sim/Wire.hpp"

#include <cstdio>

namespace velmora::sim {

// The accumulator's byte form lists its fields one by one; a field added to ParAccumulator must be
// added here too, which this size check reminds of.
// (1440 bytes on a 64-bit build: the ten fields below with the 128-bit sum's alignment).
static_assert(sizeof(ParAccumulator) == 1440, "ParAccumulator changed: update WireWriter::accumulator and WireReader::accumulator");

void WireWriter::word(uint64_t v) {
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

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
  for (const auto& values : acc.counterValues) {
    for (uint64_t v : values) word(v);
  }
}

uint64_t WireReader::word() {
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
  if (!ok_) return shape;
  return acc;
}

}  // namespace velmora::sim
