// The whole game of one paid spin, as the simulator plays it: the spin on the simulator's evaluation
// (FastMachine), then every feature it starts, each by the game's own rule in velmora::rules: the
// cascade and its multiple, free spins (also free spins won in free spins), the fire spin, the
// bonus round or the eggs, the puzzle reward, ZEUS's board with its jackpot pools, and the
// double-up the policy asks for. One GamePlayer per thread; it keeps what the game carries from
// spin to spin (the egg column, the puzzle pieces, the jackpot pools and the time played) until
// reset(). `velmora-sim rtp --scope game` runs it through GameSpinPlayer; other commands can play it
// spin by spin (playPaidSpin).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/slots/economy/EconomyRules.hpp"
#include "game/slots/rules/BonusRules.hpp"
#include "game/slots/rules/SpinChainRules.hpp"
#include "game/util/Random.hpp"
#include "tools/sim/FastMachine.hpp"
#include "tools/sim/MachineModel.hpp"

namespace velmora::sim {

// What a simulated player chooses; the defaults are those of `rtp --scope game`.
struct GamePolicy {
  rules::RiskChoice risk = rules::RiskChoice::TakeFirst;  // --risk take|risk
  bool doubleUpOnce = false;                              // --double-up never|once
  int32_t boosterMultiple = 1;                            // --booster none|M (1: none)
  double secondsPerSpin = 5.0;                            // --spin-seconds S: the jackpot timers run meanwhile
};

// The features the sheet lists, in its order.
enum class GameFeature : int {
  Lines,      // the line wins of the paid spin's first evaluation
  Cascades,   // the further winning steps of a falling-symbol spin
  FreeSpins,  // everything won in free spins (scatter or egg awards), their cascades included
  FireSpin,   // the extended fire spin
  Bonus,      // the bonus round, the eggs' chips, ZEUS's board in line bets
  Jackpot,    // ZEUS's board paying a jackpot pool
  Puzzle,     // the completed puzzle's reward
  DoubleUp,   // what the double-up added (negative: what it lost)
};
inline constexpr int kGameFeatures = 8;
const char* gameFeatureName(int feature);  // "lines", "cascades", ...

// One paid spin with all that followed it.
struct GameSpin {
  int64_t staked = 0;                               // chips (50 line bets)
  int64_t won = 0;                                  // chips, all features
  std::array<int64_t, kGameFeatures> byFeature{};   // chips
  std::array<bool, kGameFeatures> started{};        // the feature happened in this paid spin
  uint32_t touched = 0;                             // bit f: feature f started or paid something
  int64_t experience = 0;                           // points, the free spins' included
  int64_t boostersSpent = 0;
  std::array<int32_t, kCounterCount> counters{};    // the paid spin's counters
};

class GamePlayer {
 public:
  // `space` names the machine's features (rules::featuresOf); `experiencePerSymbol` is what one
  // experience symbol earns at this line bet (rules::experiencePerSymbol).
  GamePlayer(const MachineModel& model, const std::string& space, int level, int64_t lineBet,
             int64_t experiencePerSymbol, GamePolicy policy);

  // It points into its own machine's strips: not copied, not moved.
  GamePlayer(const GamePlayer&) = delete;
  GamePlayer& operator=(const GamePlayer&) = delete;

  // Forgets everything carried from spin to spin (a fresh session).
  void reset();
  // One paid spin and every feature it starts, drawing from g.
  const GameSpin& playPaidSpin(Lrand48& g);

  [[nodiscard]] const GamePolicy& policy() const { return policy_; }

 private:
  struct Egg {
    int32_t kind = 0;
    int32_t from = -1;
    int32_t slot = 0;
    int32_t value = 0;
  };
  // A spin (paid or free) with its cascade; pays into `feature` (the first step into `first`).
  // Returns the spin's last evaluation's counters and window.
  void playSpin(Lrand48& g, bool freeSpin, GameFeature first, GameFeature further);
  void payEggs(Random& rng);
  void advanceEggs(Random& rng);
  // What a finished spin's counters start besides free spins (the bonus round, the eggs, the
  // puzzle); returns the free spins it awards (scatter, or ATHENA's eggs).
  int32_t afterSpin(Lrand48& g);
  void runClassicFreeSpins(Lrand48& g, int32_t spins);
  void runExtendedFlow(Lrand48& g, rules::SpinType status, int32_t freeSpinsLeft);
  void playFireSpin(Lrand48& g);
  void credit(GameFeature f, int64_t chips);
  // Feature f (an index of GameFeature) happened in this paid spin.
  void markStarted(size_t f);
  // The time of one spin passes (ZEUS' jackpot timers).
  void passTime();

