// The player's journey: hand-counted journeys of players whose spins are fixed, the stretches a
// run refuses, the same players at any thread count, and the base-game spinner draw for draw
// against the machines' own spin (the scripted opening windows of a fresh install included).
#include "tools/sim/Journey.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/slots/economy/EconomyRules.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/JourneyBaseGame.hpp"
#include "tools/sim/Machines.hpp"
#include "tools/sim/SimOptions.hpp"

namespace velmora::sim {
namespace {

// A spinner whose spins pay `winPerStake` times the stake and earn the stake's experience, with no
// experience symbols, taking `draws` draws each.
class FixedSpinner final : public JourneySpinner {
 public:
  FixedSpinner(int64_t winPerStake, uint64_t draws, uint64_t bound) : win_(winPerStake), draws_(draws), bound_(bound) {}
  PaidSpin spin(int /*machine*/, int /*level*/, int64_t lineBet, Lrand48& g) override {
    g = advanced(g, draws_);
    ++spins;
    return {rules::spinStake(lineBet), win_ * rules::spinStake(lineBet), rules::spinStartExperience(lineBet)};
  }
  [[nodiscard]] uint64_t drawBound() const override { return bound_; }
  [[nodiscard]] std::string describe() const override { return "fixed"; }
  uint64_t spins = 0;

 private:
  int64_t win_;
  uint64_t draws_;
  uint64_t bound_;
};

std::size_t checkpointIndex(uint64_t spinsMax, uint64_t spins) {
  const std::vector<uint64_t> c = journeyCheckpoints(spinsMax);
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == spins) return i;
  }
  ADD_FAILURE() << "no checkpoint at " << spins;
  return 0;
}

