// The player's journey: P simulated players, each from a fresh install, play paid spins with a fixed
// policy while their level rises, and the run reports how many spins they take to reach each level
// that opens a machine, how many run out of chips on the way, and their chips over time.
//
// The policy of every player:
//   * the hourly bonus is collected before spin 0 (a fresh install has never collected it) and then
//     before every `hourlyEvery`-th spin (0: never);
//   * the bet is the highest line bet the level allows whose stake the chips cover; a player whose
//     chips cannot cover the smallest stake (50 chips) has run out of chips: it waits for the next
//     hourly bonus and plays on (`waitWhenOut`, the default), or stops there; with no hourly bonus
//     it stops;
//   * the machine is the newest one the level opens (or the one machine asked for, at any level);
//   * no booster, no double-up;
//   * a level-up credits the level's reward once, for the level reached, at the end of the spin.
//
// Player i draws from its own stretch of the one lrand48 sequence of the seed: the stretch chunk i
// of an rtp run has (ChunkPlan::firstDraw(i), at least 2^24 draws before the next chunk's room).
// The stretches never overlap (ChunkPlan); a player that takes more draws than its stretch holds
// fails the run, and a spinner whose spins have a known bound is refused up front when its longest
// journey could. So a player's journey depends only on the seed and its number, never on the
// threads or processes that play it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "game/slots/economy/EconomyRules.hpp"
#include "game/util/Random.hpp"
#include "tools/sim/Cluster.hpp"
#include "tools/sim/ConvergencePlot.hpp"

namespace velmora::sim {

// One paid spin as the journey counts it.
struct PaidSpin {
  int64_t staked = 0;      // chips the spin cost
  int64_t won = 0;         // chips it paid (with whatever features the spinner plays)
  int64_t experience = 0;  // experience it earned (the stake's and the experience symbols')
};

// Plays one paid spin of machine `machine` (index into slotmath::machines()) at a level and line
// bet, drawing from g. One per thread, used by that thread only.
class JourneySpinner {
 public:
  virtual ~JourneySpinner() = default;
  // A new player from a fresh install starts (whatever the spinner carries from player to player
  // starts afresh).
  virtual void startPlayer() {}
  virtual PaidSpin spin(int machine, int level, int64_t lineBet, Lrand48& g) = 0;
  // The most draws one spin takes (0: no bound known; the run then relies on its measurement).
  [[nodiscard]] virtual uint64_t drawBound() const = 0;
  // What a spin covers, for the report ("base game: line wins and experience symbols").
  [[nodiscard]] virtual std::string describe() const = 0;
};

// Makes one spinner per thread; called on each worker thread, so it must be safe to call from
// several at once.
using SpinnerFactory = std::function<std::unique_ptr<JourneySpinner>()>;

// The time a player takes for a spin: a classic spin's 4.8 s to its end, and a moment to press again.
inline constexpr int64_t kJourneySecondsPerSpin = 6;
// Spins between two hourly bonuses by default: the bonus' period over the time of a spin (600).
inline constexpr uint64_t kJourneyHourlyEvery = rules::kHourlyBonusPeriod / kJourneySecondsPerSpin;

struct JourneySettings {
  long seed = 1;
  uint64_t players = 1000;
  unsigned threads = 1;           // per process
  int machine = -1;               // index into slotmath::machines(); -1: the newest machine the level opens
  uint64_t spinsMax = 100000;     // spins at most per player
  uint64_t hourlyEvery = kJourneyHourlyEvery;  // spins between two hourly bonuses; 0: never
  bool waitWhenOut = true;        // out of chips: wait for the hourly bonus (else stop)
  Cluster* cluster = nullptr;     // null: this process alone
};

// The spin counts at which the chips are reported: 0, 1, 2, 5, 10, 20, 50 ... up to spinsMax, and
// spinsMax itself.
std::vector<uint64_t> journeyCheckpoints(uint64_t spinsMax);
// The levels reported: every level at which a machine opens, above level 1.
std::vector<int> journeyLevels();

// What one player did.
struct PlayerJourney {
  std::vector<int64_t> spinsToLevel;  // per journeyLevels(): spins played when it was reached; -1 never
  int64_t outAtSpin = -1;             // spins played when the chips first ran out; -1 never
  bool stopped = false;               // stopped before its last spin (out of chips, nothing to wait for)
  uint64_t waits = 0;                 // hourly bonuses it waited for, out of chips
  uint64_t spins = 0;                 // spins played
  int finalLevel = 1;
  int64_t finalChips = 0;
  std::vector<int64_t> chipsAt;       // per journeyCheckpoints(): chips after that many spins
  std::vector<int32_t> levelAt;       // per journeyCheckpoints(): the level then
  uint64_t draws = 0;                 // draws taken from its stretch
};

// Plays player `index` to its end. Fails (false, why) when it took more draws than its stretch holds.
bool playJourney(uint64_t index, const JourneySettings& settings, JourneySpinner& spinner, PlayerJourney& out,
                 std::string& error);

struct JourneyResult {
  bool ok = false;
  bool root = true;                   // this process holds the players and prints
  std::string error;
  std::vector<PlayerJourney> players; // in player order (on the first process)
  uint64_t spins = 0;                 // all players' spins
  double seconds = 0;
};

// Plays all players over the processes (player i on process i mod P) and their threads.
JourneyResult runJourney(const JourneySettings& settings, const SpinnerFactory& makeSpinner);

// The report: the spins to each level, the share out of chips before each, chips over time.
void writeJourneyText(std::ostream& out, const JourneySettings& settings, const std::string& spinner,
                      const std::vector<PlayerJourney>& players);
void writeJourneyJson(std::ostream& out, const JourneySettings& settings, const std::string& spinner,
                      const std::vector<PlayerJourney>& players);
// The chips' 10th, 50th and 90th percentiles against spins, for writeConvergencePlot.
std::vector<PlotSeries> journeySeries(const JourneySettings& settings, const std::vector<PlayerJourney>& players);

// The nearest-rank percentile q (0..1) of the values (sorted in place); 0 for none.
int64_t percentileOf(std::vector<int64_t>& values, double q);

}  // namespace velmora::sim
