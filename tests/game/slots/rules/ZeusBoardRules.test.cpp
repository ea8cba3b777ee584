/*
 * Plays the board from fixed seeds: deal fills a list of three equal prizes for each class, and
 * breakTile is then called until a class comes up for the third time. The first test checks the
 * dealt prizes and how many draws they cost. The second checks the class bands, the end of a round
 * and the prize codes.
 */
#include "game/slots/rules/ZeusBoardRules.hpp"

#include <gtest/gtest.h>

#include <map>

namespace velmora::rules {
namespace {

TEST(ZeusBoardRules, DealsThreeEqualPrizesAClassInTheirRanges) {
  for (long seed = 1; seed < 200; ++seed) {
    Random rng(seed);
    ZeusBoard board;
    board.deal(rng);
    const int32_t low[] = {2, 10, 20, 40};
    const int32_t high[] = {10, 20, 40, 60};
    for (int c = 0; c < ZeusBoard::kClasses; ++c) {
      const auto& list = board.lists[static_cast<size_t>(c)];
      ASSERT_EQ(list.size(), 3u);
      EXPECT_TRUE(list[0] == list[1] && list[1] == list[2]);
      // The first four lists hold a number within the bounds above; the rest hold a code that
      // zeusPrizeOf maps to a named prize.
      if (c < 4) {
        EXPECT_GE(list[0], low[c]);
        EXPECT_LE(list[0], high[c]);
      } else {
        EXPECT_NE(zeusPrizeOf(list[0]), ZeusPrize::LineBets);
      }
    }
    // Five draws: the next draw equals the sixth of the seed's sequence.
    Random fresh(seed);
    for (int i = 0; i < 5; ++i) fresh.draw();
    EXPECT_EQ(rng.draw(), fresh.draw());
  }
}

TEST(ZeusBoardRules, TheThirdPrizeOfAClassEndsTheRound) {
  const struct {
    long draw;
    int cls;
  } classes[] = {{0, 1}, {399, 1}, {400, 2}, {749, 2}, {750, 3}, {899, 3}, {900, 4}, {979, 4}, {980, 5}, {999, 5}};
  for (const auto& c : classes) EXPECT_EQ(ZeusBoard::classFor(c.draw), c.cls) << c.draw;
  Random rng(9);
  std::map<ZeusPrize, int> paid;
  for (int round = 0; round < 2000; ++round) {
    ZeusBoard board;
    board.deal(rng);
    std::map<int, int> seen;
    int breaks = 0;
    for (;;) {
      const ZeusBoard::Break b = board.breakTile(rng);
      ++breaks;
      // Five classes broken twice each make 10 breaks, so the eleventh has to be some class's
      // third.
      ASSERT_LE(breaks, 11) << "at most two of each class before a third";
      seen[b.cls] += 1;
      EXPECT_EQ(b.ends, seen[b.cls] == 3);
      if (b.ends) {
        paid[zeusPrizeOf(b.code)] += 1;
        break;
      }
    }
  }
  // Class 5 owns just 20 draws in 1000, from 980 up, so it seldom comes three times before another
  // class does.
  EXPECT_GT(paid[ZeusPrize::LineBets], 1900);
  EXPECT_EQ(zeusPrizeOf(100), ZeusPrize::Mega);
  EXPECT_EQ(zeusPrizeOf(200), ZeusPrize::Midi);
  EXPECT_EQ(zeusPrizeOf(300), ZeusPrize::Mini);
  EXPECT_EQ(zeusPrizeOf(60), ZeusPrize::LineBets);
}

}  // namespace
}  // namespace velmora::rules
