// The account's rules, by tables of cases; where a rule draws, draw for draw against the account's
// own call.
#include "game/slots/economy/EconomyRules.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/registry/MachineRegistry.hpp"

namespace velmora::rules {
namespace {

// The extremes of int64_t stand in for corrupt or absurd experience, so the lookups are shown to
// hold at both ends of the type.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// The cases come in pairs on either side of an edge: 79 is still level 1 and 80 is already level
// 2, so reaching a threshold exactly enters the next level. Negative experience counts as level 1,
// and nothing leads beyond level 100.
TEST(EconomyRules, LevelOfExperienceAtEveryEdge) {
  struct Case {
    int64_t xp;
    int level;
  };
  const Case cases[] = {
      {kMin, 1},      {-1, 1},        {0, 1},          {79, 1},         {80, 2},          {499, 2},
      {500, 3},       {99999, 10},    {100000, 11},    {2199999, 44},   {2200000, 45},    {5099999, 57},
      {5100000, 58},  {38999999, 99}, {39000000, 100}, {9999999998, 100}, {9999999999, 100}, {kMax, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(levelOf(c.xp), c.level) << c.xp;
}

// levelThreshold(level) is where a level ends, not where it starts: levelThreshold(1) is 80, the
// first experience that belongs to level 2.
TEST(EconomyRules, ThresholdsAscendAndEveryLevelStartsWhereTheLastEnds) {
  const auto& t = levelThresholds();
  ASSERT_EQ(t.size(), 100u);
  for (int level = 1; level <= kLevels; ++level) {
    const int64_t end = levelThreshold(level);
    if (level > 1) {
      EXPECT_LT(levelThreshold(level - 1), end) << level;
    }
    EXPECT_EQ(levelOf(end - 1), level) << level;
    // The top level has no successor; at its own end, 9999999999, levelOf still answers 100.
    if (level < kLevels) {
      EXPECT_EQ(levelOf(end), level + 1) << level;
    }
  }
  // Levels outside 1 to 100 are clamped instead of read past the table: below 1 gives 0, above 100
  // gives the end of the last level.
  EXPECT_EQ(levelThreshold(0), 0);
  EXPECT_EQ(levelThreshold(-5), 0);
  EXPECT_EQ(levelThreshold(101), 9999999999LL);
}

TEST(EconomyRules, TheAccountReadsItsLevelFromTheRules) {
  auto store = stage::KeyValueStore::inMemory();
  DataCenter dc(*store);
  std::vector<int64_t> samples = {kMin, -1, 0, 1, kMax};
  for (int level = 1; level <= kLevels; ++level) {
    // Each threshold is sampled with both neighbours, such as 79, 80 and 81 for level 1, because
    // an account that compared with the wrong strictness would differ only there.
    for (int64_t d : {-1, 0, 1}) samples.push_back(levelThreshold(level) + d);
  }
  for (int64_t xp : samples) {
    // The field is written directly and the getters are asked at once, so they have to work from
    // the current experience and not from a level kept earlier.
    dc.info.xp = xp;
    EXPECT_EQ(dc.getLevel(), levelOf(xp)) << xp;
    EXPECT_EQ(dc.getLevelProgress(), levelProgress(xp)) << xp;
    EXPECT_EQ(dc.getMaxBetIndex(), maxBetIndex(levelOf(xp))) << xp;
  }
}

// Progress is the share of the current level already covered. 290 lies in level 2, which runs from
// 80 to 500, so it gives (290 - 80) / (500 - 80) = 0.5. It falls back to 0 at each new level and
// stays at 1 past the last threshold.
TEST(EconomyRules, LevelProgress) {
  struct Case {
    int64_t xp;
    float progress;
  };
  const Case cases[] = {{0, 0.0f}, {40, 0.5f}, {79, 79.0f / 80.0f}, {80, 0.0f}, {290, 210.0f / 420.0f}, {-5, 0.0f}, {kMax, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(levelProgress(c.xp), c.progress) << c.xp;
}

TEST(EconomyRules, BetCapsAndTheLevelThatOpensEachBet) {
  const int caps[] = {1, 1, 2, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 10};  // levels 0..14
  for (int level = 0; level <= 14; ++level) EXPECT_EQ(maxBetIndex(level), caps[level]) << level;
  // Beyond the table the cap stays at its last value, and a negative level gets the cap of level
  // 1.
  EXPECT_EQ(maxBetIndex(100), 10);
  EXPECT_EQ(maxBetIndex(-3), 1);
  // Index 3 (bet 20) is never the cap: level 3 already allows 4.
  const int opens[] = {1, 1, 2, 3, 3, 5, 8, 10, 12, 14, 14};
  // The inverse of the caps: the lowest level whose cap reaches the index. Level 14 lifts the cap
  // from 8 straight to 10, so indexes 9 and 10 both open there.
  for (int i = 0; i < kBets; ++i) EXPECT_EQ(levelForBetIndex(i), opens[i]) << i;
  EXPECT_EQ(levelForBetIndex(11), -1);
}

// The stake is 50 times the bet. Experience is the bet plus the symbols times the rate for that
// bet: for bet 20 with 3 symbols, 20 + 3 * 80 = 260.
TEST(EconomyRules, StakeAndExperienceOfASpin) {
  struct Case {
    int64_t bet;
    int64_t symbols;
    int64_t stake;
    int64_t perSymbol;
    int64_t experience;
  };
  const Case cases[] = {
      {1, 0, 50, 2, 1},           {1, 2, 50, 2, 5},          {5, 1, 250, 15, 20},      {20, 3, 1000, 80, 260},
      {10000, 1, 500000, 100000, 110000}, {3, 2, 150, 0, 3},  // a bet outside the ladder earns nothing per symbol
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spinStake(c.bet), c.stake) << c.bet;
    EXPECT_EQ(experiencePerSymbol(c.bet), c.perSymbol) << c.bet;
    EXPECT_EQ(spinExperience(c.bet, c.symbols), c.experience) << c.bet << " " << c.symbols;
  }
  auto store = stage::KeyValueStore::inMemory();
  DataCenter dc(*store);
  // The account is given the bet and hands back the rate per symbol; 3 is included because it is
  // off the ladder and must give 0 here too.
  for (int64_t bet : {int64_t{1}, int64_t{3}, int64_t{500}, int64_t{10000}}) {
    dc.setExpBonus(bet);
    EXPECT_EQ(dc.getExpBonus(), experiencePerSymbol(bet)) << bet;
  }
}

// The reward is 500 times the level reached: going from 4 to 7 pays 3500 and nothing for 5 and 6.
TEST(EconomyRules, LevelWatchRewardsTheLevelReachedOnce) {
  LevelWatch watch{3};
  struct Step {
    int level;
    int64_t reward;
  };
  // The same level again, a lower one, a jump over several levels (one reward, for the level reached).
  const Step steps[] = {{3, 0}, {4, 2000}, {4, 0}, {2, 0}, {7, 3500}, {8, 4000}};
  // One watch takes all the steps, so their order matters: the second 4 pays nothing only because
  // the first was already rewarded.
  for (const Step& s : steps) EXPECT_EQ(watch.rewardAt(s.level), s.reward) << s.level;
  EXPECT_EQ(watch.shownLevel, 8);
  EXPECT_EQ(levelUpReward(100), 50000);
}

// A multiple costs as many boosters as its size, all or nothing: choosing 5 with 3 in hand plays
// at 1 and spends none. Choosing 1 is free and is no fallback, even with no boosters.
TEST(EconomyRules, BoosterUse) {
  struct Case {
    int chosen;
    int64_t boosters;
    int multiple;
    int64_t spent;
    bool fellBack;
  };
  const Case cases[] = {
      {1, 0, 1, 0, false},  {2, 2, 2, 2, false},   {2, 1, 1, 0, true},        {5, 3, 1, 0, true},
      {10, 10, 10, 10, false}, {10, 9, 1, 0, true}, {3, kMax, 3, 3, false},   {2, 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    const BoosterUse use = useBooster(c.chosen, c.boosters);
    EXPECT_EQ(use.multiple, c.multiple) << c.chosen << " " << c.boosters;
    EXPECT_EQ(use.spent, c.spent) << c.chosen << " " << c.boosters;
    EXPECT_EQ(use.fellBack, c.fellBack) << c.chosen << " " << c.boosters;
  }
  EXPECT_EQ(boostedWin(120, 5), 600);
}

TEST(EconomyRules, HourlyBonusRangesByLevel) {
  struct Case {
    int level;
    int64_t low, high;
  };
  // Both ends of each band are listed, so a band moved by one level shows up.
  const Case cases[] = {{0, 200, 300}, {1, 200, 300}, {2, 300, 800}, {5, 300, 800}, {6, 1000, 5000},
                        {10, 1000, 5000}, {11, 5000, 10000}, {100, 5000, 10000}};
  for (const Case& c : cases) {
    EXPECT_EQ(hourlyBonusRange(c.level).low, c.low) << c.level;
    EXPECT_EQ(hourlyBonusRange(c.level).high, c.high) << c.level;
  }
}

TEST(EconomyRules, HourlyBonusDrawsAsTheAccountDoes) {
  auto store = stage::KeyValueStore::inMemory();
  DataCenter dc(*store);
  for (int level : {1, 2, 5, 6, 10, 11, 60}) {
    // A level starts where the one before it ends, so level 2 is set up with levelThreshold(1),
    // which is 80.
    dc.info.xp = level <= 1 ? 0 : levelThreshold(level - 1);
    // Equal seeds give the account, the rule and the formula written out below the same sequence,
    // so their amounts can be compared draw by draw.
    Random game(77 + level);
    Random rule(77 + level);
    Random plain(77 + level);
    for (int i = 0; i < 200; ++i) {
      const int64_t amount = dc.getDailyBonus(game);
      EXPECT_EQ(amount, hourlyBonus(rule, level));
      const BonusRange r = hourlyBonusRange(level);
      // The remainder keeps the upper bound out of reach: at level 1 the amounts run from 200 to
      // 299.
      EXPECT_EQ(amount, r.low + plain.draw() % (r.high - r.low));
      ASSERT_GE(amount, r.low);
      ASSERT_LT(amount, r.high);
    }
    // One draw each: the three generators still stand together.
    EXPECT_EQ(game.draw(), rule.draw());
  }
}

// The wait is 3600 from the collection, and the bonus is ready at exactly that moment: collected
// at 1000, it opens at 4600. A collection time of 0 is ready at once, even at 5. With the clock
// set back, 5000 + 3600 - 4000 leaves 4600.
TEST(EconomyRules, HourlyBonusReadiness) {
  struct Case {
    int64_t collectedAt, now;
    bool ready;
    int64_t wait;
  };
  const Case cases[] = {{0, 5, true, 0},        {1000, 1000, false, 3600}, {1000, 4599, false, 1},
                        {1000, 4600, true, 0},  {1000, 99999, true, 0},
                        // a clock set back: the wait runs from the collection, as the lobby counts it
                        {5000, 4000, false, 4600}};
  for (const Case& c : cases) {
    EXPECT_EQ(hourlyBonusReady(c.collectedAt, c.now), c.ready) << c.collectedAt << " " << c.now;
    EXPECT_EQ(hourlyBonusWait(c.collectedAt, c.now), c.wait) << c.collectedAt << " " << c.now;
  }
}

// Each counter gains one per full period of 300, 30000 or 3000000 ms and drops the rest, so an
// hour gives 12000, 120 and 1.
TEST(EconomyRules, JackpotTimersOverElapsedTime) {
  struct Case {
    int64_t ms;
    int64_t mega, midi, mini;
  };
  const Case cases[] = {{-100, 0, 0, 0},     {0, 0, 0, 0},          {299, 0, 0, 0},         {300, 1, 0, 0},
                        {29999, 99, 0, 0},   {30000, 100, 1, 0},    {2999999, 9999, 99, 0}, {3000000, 10000, 100, 1},
                        {3600000, 12000, 120, 1}};
  for (const Case& c : cases) {
    const JackpotGrowth g = jackpotGrowth(c.ms);
    EXPECT_EQ(g.mega, c.mega) << c.ms;
    EXPECT_EQ(g.midi, c.midi) << c.ms;
    EXPECT_EQ(g.mini, c.mini) << c.ms;
  }
  EXPECT_EQ(jackpotGrowthSeconds(0.3).mega, 1);
  EXPECT_EQ(jackpotGrowthSeconds(0.2996).mega, 1);  // rounded to the millisecond
  EXPECT_EQ(jackpotGrowthSeconds(-1).mega, 0);
  // The payout is a tenth of the pot with the fraction dropped.
  EXPECT_EQ(jackpotPayout(12345), 1234);
}

// The clock has to carry the unfinished part of a period from one call to the next. Two pieces of
// 200 ms give nothing if each is counted alone, but together they pass 300 and must give one mega
// step.
TEST(EconomyRules, JackpotClockGrowsTheSameHoweverTimeIsCut) {
  std::mt19937 pick(5);
  for (int round = 0; round < 20; ++round) {
    JackpotClock clock;
    JackpotGrowth sum;
    int64_t total = 0;
    for (int i = 0; i < 500; ++i) {
      // The cast comes before the subtraction because the generator's numbers are unsigned: a
      // remainder of 50 has to become -50, not wrap to a huge value.
      const int64_t piece = static_cast<int64_t>(pick() % 20000) - 100;  // some pieces negative: nothing
      const JackpotGrowth g = clock.advance(piece);
      sum.mega += g.mega;
      sum.midi += g.midi;
      sum.mini += g.mini;
      if (piece > 0) total += piece;
    }
    const JackpotGrowth whole = jackpotGrowth(total);
    EXPECT_EQ(clock.elapsedMs(), total);
    EXPECT_EQ(sum.mega, whole.mega);
    EXPECT_EQ(sum.midi, whole.midi);
    EXPECT_EQ(sum.mini, whole.mini);
  }
}

TEST(EconomyRules, MachinesOpenByLevel) {
  const auto& machines = slotmath::machines();
  std::vector<int> levels;
  // The registry's order is kept, since newestMachineAt returns a position in this list that is
  // used below as an index into machines.
  for (const slotmath::MachineRecord& m : machines) levels.push_back(m.unlockLevel);
  EXPECT_EQ(unlockLevels(levels), (std::vector<int>{1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  struct Case {
    int level;
    std::size_t open;
    const char* newest;
  };
  const Case cases[] = {{1, 1, "slotsaethra"}, {9, 1, "slotsaethra"}, {10, 2, "slotszeus"}, {20, 3, "slotshera"},
                        {69, 7, "slots7"},     {70, 8, "slots1"},     {99, 10, "slots3"},  {100, 11, "slots4"}};
  for (const Case& c : cases) {
    EXPECT_EQ(machinesOpenAt(levels, c.level).size(), c.open) << c.level;
    EXPECT_EQ(machines[static_cast<std::size_t>(newestMachineAt(levels, c.level))].space, c.newest) << c.level;
  }
}

}  // namespace
}  // namespace velmora::rules
