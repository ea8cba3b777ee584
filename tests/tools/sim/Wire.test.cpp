/*
 * Checks SHA-256 digests and the byte format that carries a ParAccumulator between writer and
 * reader. The accumulator tests write one, read it back with an accumulator of the expected shape
 * as argument, and compare for equality. They then read the same bytes with another shape and
 * expect ok() to turn false. Reads must follow the order of the writes.
 */
#include "tools/sim/Wire.hpp"

#include <gtest/gtest.h>

#include <array>

namespace velmora::sim {
namespace {

TEST(Wire, DigestsAsSha256) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes, the 0x80 marker and the 8-byte length make 65, one more than a 64-byte block,
  // so the padding spills into a second block.
  EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Wire, CarriesAnAccumulatorExactly) {
  ParAccumulator acc(7, 50);
  acc.addSpin(123456, {1, 0, 3, 0, 40});
  acc.addSpin(0, {0, 2, 0, 0, 0});
  acc.winSquares += static_cast<Uint128>(1) << 100;  // a sum beyond 64 bits
  acc.addComboHits(6, 99);
  WireWriter w;
  w.text("head");
  w.accumulator(acc);
  w.word(42);
  WireReader r(w.bytes());
  EXPECT_EQ(r.text(), "head");
  EXPECT_EQ(r.accumulator(ParAccumulator(7, 50)), acc);
  EXPECT_EQ(r.word(), 42u);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.atEnd());

  // Another machine's shape, or bytes cut short, are not read as counts.
  WireReader other(w.bytes());
  other.text();
  other.accumulator(ParAccumulator(8, 50));
  EXPECT_FALSE(other.ok());
  WireReader shortRead(std::string_view(w.bytes()).substr(0, w.bytes().size() - 20));
  shortRead.text();
  shortRead.accumulator(ParAccumulator(7, 50));
  shortRead.word();
  EXPECT_FALSE(shortRead.ok());
}

TEST(Wire, CarriesThePerChunkSumsAndTheStopChecks) {
  // Two chunks with the RNG checks on; the stops and their edges must come through as they were.
  const std::array<int32_t, 5> lengths{128, 7, 9, 30, 11};
  ParAccumulator shape(3, 50);
  shape.checkStops(lengths);
  ParAccumulator acc = shape;
  for (uint64_t c : {uint64_t{2}, uint64_t{5}}) {
    ParAccumulator chunk = shape;
    for (int i = 0; i < 40; ++i) {
      // Each stop stays below its strip's length: i = 12 with c = 2 gives 62, 5, 6, 14 and 9.
      const std::array<int, 5> stops{static_cast<int>((i * 37 + c) % 128), i % 7, (i * 5) % 9, (i + static_cast<int>(c)) % 30, 10 - i % 11};
      chunk.addSpin(static_cast<uint64_t>(i % 3), {0, 0, 0, 0, 0});
      chunk.addStops(stops);
    }
    chunk.addChunk(c, 40, chunk.winSum, chunk.winSquares);
    acc.merge(chunk);
  }
  acc.chunkSums[5].winSquares += static_cast<Uint128>(1) << 90;
  // Sums are indexed by chunk number, so merging only chunks 2 and 5 still gives six slots.
  ASSERT_EQ(acc.chunkSums.size(), 6u);
  ASSERT_EQ(acc.chunkSums[5].edges.size(), 5u);
  WireWriter w;
  w.accumulator(acc);
  WireReader r(w.bytes());
  const ParAccumulator back = r.accumulator(shape);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(back, acc);
  EXPECT_EQ(back.joinedStops(), acc.joinedStops());

  // Stop checks of other strips, or none, are not read as these.
  ParAccumulator otherStrips(3, 50);
  // Only the last strip differs, 12 instead of 11, and that alone must make the read fail.
  otherStrips.checkStops({128, 7, 9, 30, 12});
  WireReader wrong(w.bytes());
  wrong.accumulator(otherStrips);
  EXPECT_FALSE(wrong.ok());
  WireReader none(w.bytes());
  none.accumulator(ParAccumulator(3, 50));
  EXPECT_FALSE(none.ok());
}

}  // namespace
}  // namespace velmora::sim
