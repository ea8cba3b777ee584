#include "tools/sim/Wire.hpp"

#include <gtest/gtest.h>

namespace velmora::sim {
namespace {

TEST(Wire, DigestsAsSha256) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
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

}  // namespace
}  // namespace velmora::sim
