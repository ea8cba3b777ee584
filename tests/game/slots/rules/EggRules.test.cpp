/*
 * Pins the egg rules with plain data and seeded generators, without a running scene. The value
 * tables are checked by size and end values, and eggKinds by its length and its exact sequence for
 * one seed. drawEggKind is then held to the list: it has to give the same kind and leave the
 * generator in the same state. The last test moves a small column down, breaks two rows of it into
 * one prize and measures the random odds over many rounds.
 */
#include "game/slots/rules/EggRules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace velmora::rules {
namespace {

// The column functions are templates over the egg type, so these four fields are enough for them.
// The braced eggs below give kind, from, slot and value in this order.
struct TestEgg {
  int32_t kind = kEggMystery;
  int32_t from = -1;
  int32_t slot = 0;
  int32_t value = 0;
};

TEST(EggRules, ValuesGrowWithTheLevel) {
  const struct {
    int level;
    size_t coins;
    int32_t topCoin;
    size_t spins;
  } cases[] = {{1, 14, 900, 2}, {5, 25, 4000, 2}, {10, 20, 9000, 6}, {20, 21, 25000, 6}, {100, 21, 25000, 6}};
  for (const auto& c : cases) {
    const auto coins = eggValues(kEggCoins, c.level);
    EXPECT_EQ(coins.size(), c.coins) << c.level;
    EXPECT_EQ(coins.front(), c.topCoin) << c.level;
    EXPECT_EQ(coins.back(), 50) << c.level;
    EXPECT_EQ(eggValues(kEggFreeSpins, c.level).size(), c.spins) << c.level;
    Random rng(c.level);
    EXPECT_EQ(eggKinds(rng, c.level).size(), 10 + c.coins + c.spins) << c.level;
    EXPECT_EQ(coinEggKinds(c.level), std::vector<int32_t>(c.coins, kEggCoins)) << c.level;
  }
  EXPECT_EQ(eggValues(kEggMystery, 1), std::vector<int32_t>{0});
  EXPECT_TRUE(eggValues(7, 1).empty());
}

TEST(EggRules, TheKindListIsDrawnInItsOwnOrder) {
  // The lists one seed gives at levels 1 and 20 (the order the egg column has always drawn them in).
  const struct {
    int level;
    const char* kinds;
  } cases[] = {{1, "20110011111100211111000010"}, {20, "2011100211121121110102111211100100110"}};
  for (const auto& c : cases) {
    Random rng(7);
    std::string got;
    // Each kind becomes one digit. The level 1 string has ten 0s, fourteen 1s and two 2s, the 10 +
    // 14 + 2 entries of the length check above.
    for (int32_t k : eggKinds(rng, c.level)) got += static_cast<char>('0' + k);
    EXPECT_EQ(got, c.kinds) << c.level;
  }
}

TEST(EggRules, AKindDrawnWithoutTheListIsTheListsDrawDrawForDraw) {
  std::array<int, 3> seen{};
  for (int level : {1, 5, 9, 10, 19, 20, 100}) {
    for (int32_t kind : {kEggMystery, kEggCoins, kEggFreeSpins, 7}) {
      EXPECT_EQ(eggValueCount(kind, level), eggValues(kind, level).size()) << kind << " " << level;
    }
    for (long seed = 1; seed <= 3000; ++seed) {
      Random listed(seed), direct(seed);
      const int32_t a = drawFrom(listed, eggKinds(listed, level));
      const int32_t b = drawEggKind(direct, level);
      ASSERT_EQ(a, b) << "level " << level << " seed " << seed;
      // Equal kinds alone would not do: only with equal states does whatever is drawn next stay
      // the same too.
      ASSERT_EQ(listed.generator().state, direct.generator().state) << "level " << level << " seed " << seed;
      ++seen[static_cast<size_t>(a)];
    }
  }
  for (int n : seen) EXPECT_GT(n, 0) << "every kind drawn";
}

TEST(EggRules, TheColumnMovesDownAndBreaksTheEggsOfARow) {
  std::vector<TestEgg> eggs = {{kEggCoins, -1, 0, 500}, {kEggFreeSpins, 0, 1, 10}, {kEggCoins, 2, 3, 50}, {kEggMystery, 3, 4, 0}};
  moveEggsDown(eggs);
  ASSERT_EQ(eggs.size(), 3u) << "the egg below the column goes";
  EXPECT_EQ(eggs[0].slot, 1);
  EXPECT_EQ(eggs[0].from, 0);
  EXPECT_EQ(eggs[2].slot, 4);
  Random rng(5);
  EggPrize prize;
  std::vector<int32_t> broken;
  // After the move the slots are 1, 2 and 4, so row 1 breaks the 500 coin egg and row 2 the
  // free-spin egg, while the one in slot 4 remains.
  breakEggsInRow(eggs, 1, rng, 1, prize, [&](const TestEgg& e) { broken.push_back(e.value); });
  EXPECT_EQ(broken, std::vector<int32_t>{500});
  EXPECT_EQ(prize.coins, 500);
  breakEggsInRow(eggs, 2, rng, 1, prize, [&](const TestEgg& e) { broken.push_back(e.value); });
  EXPECT_EQ(prize.spins, 10);
  EXPECT_EQ(eggs.size(), 1u);
  // A mystery egg: free spins one time in ten (10 or 7 at level 1), else a chip value.
  int spins = 0;
  const int rounds = 100000;
  for (int i = 0; i < rounds; ++i) {
    const EggPrize p = eggPrize(rng, kEggMystery, 0, 1);
    EXPECT_TRUE((p.spins == 0) != (p.coins == 0));
    if (p.spins != 0) {
      EXPECT_TRUE(p.spins == 10 || p.spins == 7);
      ++spins;
    }
  }
  // The tolerance is five standard errors: 0.09 is 0.1 x 0.9, which allows about 0.0047 either way
  // over 100000 rounds.
  EXPECT_NEAR(static_cast<double>(spins) / rounds, 0.1, 5 * std::sqrt(0.09 / rounds));
  int drops = 0;
  for (int i = 0; i < rounds; ++i) drops += eggDrops(rng) ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(drops) / rounds, 1.0 / 6, 5 * std::sqrt(5.0 / 36 / rounds));
}

}  // namespace
}  // namespace velmora::rules
