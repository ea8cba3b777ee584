// The account's rules.
#include "game/slots/economy/EconomyRules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>


namespace velmora::rules {
namespace {

// The rows below must add exactly kLevels values in ascending order: add() writes without a bounds
// check, a missing value would leave a zero at the end, and levelOf() searches the table by
// bisection. The level ranges beside the rows help to keep the count when a row changes.
std::array<int64_t, kLevels> buildThresholds() {
  std::array<int64_t, kLevels> table{};
  std::size_t level = 0;
  auto add = [&](int64_t threshold) { table[level++] = threshold; };
  auto rising = [&](int64_t from, int64_t step, int64_t to) {
    for (int64_t t = from; t <= to; t += step) add(t);
  };
  for (int64_t t : {80, 500, 1000, 5000, 10000, 20000, 30000, 50000, 70000, 100000}) add(t);  // 1..10
  rising(120000, 20000, 220000);                                                               // 11..16
  for (int64_t t : {250000, 280000, 320000, 360000, 400000}) add(t);                           // 17..21
  rising(450000, 50000, 1000000);                                                              // 22..33
  rising(1100000, 100000, 2000000);                                                            // 34..43
  rising(2200000, 200000, 4000000);                                                            // 44..53
  for (int64_t t : {4300000, 4600000, 4900000, 5100000}) add(t);                               // 54..57
  rising(5400000, 300000, 7500000);                                                            // 58..65
  rising(8000000, 500000, 10000000);                                                           // 66..70
  rising(11000000, 1000000, 39000000);                                                         // 71..99
  add(9999999999LL);                                                                           // 100
  return table;
}

}  // namespace

// ---- experience and levels ----

const std::array<int64_t, kLevels>& levelThresholds() {
  static const std::array<int64_t, kLevels> table = buildThresholds();
  return table;
}

int64_t levelThreshold(int level) {
  if (level < 1) return 0;
  if (level > kLevels) level = kLevels;
  return levelThresholds()[static_cast<std::size_t>(level - 1)];
}

int levelOf(int64_t xp) {
  const auto& t = levelThresholds();
  // upper_bound finds the first threshold strictly above xp, so reaching a threshold already opens
  // the next level: 79 is level 1, 80 is level 2.
  const auto it = std::upper_bound(t.begin(), t.end(), xp);
  return it == t.end() ? kLevels : static_cast<int>(it - t.begin()) + 1;
}

float levelProgress(int64_t xp) {
  const int level = levelOf(xp);
  const int64_t prev = level == 1 ? 0 : levelThreshold(level - 1);
  const int64_t next = levelThreshold(level);
  int64_t done = 0;
  if (__builtin_sub_overflow(xp, prev, &done)) done = std::numeric_limits<int64_t>::min();
  // With 290 experience the level is 2, which runs from 80 to 500, so the result is 210 / 420 =
  // 0.5. The clamp covers negative totals and totals beyond the last threshold.
  const float progress = static_cast<float>(done) / static_cast<float>(next - prev);
  return std::clamp(progress, 0.0f, 1.0f);
}

// ---- bets ----

const std::array<int64_t, kBets>& betLadder() {
  static constexpr std::array<int64_t, kBets> ladder = {1, 5, 10, 20, 50, 100, 500, 1000, 2000, 5000, 10000};
  return ladder;
}

const std::array<int64_t, kBets>& experienceLadder() {
  static constexpr std::array<int64_t, kBets> ladder = {2, 15, 35, 80, 250, 600, 3500, 8000, 18000, 50000, 100000};
  return ladder;
}

int64_t experiencePerSymbol(int64_t lineBet) {
  const auto& bets = betLadder();
  // The two ladders are paired by position, so they must change together: a line bet of 50 is
  // found at index 4, which earns 250.
  const auto it = std::find(bets.begin(), bets.end(), lineBet);
  return it == bets.end() ? 0 : experienceLadder()[static_cast<std::size_t>(it - bets.begin())];
}

// The result must not fall as the level rises, because levelForBetIndex() takes the first level
// that reaches an index.
int maxBetIndex(int level) {
  if (level <= 1) return 1;
  if (level == 2) return 2;
  if (level <= 4) return 4;
  if (level <= 7) return 5;
  if (level <= 9) return 6;
  if (level <= 11) return 7;
  if (level <= 13) return 8;
  return kBets - 1;
}

int levelForBetIndex(int index) {
  if (index >= kBets) return -1;
  for (int level = 1; level <= kLevels; ++level) {
    // Asking maxBetIndex() keeps the two rules in step. Index 3 gives level 3, since level 2 stops
    // at 2 and level 3 already allows 4.
    if (maxBetIndex(level) >= index) return level;
  }
  return -1;
}

// ---- machines ----

std::vector<int> unlockLevels(const std::vector<int>& machineLevels) {
  std::vector<int> levels = machineLevels;
  std::sort(levels.begin(), levels.end());
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

std::vector<int> machinesOpenAt(const std::vector<int>& machineLevels, int level) {
  std::vector<int> open;
  for (std::size_t i = 0; i < machineLevels.size(); ++i) {
    if (level >= machineLevels[i]) open.push_back(static_cast<int>(i));
  }
  return open;
}

int newestMachineAt(const std::vector<int>& machineLevels, int level) {
  // Index 0 is also the answer for an empty list or a level that opens nothing. The >= below lets
  // a later machine win a tie: unlock levels 1, 10, 10 at level 12 give index 2.
  int newest = 0;
  for (std::size_t i = 0; i < machineLevels.size(); ++i) {
    if (level >= machineLevels[i] && machineLevels[i] >= machineLevels[static_cast<std::size_t>(newest)]) {
      newest = static_cast<int>(i);
    }
  }
  return newest;
}

// ---- boosters ----

BoosterUse useBooster(int chosen, int64_t boosters) {
  BoosterUse use;
  // Multiple 1 keeps the defaults, so it costs nothing whatever the balance.
  if (chosen == 1) return use;
  int64_t left = 0;
  // Paying is refused when the balance would fall below zero (an overflow upwards only comes from a
  // negative multiple, which the account pays as it would any other).
  if (__builtin_sub_overflow(boosters, static_cast<int64_t>(chosen), &left) ? chosen > 0 : left < 0) {
    // multiple and spent stay at 1 and 0: choosing 5 with 4 boosters left takes none of them.
    use.fellBack = true;
    return use;
  }
  use.multiple = chosen;
  use.spent = chosen;
  return use;
}

// ---- hourly bonus ----

BonusRange hourlyBonusRange(int level) {
  if (level <= 1) return {200, 300};
  if (level <= 5) return {300, 800};
  if (level <= 10) return {1000, 5000};
  return {5000, 10000};
}

int64_t hourlyBonus(Random& rng, int level) {
  const BonusRange r = hourlyBonusRange(level);
  // Each range has high above low, so the modulus is never zero.
  return r.low + rng.draw() % (r.high - r.low);
}

bool hourlyBonusReady(int64_t collectedAt, int64_t now) {
  // Zero is tested first, so a bonus never collected is ready whatever the clock reads.
  return collectedAt == 0 || now - collectedAt >= kHourlyBonusPeriod;
}

int64_t hourlyBonusWait(int64_t collectedAt, int64_t now) {
  if (hourlyBonusReady(collectedAt, now)) return 0;
  return std::max<int64_t>(0, kHourlyBonusPeriod - (now - collectedAt));
}

// ---- jackpots ----

JackpotGrowth jackpotGrowth(int64_t elapsedMs) {
  JackpotGrowth g;
  if (elapsedMs <= 0) return g;
  // Dividing before multiplying counts completed periods only: 1000 ms holds three mega periods of
  // 300 ms, and the remaining 100 ms add nothing yet.
  g.mega = elapsedMs / kJackpotMegaPeriodMs * kJackpotTick;
  g.midi = elapsedMs / kJackpotMidiPeriodMs * kJackpotTick;
  g.mini = elapsedMs / kJackpotMiniPeriodMs * kJackpotTick;
  return g;
}

JackpotGrowth jackpotGrowthSeconds(double elapsedSeconds) {
  // Written as a negation so that NaN, which fails every comparison, also gives no growth.
  if (!(elapsedSeconds > 0)) return {};
  const double ms = elapsedSeconds * 1000.0;
  // As a double the int64 maximum rounds up to 2^63, so a value that passes this test fits the
  // integer llround returns.
  if (ms >= static_cast<double>(std::numeric_limits<int64_t>::max())) return jackpotGrowth(std::numeric_limits<int64_t>::max());
  return jackpotGrowth(static_cast<int64_t>(std::llround(ms)));
}

JackpotGrowth JackpotClock::advance(int64_t ms) {
  if (ms <= 0) return {};
  // Taking the difference of two totals keeps the unfinished periods between calls. Two steps of
  // 200 ms give mega 0 and then 1, as 400 ms does at once; growth computed per step would give 0
  // twice.
  const JackpotGrowth before = jackpotGrowth(elapsed_);
  // At the maximum the time stands still, so later calls return no growth.
  if (__builtin_add_overflow(elapsed_, ms, &elapsed_)) elapsed_ = std::numeric_limits<int64_t>::max();
  const JackpotGrowth after = jackpotGrowth(elapsed_);
  return {after.mega - before.mega, after.midi - before.midi, after.mini - before.mini};
}

}  // namespace velmora::rules