  FastMachine machine_;
  rules::MachineFeatures features_;
  int level_;
  int64_t bet_;
  int64_t expPerSymbol_;
  GamePolicy policy_;
  rules::BoosterUse booster_;
  int32_t expSymbol_ = -1;
  int32_t bonusSymbol_ = -1;
  // The fire spin's evaluation (always the same window) and its counters.
  int64_t fireWinUnits_ = 0;
  std::array<int32_t, kCounterCount> fireCounters_{};
  // Symbol number -> the kind its cells take (from the strips and the injected copies).
  std::array<int32_t, MachineModel::kMaxSymbol + 1> kindOf_{};
  // Per reel: the strip, its length and its multiplier for a remainder without a division.
  std::array<const Cell*, 5> strip_{};
  std::array<uint32_t, 5> stripLength_{};
  std::array<uint64_t, 5> stripMagic_{};
  // The lines through each cell ([reel][row]), and how many cells each line combination takes.
  std::array<std::array<uint64_t, 4>, 5> cellLines_{};
  std::vector<int32_t> comboCount_;
  // The egg column's pools at this level: DRAGON FIRE's kinds, every kind's values.
  std::vector<int32_t> coinKinds_;
  std::vector<std::vector<int32_t>> eggValues_;
  // Free spins ATHENA's eggs awarded in the current spin.
  int32_t eggSpins_ = 0;

  // Carried from spin to spin.
  std::vector<Egg> eggs_;
  int32_t pieces_ = 0;
  int64_t jackpotMega_ = 0, jackpotMidi_ = 0, jackpotMini_ = 0;
  rules::JackpotClock clock_;

  // The current spin's last evaluation.
  std::array<int32_t, kCounterCount> counters_{};
  std::array<std::array<int32_t, 5>, 4> window_{};  // [row][reel], read where the spin needs it
  GameSpin out_;
};

}  // namespace velmora::sim

#include <functional>
#include <memory>
#include <ostream>

#include "tools/sim/Arrangements.hpp"
#include "tools/sim/ParSheet.hpp"
#include "tools/sim/SpinRunner.hpp"

namespace velmora::sim {

// The full-game sheet's player for the chunked runs: a GamePlayer over the strips of the chunk's
// arrangement, started afresh at every chunk. Counts in chips; the accumulator's "lines" are the
// total bet (gameAccumulator).
class GameSpinPlayer : public SpinPlayer {
 public:
  using Maker = std::function<std::unique_ptr<GamePlayer>(uint64_t arrangement)>;
  GameSpinPlayer(Maker make, ArrangementPlan arrangements) : make_(std::move(make)), arrangements_(arrangements) {}
  void startChunk(const Lrand48& g) override {
    g_ = g;
    if (player_) player_->reset();
  }
  void startChunk(uint64_t chunk, const Lrand48& g) override;
  void play(uint64_t spins, ParAccumulator& acc) override;
  [[nodiscard]] Lrand48 generator() const override { return g_; }
  void continueFrom(const Lrand48& g) override { g_ = g; }

 private:
  Maker make_;
  ArrangementPlan arrangements_;
  std::unique_ptr<GamePlayer> player_;
  uint64_t arrangement_ = 0;
  uint64_t chunk_ = 0;
  Lrand48 g_;
};

// An empty accumulator of the full-game sheet at line bet `bet`.
ParAccumulator gameAccumulator(int64_t bet);

// What the full-game sheet says besides the counts.
struct GameRunInfo {
  RunInfo run;
  GamePolicy policy;
  int64_t levelSpan = 0;     // experience from the start of the level to the next
  int64_t levelReward = 0;   // chips of reaching the next level
};
void writeGameMarkdown(std::ostream& out, const MachineModel& model, const GameRunInfo& info, const ParAccumulator& acc);
void writeGameJson(std::ostream& out, const MachineModel& model, const GameRunInfo& info, const ParAccumulator& acc);

}  // namespace velmora::sim