TEST(Journey, TheCommandLinesDefaultHourlyBonusIsTheJourneys) {
  const ParsedOptions parsed = parseOptions({"journey", "--machine", "slotszeus", "--players", "10"}, {"slotszeus"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->hourlyEvery, kJourneyHourlyEvery);
  EXPECT_EQ(kJourneyHourlyEvery, 600u);
  EXPECT_EQ(parsed.options->spinsMax, JourneySettings{}.spinsMax);
}

TEST(Journey, CheckpointsAndReportedLevels) {
  EXPECT_EQ(journeyCheckpoints(1000), (std::vector<uint64_t>{0, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}));
  EXPECT_EQ(journeyCheckpoints(300), (std::vector<uint64_t>{0, 1, 2, 5, 10, 20, 50, 100, 200, 300}));
  EXPECT_EQ(journeyCheckpoints(1), (std::vector<uint64_t>{0, 1}));
  EXPECT_EQ(journeyLevels(), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  std::vector<int64_t> v = {5, 1, 4, 2, 3, 9, 8, 7, 6, 10};
  EXPECT_EQ(percentileOf(v, 0.10), 1);
  EXPECT_EQ(percentileOf(v, 0.50), 5);
  EXPECT_EQ(percentileOf(v, 0.90), 9);
  std::vector<int64_t> none;
  EXPECT_EQ(percentileOf(none, 0.5), 0);
}

// Hand-counted: 3000 chips, level 1 allows bet 5 (stake 250, 5 experience a spin).
TEST(Journey, PlayersWhoseSpinsAreFixed) {
  JourneySettings s;
  s.spinsMax = 1000;
  s.hourlyEvery = 0;
  struct Row {
    const char* what;
    int64_t winPerStake;
    int64_t outAt;        // -1: never
    uint64_t checkpoint;  // spins
    int64_t chips;        // after that many spins
    int32_t level;
  };
  const Row rows[] = {
      // Never wins: twelve stakes of 250 spend the 3000 chips; level 2 would need 16 spins.
      {"never wins", 0, 12, 10, 500, 1},
      {"never wins", 0, 12, 1000, 0, 1},
      // Wins its stake back: only the level rewards change the chips. Level 2 at spin 16 (80
      // experience, +1000), level 3 at 58 (42 spins of bet 10, +1500), level 4 at 68 (10 spins of
      // bet 50, +2000), level 5 at 148 (80 spins of bet 50, +2500), level 6 at 198 (50 spins of bet
      // 100, +3000).
      {"wins its stake back", 1, -1, 10, 3000, 1},
      {"wins its stake back", 1, -1, 20, 4000, 2},
      {"wins its stake back", 1, -1, 50, 4000, 2},
      {"wins its stake back", 1, -1, 100, 7500, 4},
      {"wins its stake back", 1, -1, 200, 13000, 6},
  };
  for (const Row& r : rows) {
    FixedSpinner spinner(r.winPerStake, 0, 49);
    PlayerJourney p;
    std::string why;
    ASSERT_TRUE(playJourney(3, s, spinner, p, why)) << why;
    EXPECT_EQ(p.outAtSpin, r.outAt) << r.what;
    EXPECT_EQ(p.spins, r.outAt < 0 ? s.spinsMax : static_cast<uint64_t>(r.outAt)) << r.what;
    EXPECT_EQ(spinner.spins, p.spins) << r.what;
    const std::size_t k = checkpointIndex(s.spinsMax, r.checkpoint);
    EXPECT_EQ(p.chipsAt[k], r.chips) << r.what << " after " << r.checkpoint;
    EXPECT_EQ(p.levelAt[k], r.level) << r.what << " after " << r.checkpoint;
    EXPECT_EQ(p.draws, 0u) << r.what;
  }
}

TEST(Journey, TheHourlyBonusKeepsAPlayerWhoNeverWinsAtTheTable) {
  // Before every spin 200..299 chips (one draw); a stake of 250, and of 50 once the chips are short.
  JourneySettings s;
  s.spinsMax = 500;
  s.hourlyEvery = 1;
  FixedSpinner spinner(0, 0, 49);
  PlayerJourney p;
  std::string why;
  ASSERT_TRUE(playJourney(0, s, spinner, p, why)) << why;
  EXPECT_EQ(p.outAtSpin, -1);
  EXPECT_EQ(p.spins, 500u);
  EXPECT_EQ(p.draws, 500u);  // one draw a bonus, none for the spins
  s.hourlyEvery = 0;
  ASSERT_TRUE(playJourney(0, s, spinner, p, why)) << why;
  EXPECT_EQ(p.outAtSpin, 12);
}

TEST(Journey, APlayerOutOfChipsWaitsForTheHourlyBonusOrStops) {
  // Never wins; 3000 chips and a first bonus b of 200..299. Twelve stakes of 250 leave b: with b of
  // 250 or more a thirteenth stake of 250 leaves less than 50 (out at 13); else four stakes of 50
  // (out at 16).
  JourneySettings s;
  s.spinsMax = 100;
  s.hourlyEvery = 1000;
  for (bool wait : {true, false}) {
    s.waitWhenOut = wait;
    FixedSpinner spinner(0, 0, 49);
    PlayerJourney p;
    std::string why;
    ASSERT_TRUE(playJourney(5, s, spinner, p, why)) << why;
    EXPECT_TRUE(p.outAtSpin == 13 || p.outAtSpin == 16) << p.outAtSpin;
    EXPECT_EQ(p.stopped, !wait);
    EXPECT_EQ(p.spins, wait ? 100u : static_cast<uint64_t>(p.outAtSpin));
    // Waiting: one bonus (one draw) per wait besides the first; a bonus of at least 200 pays four
    // stakes of 50 at most one of 250.
    EXPECT_EQ(p.draws, 1 + p.waits);
    if (wait) {
      EXPECT_GE(p.waits, 20u);
    } else {
      EXPECT_EQ(p.waits, 0u);
    }
  }
}

TEST(Journey, ARunRefusesJourneysThatCouldLeaveTheirStretch) {
  JourneySettings s;
  s.players = 3;
  s.hourlyEvery = 1;
  // 49 draws a spin and one a bonus: 335,544 spins fit the smallest stretch of 2^24 draws.
  s.spinsMax = 335545;
  JourneyResult r = runJourney(s, [] { return std::make_unique<FixedSpinner>(0, 0, 49); });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("could take more than the 16777216 draws"), std::string::npos) << r.error;
  // A spinner with no known bound is measured: a player that went past its stretch fails the run.
  s.spinsMax = 40;
  r = runJourney(s, [] { return std::make_unique<FixedSpinner>(1, uint64_t{1} << 20, 0); });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("more than the"), std::string::npos) << r.error;
  EXPECT_TRUE(r.players.empty());
  // Within the stretch it runs.
  s.spinsMax = 8;
  r = runJourney(s, [] { return std::make_unique<FixedSpinner>(1, uint64_t{1} << 20, 0); });
  EXPECT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.players.size(), 3u);
  EXPECT_EQ(r.players[2].draws, (uint64_t{8} << 20) + 8);  // and the eight bonuses' draws
}

SpinnerFactory spinnerOf(bool game, JourneyModels& models) {
  return [game, &models]() -> std::unique_ptr<JourneySpinner> {
    if (game) return std::make_unique<GameJourneySpinner>(models);
    return std::make_unique<BaseGameSpinner>(models);
  };
}

std::string reportOf(const JourneySettings& s, unsigned threads, const SpinnerFactory& spinner) {
  JourneySettings t = s;
  t.threads = threads;
  const JourneyResult r = runJourney(t, spinner);
  EXPECT_TRUE(r.ok) << r.error;
  std::ostringstream out;
  writeJourneyText(out, t, "any", r.players);
  writeJourneyJson(out, t, "any", r.players);
  for (const PlayerJourney& p : r.players) out << p.spins << " " << p.draws << " " << p.finalChips << " " << p.waits << "\n";
  return out.str();
}

