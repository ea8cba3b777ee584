// The account's rules: what a paid spin costs and earns in experience, the level thresholds and the
// reward of a level-up, the bets and machines a level opens, the booster multiple and what it costs
// per spin, the hourly bonus, and the growth of ZEUS' three jackpot pools on their timers. Plain
// functions and small state machines over plain values (and a Random source where a rule draws):
// DataCenter, the reel machines and the scenes call them for the game, velmora-sim for its figures.
// Nothing here touches the screen or the saved record.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/util/Random.hpp"

namespace velmora::rules {

// ---- Fresh install ----

inline constexpr int64_t kStartChips = 3000;   // the chips of a fresh install
inline constexpr int64_t kStartBoosters = 5;   // the boosters of a fresh install
inline constexpr int64_t kStartXp = 0;         // the experience of a fresh install (level 1)

// ---- Stake and experience of a spin ----

inline constexpr int64_t kStakeLines = 50;     // a paid spin costs this many line bets

// The chips a paid spin at this line bet costs (free and fire spins cost nothing).
inline int64_t spinStake(int64_t lineBet) { return lineBet * kStakeLines; }
// The experience a spin earns as it starts: the line bet (paid and free spins; fire spins none).
inline int64_t spinStartExperience(int64_t lineBet) { return lineBet; }
// The experience one experience symbol shown in the result earns at this bet (expBonusTable; 0 for a
// bet outside the ladder): what the reels label the symbol with.
int64_t experiencePerSymbol(int64_t lineBet);
// The experience of the experience symbols of a result: `symbols` shown, each worth `perSymbol`
// (the bet's value taken when the spin started).
inline int64_t symbolExperience(int64_t perSymbol, int64_t symbols) { return perSymbol * symbols; }
// All the experience a spin earns: its start plus its experience symbols.
inline int64_t spinExperience(int64_t lineBet, int64_t symbols) {
  return spinStartExperience(lineBet) + symbolExperience(experiencePerSymbol(lineBet), symbols);
}

// ---- Levels ----

inline constexpr int kLevels = 100;

// The experience at which each level ends (index level - 1), strictly ascending; level 100 ends at
// 9,999,999,999.
const std::array<int64_t, kLevels>& levelThresholds();
// The experience at which `level` ends: 0 below level 1, the last threshold above 100.
int64_t levelThreshold(int level);
// The level of an experience total: the lowest level whose threshold is above it; 100 at or beyond
// the last threshold (and level 1 for any total below 80, negative ones too).
int levelOf(int64_t xp);
// How far into its level an experience total is, 0 to 1 (single precision, as the title bar shows it).
float levelProgress(int64_t xp);

// The chips the level-up dialog credits on reaching `level`: 500 per level.
inline constexpr int64_t kRewardPerLevel = 500;
inline int64_t levelUpReward(int level) { return kRewardPerLevel * level; }

// The scene's watch over the level: the level last shown, and at the end of a spin's win display
// the reward of the level reached when it rose (one dialog, for the level reached, however many
// levels the spin passed; 0 when it did not rise).
struct LevelWatch {
  int shownLevel = 1;
  // True when `level` is above the level last shown; it is then the level shown.
  bool rise(int level) {
    if (level <= shownLevel) return false;
    shownLevel = level;
    return true;
  }
  // rise() with the reward that goes with it (0 when the level did not rise).
  int64_t rewardAt(int level) { return rise(level) ? levelUpReward(level) : 0; }
};

// ---- Bets ----

inline constexpr int kBets = 11;

// The line bets a player can choose, index 0..10: 1, 5, 10, 20, 50, 100, 500, 1000, 2000, 5000, 10000.
const std::array<int64_t, kBets>& betLadder();
// Experience per experience symbol for each bet of the ladder, index 0..10.
const std::array<int64_t, kBets>& experienceLadder();
// The highest bet index a level allows (1 at level 1 or below, 10 from level 14).
int maxBetIndex(int level);
// The lowest level that allows bet index `index` (0 and 1: level 1; above 10: none, -1).
int levelForBetIndex(int index);

// ---- Machines ----

// Over the machines' unlock levels in the order of the machine registry (`machineLevels`, which the
// caller reads from velmora::slotmath::machines(): the registry sits above these rules).

// The levels at which machines open, ascending, without repeats (1, 10, 20 ... 100).
std::vector<int> unlockLevels(const std::vector<int>& machineLevels);
// The machines open at `level`, by index into `machineLevels`.
std::vector<int> machinesOpenAt(const std::vector<int>& machineLevels, int level);
// The machine with the highest unlock level open at `level` (the last in table order among equals).
int newestMachineAt(const std::vector<int>& machineLevels, int level);

// ---- Boosters ----

// The booster multiples the chooser offers (1 is none).
inline constexpr std::array<int, 4> kBoosterMultiples = {2, 3, 5, 10};

// What the chosen multiple does to one spin given the booster balance: a multiple other than 1
// costs that many boosters; a balance that cannot pay puts the multiple back to 1 for this spin and
// the next ones (fellBack), and the spin pays x1.
struct BoosterUse {
  int multiple = 1;       // the multiple the spin's wins are paid at
  int64_t spent = 0;      // boosters the spin costs
  bool fellBack = false;  // the balance could not pay: the account's multiple becomes 1
};
BoosterUse useBooster(int chosen, int64_t boosters);
// A win paid at the spin's booster multiple.
inline int64_t boostedWin(int64_t win, int multiple) { return win * multiple; }

// ---- Hourly bonus ----

inline constexpr int64_t kHourlyBonusPeriod = 3600;  // seconds between two collections

struct BonusRange {
  int64_t low = 0;   // the least amount
  int64_t high = 0;  // one above the largest amount
};
// The amounts the hourly bonus pays at a level: 200..299 at level 1, 300..799 at 2..5, 1000..4999 at
// 6..10, 5000..9999 above.
BonusRange hourlyBonusRange(int level);
// The hourly bonus at a level (one draw: low + draw mod (high - low)).
int64_t hourlyBonus(Random& rng, int level);
// Whether the bonus can be collected at `now` (seconds), last collected at `collectedAt` (0: never).
bool hourlyBonusReady(int64_t collectedAt, int64_t now);
// Seconds until it can be collected again (0 when ready).
int64_t hourlyBonusWait(int64_t collectedAt, int64_t now);

// ---- ZEUS' jackpot pools ----

// Where the pools start and start again after a win (tenths of a chip).
inline constexpr int64_t kJackpotMegaStart = 5000000;
inline constexpr int64_t kJackpotMidiStart = 500000;
inline constexpr int64_t kJackpotMiniStart = 50000;
// While ZEUS' scene runs, a timer of each pool adds one tenth of a chip every period: mega every
// 0.3 s, midi every 30 s, mini every 3000 s (in milliseconds here, so that no sum drifts).
inline constexpr int64_t kJackpotMegaPeriodMs = 300;
inline constexpr int64_t kJackpotMidiPeriodMs = 30000;
inline constexpr int64_t kJackpotMiniPeriodMs = 3000000;
inline constexpr int64_t kJackpotTick = 1;
// The chips a won pool pays: a tenth of it (integer division).
inline int64_t jackpotPayout(int64_t pool) { return pool / 10; }

struct JackpotGrowth {
  int64_t mega = 0;
  int64_t midi = 0;
  int64_t mini = 0;
};
// What the three timers add over `elapsedMs` milliseconds of the scene (timers started with it:
// each fires at one period, two periods, ...; a negative time adds nothing).
JackpotGrowth jackpotGrowth(int64_t elapsedMs);
// The same for seconds of the scene, rounded to the millisecond.
JackpotGrowth jackpotGrowthSeconds(double elapsedSeconds);

// The timers of one visit of the scene, advanced by pieces of time: the sum of the growth of the
// pieces equals the growth of their total, however the time is cut.
class JackpotClock {
 public:
  // Advances the scene's time by `ms` milliseconds (negative: nothing) and returns what the timers add.
  JackpotGrowth advance(int64_t ms);
  [[nodiscard]] int64_t elapsedMs() const { return elapsed_; }

 private:
  int64_t elapsed_ = 0;
};

}  // namespace velmora::rules
