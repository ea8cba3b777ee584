// The full-game player against the game's own machine: HERA's and ZEUS's cascades played by the
// simulator's evaluation and the chain rules give, spin by spin, the chips and the draws of the
// machine's own spin and evaluation with the same rules.
#include "tools/sim/GamePlayer.hpp"

#include <gtest/gtest.h>

#include "game/slots/economy/EconomyRules.hpp"
#include "game/slots/rules/SpinChainRules.hpp"
#include "tools/sim/Machines.hpp"

namespace velmora::sim {
namespace {

// One paid spin and its cascade on the machine's own SlotLogic: the chips won (line bet 1).
int64_t cascadeOnTheMachine(slotmath::SlotLogic& logic, Random& rng, bool chainMultiplier, slotmath::SpinResult& result) {
  logic.spin(1, 50, false, result, rng);
  int64_t total = 0;
  int32_t step = 0;
  while (result.totalWin != 0) {
    ++step;
    total += result.totalWin * rules::cascadeMultiple(step, chainMultiplier, false);
    std::array<std::array<slotmath::Symbol, 4>, 5> columns{};
    for (int c = 0; c < 5; ++c) columns[static_cast<size_t>(c)] = logic.symbolReels[static_cast<size_t>(c)].symbols;
    rules::refillCascade(columns, rules::clearedBy(result.outcomes),
                         [&](int c) { return logic.reels[static_cast<size_t>(c)].genOneSymbol(rng); });
    for (int c = 0; c < 5; ++c) logic.symbolReels[static_cast<size_t>(c)].symbols = columns[static_cast<size_t>(c)];
    logic.calcSpinResult(1, 50, result);
  }
  return total;
}

TEST(GamePlayer, CascadesAreTheMachinesOwnDrawForDrawAndChipForChip) {
  for (const char* name : {"slotshera", "slotszeus"}) {
    SCOPED_TRACE(name);
    SimAccount account(1, false);
    Random build(9);
    std::unique_ptr<slotmath::SlotLogic> logic = buildMachine(name, account, build);
    ASSERT_NE(logic, nullptr);
    logic->setLogging(false);
    const rules::MachineFeatures features = rules::featuresOf(name);
    GamePlayer player(modelOf(*logic), name, 1, 1, rules::experiencePerSymbol(1), GamePolicy{});
    Lrand48 g;
    g.seed(31);
    slotmath::SpinResult result;
    int compared = 0, cascades = 0;
    for (int spin = 0; spin < 20000; ++spin) {
      Random own(g);
      const GameSpin& s = player.playPaidSpin(g);
      // Only spins that start nothing but their cascade (no free spins, no bonus round) draw alike.
      bool other = false;
      for (GameFeature f : {GameFeature::FreeSpins, GameFeature::Bonus, GameFeature::Jackpot}) {
        other = other || s.started[static_cast<size_t>(f)];
      }
      const int64_t machine = cascadeOnTheMachine(*logic, own, features.chainMultiplier, result);
      if (other) {
        g = own.generator();  // both go on from the machine's generator
        continue;
      }
      ASSERT_EQ(s.byFeature[static_cast<size_t>(GameFeature::Lines)] + s.byFeature[static_cast<size_t>(GameFeature::Cascades)],
                machine)
          << "spin " << spin;
      ASSERT_EQ(g.state, own.generator().state) << "spin " << spin;
      ++compared;
      cascades += s.started[static_cast<size_t>(GameFeature::Cascades)] ? 1 : 0;
    }
    EXPECT_GT(compared, 15000);
    EXPECT_GT(cascades, 1000);
  }
}

TEST(GamePlayer, ChargesFiftyLineBetsAndCountsTheBoostersOfEverySpin) {
  SimAccount account(1, false);
  Random build(4);
  std::unique_ptr<slotmath::SlotLogic> logic = buildMachine("slots4", account, build);
  logic->setLogging(false);
  GamePolicy policy;
  policy.boosterMultiple = 3;
  GamePlayer player(modelOf(*logic), "slots4", 1, 2, rules::experiencePerSymbol(2), policy);
  Lrand48 g;
  g.seed(2);
  int64_t freeSpinRuns = 0;
  for (int spin = 0; spin < 5000; ++spin) {
    const GameSpin& s = player.playPaidSpin(g);
    EXPECT_EQ(s.staked, 100);
    const bool free = s.started[static_cast<size_t>(GameFeature::FreeSpins)];
    freeSpinRuns += free ? 1 : 0;
    // Three boosters for the paid spin and for each free spin that followed it.
    EXPECT_EQ(s.boostersSpent % 3, 0);
    if (free) {
      EXPECT_GE(s.boostersSpent, 3 * 11);
    } else {
      EXPECT_EQ(s.boostersSpent, 3);
    }
    EXPECT_GE(s.experience, 2);
    int64_t sum = 0;
    for (int64_t w : s.byFeature) sum += w;
    EXPECT_EQ(sum, s.won);
    EXPECT_EQ(s.byFeature[static_cast<size_t>(GameFeature::Lines)] % 3, 0);
  }
  EXPECT_GT(freeSpinRuns, 20);
}

// The full game's chains have no bound: with rooms made small, chunks whose free spins ran long
// spill over and are played again from the overflow stretch, and the counts (ARES' puzzle pieces
// carried from spin to spin among them) are the same on any number of threads.
TEST(GamePlayer, ChunksThatOutgrowTheirRoomArePlayedAgainAndTheRunIsTheSameOnAnyThreads) {
  SimAccount account(1, false);
  Random build(3);
  std::unique_ptr<slotmath::SlotLogic> logic = buildMachine("slotsares", account, build);
  logic->setLogging(false);
  const MachineModel model = modelOf(*logic);
  ArrangementPlan one;
  one.many = false;
  auto settings = [&](unsigned threads) {
    RunSettings s;
    s.seed = 5;
    s.threads = threads;
    s.plan = ChunkPlan{40000, 200};
    s.empty = gameAccumulator(1);
    s.roomDraws = 200 * 8;  // a paid spin of ARES takes 7 to 8 draws on average: some chunks spill
    return s;
  };
  auto factory = [&] {
    GameSpinPlayer::Maker make = [&](uint64_t) {
      return std::make_unique<GamePlayer>(model, "slotsares", 1, 1, rules::experiencePerSymbol(1), GamePolicy{});
    };
    return std::make_unique<GameSpinPlayer>(std::move(make), one);
  };
  const RunResult a = runRun(settings(1), factory);
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_GT(a.replayedChunks, 0u);
  EXPECT_LT(a.replayedChunks, settings(1).plan.chunks());
  EXPECT_EQ(a.total.spins, 40000u);
  uint64_t chunkSpins = 0;
  for (const ChunkSums& c : a.total.chunkSums) chunkSpins += c.spins;
  EXPECT_EQ(chunkSpins, 40000u);
  EXPECT_GT(a.total.features[static_cast<size_t>(GameFeature::Puzzle)].triggers, 0u);
  const RunResult b = runRun(settings(4), factory);
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.total, a.total);
  EXPECT_EQ(b.overflowDraws, a.overflowDraws);
}

}  // namespace
}  // namespace velmora::sim