// Both spinners: the base game, and the whole game (which carries state from spin to spin).
TEST(Journey, TheSamePlayersAtAnyThreadCount) {
  for (bool game : {false, true}) {
    JourneySettings s;
    s.seed = 11;
    s.players = 24;
    s.spinsMax = 1500;
    s.hourlyEvery = 50;
    JourneyModels models(s.seed);
    const std::string one = reportOf(s, 1, spinnerOf(game, models));
    EXPECT_EQ(reportOf(s, 4, spinnerOf(game, models)), one) << game;
    JourneyModels fresh(s.seed);  // models built in another order give the same players
    EXPECT_EQ(reportOf(s, 3, spinnerOf(game, fresh)), one) << game;
    // A player alone is the player of the run.
    std::unique_ptr<JourneySpinner> spinner = spinnerOf(game, models)();
    PlayerJourney alone;
    std::string why;
    ASSERT_TRUE(playJourney(17, s, *spinner, alone, why)) << why;
    s.threads = 2;
    const JourneyResult r = runJourney(s, spinnerOf(game, models));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.players[17].spins, alone.spins) << game;
    EXPECT_EQ(r.players[17].chipsAt, alone.chipsAt) << game;
    EXPECT_EQ(r.players[17].draws, alone.draws) << game;
  }
}

TEST(Journey, EveryFreshInstallOpensWithTheSameScriptedWindows) {
  // ATHENA's first four paid spins show the same windows to every player: with no bonus drawn,
  // the chips after one, two and four spins are the same for all (and not after 100 spins).
  JourneySettings s;
  s.seed = 4;
  s.players = 12;
  s.spinsMax = 100;
  s.hourlyEvery = 0;
  s.threads = 3;
  JourneyModels models(s.seed);
  const JourneyResult r = runJourney(s, [&] { return std::make_unique<BaseGameSpinner>(models); });
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<int64_t> atHundred;
  for (const PlayerJourney& p : r.players) {
    for (uint64_t spins : {1, 2}) {
      EXPECT_EQ(p.chipsAt[checkpointIndex(s.spinsMax, spins)], r.players[0].chipsAt[checkpointIndex(s.spinsMax, spins)]);
    }
    atHundred.push_back(p.chipsAt[checkpointIndex(s.spinsMax, 100)]);
  }
  // The first window pays: bet 5 on the scripted first window is not a plain loss of the stake.
  EXPECT_NE(r.players[0].chipsAt[checkpointIndex(s.spinsMax, 1)], 3000 - 250);
  std::sort(atHundred.begin(), atHundred.end());
  EXPECT_NE(atHundred.front(), atHundred.back());
}

// The spinner against the machine's own spin from the same generator: chips won, the draws taken,
// and the experience of the stake and of the experience symbols the result shows. A fresh install
// on ATHENA starts with its four scripted windows.
TEST(Journey, TheBaseGameSpinnerPlaysTheMachinesOwnSpins) {
  const long seed = 7;
  JourneyModels models(seed);
  const auto& infos = slotmath::machines();
  for (std::size_t m = 0; m < infos.size(); ++m) {
    const std::string space(infos[m].space);
    const int level = std::max(1, infos[m].unlockLevel);
    const int64_t bet = rules::betLadder()[static_cast<std::size_t>(rules::maxBetIndex(level))];
    const bool fresh = m == 0;
    SimAccount account(level, fresh);
    Random build(seed);
    std::unique_ptr<slotmath::SlotLogic> logic = buildMachine(space, account, build);
    ASSERT_TRUE(logic);
    logic->setLogging(false);
    const MachineModel model = modelOf(*logic);
    BaseGameSpinner spinner(models);
    spinner.startPlayer();
    Lrand48 g = chunkGenerator(seed, m);
    Random rng(g);
    slotmath::SpinResult result;
    int64_t withSymbols = 0;
    for (int i = 0; i < 3000; ++i) {
      const PaidSpin p = spinner.spin(static_cast<int>(m), level, bet, g);
      logic->spin(static_cast<int>(bet), slotmath::kLines, false, result, rng);
      int64_t symbols = 0;
      if (result.exp != 0) {
        for (int r = 0; r < slotmath::kRows; ++r) {
          for (int c = 0; c < slotmath::kReels; ++c) {
            const int id = result.at(r, c);
            if (id >= 0 && id <= MachineModel::kMaxSymbol && model.counterOf[static_cast<std::size_t>(id)] == Counter::Exp) ++symbols;
          }
        }
      }
      withSymbols += symbols != 0 ? 1 : 0;
      ASSERT_EQ(p.won, result.totalWin) << space << " spin " << i;
      ASSERT_EQ(p.staked, 50 * bet);
      ASSERT_EQ(p.experience, bet + rules::experiencePerSymbol(bet) * symbols) << space << " spin " << i;
      ASSERT_EQ(g.state, rng.generator().state) << space << " spin " << i;
    }
    if (model.countersUsed()[static_cast<std::size_t>(Counter::Exp)]) {
      EXPECT_GT(withSymbols, 0) << space;
    }
    if (fresh) {
      EXPECT_TRUE(account.newInstallerSymbols().empty());
    }
  }
}

}  // namespace
}  // namespace velmora::sim
