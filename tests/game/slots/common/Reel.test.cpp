/*
 * Checks how a reel is filled and read by running it on a seeded generator and working out the
 * same result from a second stream, Draws, started at the same seed. Filling goes from
 * setupSymbolContainer, which opens the free positions, to pushSymboEx, which uses them up;
 * reading takes its stop from one draw. The number of draws is checked as well, because one draw
 * more or less would shift everything taken later from the same generator.
 */
#include "game/slots/common/Reel.hpp"

#include <gtest/gtest.h>

#include "tests/game/slots/SlotTestSupport.hpp"

namespace velmora::slotmath {
namespace {

using slottest::Draws;
using slottest::drawsConsumed;
using slottest::N;
using slottest::W;

// A reel whose strip is exactly the given symbols at positions 0, 1, ...
Reel reelOf(std::vector<Symbol> symbols, uint64_t doubleNodes = 0) {
  Reel reel;
  reel.strip = std::move(symbols);
  reel.setDoubleNodes(doubleNodes);
  return reel;
}

// The first seed whose first draw lands on stop of a strip of the given length.
long seedForStop(long length, long stop) {
  // stop must lie in 0 to length - 1: a remainder never reaches length, and the search has no
  // other end.
  for (long seed = 1;; ++seed) {
    Draws d(seed);
    if (d.next() % length == stop) return seed;
  }
}

uint64_t maskOf(std::initializer_list<int> ids) {
  uint64_t m = 0;
  // The one is 64 bits wide before the shift, so ids up to 63 fit; {8, 10, 13} gives 256 + 1024 +
  // 8192 = 9472.
  for (int id : ids) m |= uint64_t{1} << id;
  return m;
}

TEST(Reel, PlacesEachCopyAtTheFreePositionItsDrawPicks) {
  Reel reel;
  reel.setupSymbolContainer(5);
  EXPECT_EQ(reel.freePositions, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  Random rng(42);
  ASSERT_TRUE(reel.pushSymboEx(7, SYMBOL_NORMAL, 2, rng));
  ASSERT_TRUE(reel.pushSymboEx(9, SYMBOL_WILD, 3, rng));
  EXPECT_TRUE(reel.freePositions.empty());

  // The same placement, worked out by hand from the draws.
  Draws d(42);
  std::vector<int> free = {0, 1, 2, 3, 4};
  std::vector<Symbol> expected(5);
  const Symbol order[] = {N(7), N(7), W(9), W(9), W(9)};
  for (const Symbol& s : order) {
    // The divisor shrinks with the list (5, 4, 3, 2, 1), and the remainder is an index into the
    // free list, not a strip position.
    const auto i = static_cast<size_t>(d.next() % static_cast<long>(free.size()));
    expected[static_cast<size_t>(free[i])] = s;
    free.erase(free.begin() + static_cast<long>(i));
  }
  EXPECT_EQ(reel.strip, expected);
  EXPECT_EQ(drawsConsumed(rng, 42), 5);
}

TEST(Reel, StopsPlacingWhenNoPositionIsFree) {
  Reel reel;
  reel.setupSymbolContainer(1);
  Random rng(1);
  // The first copy takes the only position and the second finds none, so the call reports failure
  // but keeps what it placed.
  EXPECT_FALSE(reel.pushSymboEx(3, SYMBOL_NORMAL, 3, rng));
  EXPECT_EQ(reel.strip, (std::vector<Symbol>{N(3)}));
  EXPECT_FALSE(reel._pushSymboEx(3, SYMBOL_NORMAL, rng));
  // A count of zero or less asks for nothing, so it succeeds even on a full reel.
  EXPECT_TRUE(reel.pushSymboEx(3, SYMBOL_NORMAL, 0, rng));
  EXPECT_TRUE(reel.pushSymboEx(3, SYMBOL_NORMAL, -2, rng));
  EXPECT_EQ(drawsConsumed(rng, 1), 1) << "only the placed copy drew";
}

TEST(Reel, ShowsFourConsecutivePositionsFromTheStopAndWraps) {
  const Reel reel = reelOf({N(1), N(2), N(3), N(4), N(5), N(6)});
  struct Case {
    long stop;
    std::array<int, 4> rows;
  };
  // Stop 4 on six symbols reads positions 4, 5, 0 and 1, which hold 5, 6, 1 and 2.
  const Case cases[] = {{0, {1, 2, 3, 4}}, {2, {3, 4, 5, 6}}, {4, {5, 6, 1, 2}}, {5, {6, 1, 2, 3}}};
  for (const auto& c : cases) {
    const long seed = seedForStop(6, c.stop);
    Random rng(seed);
    SymbolReel out;
    reel.genSymbolResultEx(&out, rng);
    EXPECT_EQ(out.stop, c.stop);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(out.symbols[static_cast<size_t>(r)], N(c.rows[static_cast<size_t>(r)]));
    EXPECT_EQ(drawsConsumed(rng, seed), 1) << "one draw per reel";
  }
}

TEST(Reel, KeepsOnlyTheTopmostTwoCellSymbolOfAColumn) {
  struct Case {
    const char* what;
    std::vector<Symbol> strip;
    uint64_t doubles;
    std::array<Symbol, 4> shown;
  };
  // Below the first symbol of the mask, each further one becomes a normal 1, whatever its kind:
  // the wild 10 in row 2 gives way to the 13 in row 0. Symbols outside the mask stay.
  const Case cases[] = {
      {"13 5 10 2 with 8, 10, 13 two cells tall", {N(13), N(5), W(10), N(2)}, maskOf({8, 10, 13}),
       {N(13), N(5), N(1), N(2)}},
      {"7 3 2 5 with 2, 7, 10 two cells tall", {N(7), N(3), N(2), N(5)}, maskOf({2, 7, 10}), {N(7), N(3), N(1), N(5)}},
      {"three in a column", {N(8), N(8), N(8), N(8)}, maskOf({8}), {N(8), N(1), N(1), N(1)}},
      {"a classic reel keeps everything", {N(13), N(5), W(10), N(2)}, 0, {N(13), N(5), W(10), N(2)}},
  };
  for (const auto& c : cases) {
    const Reel reel = reelOf(c.strip, c.doubles);
    Random rng(seedForStop(4, 0));
    SymbolReel out;
    reel.genSymbolResultEx(&out, rng);
    EXPECT_EQ(out.symbols, c.shown) << c.what;
    EXPECT_EQ(reel.strip, c.strip) << "the strip stays as it is";
  }
}

TEST(Reel, AnEmptyStripDrawsNothing) {
  const Reel reel;
  Random rng(9);
  SymbolReel out;
  // Stale values go in first, so the checks below show that an empty strip still resets the
  // output.
  out.stop = 7;
  out.symbols.fill(N(4));
  reel.genSymbolResultEx(&out, rng);
  EXPECT_EQ(out.stop, 0);
  EXPECT_EQ(out.symbols[0], Symbol{});
  EXPECT_EQ(reel.genOneSymbol(rng), Symbol{});
  EXPECT_EQ(drawsConsumed(rng, 9), 0);
}

TEST(Reel, GivesOneUniformStripSymbolPerDraw) {
  const Reel reel = reelOf({N(1), N(2), N(3), N(4), N(5)});
  Random rng(77);
  Draws d(77);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(reel.genOneSymbol(rng), N(static_cast<int>(d.next() % 5) + 1));
  }
}

}  // namespace
}  // namespace velmora::slotmath
