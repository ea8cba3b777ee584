// The spin chain's rules: free-spin awards, the cascade's multiple, clearing and refill, the classic
// fire check, the features of each machine and the extended scene's flow between spins.
#include "game/slots/rules/SpinChainRules.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora::rules {
namespace {

TEST(SpinChainRules, ScatterCountsAwardSevenOrFifteenClassicAndTenExtended) {
  struct Case {
    bool classic;
    int32_t scatter;
    int32_t spins;
  };
  for (const Case c : {Case{true, 0, 0}, Case{true, 1, 7}, Case{true, 4, 7}, Case{true, 5, 15}, Case{true, 9, 15},
                       Case{false, 0, 0}, Case{false, 1, 10}, Case{false, 6, 10}}) {
    EXPECT_EQ(freeSpinsAwarded(c.classic, c.scatter), c.spins) << c.classic << " " << c.scatter;
  }
}

TEST(SpinChainRules, CascadeStepsAreMultipliedByTheirPlaceUpToFiveOnlyInPaidSpinsWithTheChainMultiplier) {
  std::vector<int64_t> paid;
  for (int32_t step = 1; step <= 7; ++step) paid.push_back(cascadeMultiple(step, true, false));
  EXPECT_EQ(paid, (std::vector<int64_t>{1, 2, 3, 4, 5, 5, 5}));
  EXPECT_EQ(cascadeMultiple(4, true, true), 1);
  EXPECT_EQ(cascadeMultiple(4, false, false), 1);
}

struct FakeOutcome {
  bool won = false;
  struct {
    std::array<int, 5> rows{};
  } line;
  struct {
    std::array<int, 5> lit{};
  } looks;
};

TEST(SpinChainRules, AWinningStepClearsTheLitCellsOfEveryPayingLine) {
  std::vector<FakeOutcome> outcomes(3);
  outcomes[0].won = true;
  outcomes[0].line.rows = {0, 1, 2, 3, 3};
  outcomes[0].looks.lit = {1, 1, 1, 0, 0};
  outcomes[1].won = false;  // not paying: its lit cells stay
  outcomes[1].line.rows = {3, 3, 3, 3, 3};
  outcomes[1].looks.lit = {1, 1, 1, 1, 1};
  outcomes[2].won = true;
  outcomes[2].line.rows = {0, 0, 0, 0, 0};
  outcomes[2].looks.lit = {1, 1, 1, 1, 0};
  const ClearedCells cleared = clearedBy(outcomes);
  EXPECT_EQ(cleared, (ClearedCells{0b0001, 0b0011, 0b0101, 0b0001, 0}));
  EXPECT_EQ(clearedCount(cleared), 6);
}

TEST(SpinChainRules, TheRefillLetsTheKeptCellsFallAndDrawsReelByReelTheFirstLandingLowest) {
  // Cells by [reel][row], row 0 at the top.
  std::array<std::array<int, 4>, 5> columns{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}}};
  const ClearedCells cleared{0b0001, 0b1010, 0, 0b1111, 0};
  std::vector<int> reels;
  int next = 100;
  refillCascade(columns, cleared, [&](int reel) {
    reels.push_back(reel);
    return next++;
  });
  EXPECT_EQ(reels, (std::vector<int>{0, 1, 1, 3, 3, 3, 3}));
  EXPECT_EQ(columns[0], (std::array<int, 4>{100, 2, 3, 4}));
  EXPECT_EQ(columns[1], (std::array<int, 4>{102, 101, 5, 7}));
  EXPECT_EQ(columns[2], (std::array<int, 4>{9, 10, 11, 12}));
  EXPECT_EQ(columns[3], (std::array<int, 4>{106, 105, 104, 103}));
  EXPECT_EQ(columns[4], (std::array<int, 4>{17, 18, 19, 20}));
}

TEST(SpinChainRules, TheClassicFireCheckWantsTheFirstThreeReelsAllShowingTheTopLeftSymbol) {
  std::array<std::array<int32_t, 5>, 4> window{};
  for (auto& row : window) row = {7, 7, 7, 1, 2};
  EXPECT_TRUE(classicFireWindow(window));
  window[3][2] = 6;
  EXPECT_FALSE(classicFireWindow(window));
  window[3][2] = 7;
  window[0][0] = 6;
  EXPECT_FALSE(classicFireWindow(window));
}

TEST(SpinChainRules, EveryMachineHasItsFeatures) {
  struct Case {
    const char* space;
    bool classic, falling, chain, fireShow, fireSpin;
    BonusRound bonus;
    int32_t pieces;
  };
  const std::vector<Case> cases{
      {"slotsaethra", true, false, false, true, false, BonusRound::EggColumn, 0},
      {"slotszeus", true, true, false, false, false, BonusRound::ZeusBoard, 0},
      {"slotshera", true, true, true, false, false, BonusRound::None, 0},
      {"slotsares", true, false, false, true, false, BonusRound::None, 5},
      {"slots5", true, true, false, false, false, BonusRound::RiskBonus, 0},
      {"slots6", true, false, false, true, false, BonusRound::RiskBonus, 0},
      {"slots7", true, false, false, true, false, BonusRound::RiskBonus, 0},
      {"slots1", false, false, false, false, true, BonusRound::EggColumn, 0},
      {"slots2", false, false, false, false, true, BonusRound::Bags, 0},
      {"slots3", false, false, false, false, false, BonusRound::Ladder, 6},
      {"slots4", false, false, false, false, false, BonusRound::Ladder, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    const MachineFeatures m = featuresOf(c.space);
    EXPECT_EQ(m.classic, c.classic);
    EXPECT_EQ(m.falling, c.falling);
    EXPECT_EQ(m.chainMultiplier, c.chain);
    EXPECT_EQ(m.fireShow, c.fireShow);
    EXPECT_EQ(m.fireSpin, c.fireSpin);
    EXPECT_EQ(m.bonus, c.bonus);
    EXPECT_EQ(m.puzzlePieces, c.pieces);
  }
  EXPECT_EQ(featuresOf("nothing").bonus, BonusRound::None);
  const SpinTriggers t = triggersOf(featuresOf("slots2"), 3, 1, 1, 1);
  EXPECT_EQ(t.freeSpins, 10);
  EXPECT_TRUE(t.fireSpin);
  EXPECT_TRUE(t.bonus);
  EXPECT_FALSE(t.puzzlePiece);
  EXPECT_FALSE(triggersOf(featuresOf("slots4"), 0, 1, 0, 1).fireSpin);
}

// The extended flow, driven as the scene drives it: an award at a result step, then the over event.
TEST(SpinChainRules, TheExtendedFlowPlaysTenFreeSpinsAFireSpinAndNothingAwardedIsLeftUnplayed) {
  using enum SpinType;
  struct Spin {
    SpinType type;
    bool freeSpins;
    bool fire;
  };
  // Plays from a paid spin; returns the types of the spins the scene started by itself.
  auto run = [](std::vector<Spin> awards) {
    SpinType status = Ordinary, type = Ordinary;
    int32_t left = 0;
    std::vector<SpinType> started;
    for (std::size_t i = 0; i < 40; ++i) {
      const Spin a = i < awards.size() ? awards[i] : Spin{type, false, false};
      if (a.freeSpins) extendedFreeSpinsAwarded(status, left);
      if (a.fire) extendedFireSpinAwarded(status);
      const std::optional<SpinType> next = extendedNextSpin(type, status, left);
      if (!next) break;
      type = *next;
      started.push_back(type);
    }
    return started;
  };
  EXPECT_EQ(run({{Ordinary, false, false}}), std::vector<SpinType>{});
  EXPECT_EQ(run({{Ordinary, true, false}}), std::vector<SpinType>(10, Free));
  EXPECT_EQ(run({{Ordinary, false, true}}), std::vector<SpinType>{Fire});
  // Free spins won in the fourth free spin: nine more after it.
  std::vector<Spin> again{{Ordinary, true, false}, {Free, false, false}, {Free, false, false}, {Free, false, false},
                          {Free, true, false}};
  EXPECT_EQ(run(again), std::vector<SpinType>(4 + 9, Free));
  // Free spins and a fire spin together: the fire spin, then the ten free spins.
  std::vector<SpinType> fireThenFree{Fire};
  fireThenFree.insert(fireThenFree.end(), 10, Free);
  EXPECT_EQ(run({{Ordinary, true, true}}), fireThenFree);
  // A fire spin won in the first free spin: played after it, then the nine left.
  std::vector<SpinType> freeFireFree{Free, Fire};
  freeFireFree.insert(freeFireFree.end(), 9, Free);
  EXPECT_EQ(run({{Ordinary, true, false}, {Free, false, true}}), freeFireFree);
  // A fire spin won in the last free spin is played, and the run ends after it.
  std::vector<Spin> lastFire{{Ordinary, true, false}};
  lastFire.insert(lastFire.end(), 9, Spin{Free, false, false});
  lastFire.push_back({Free, false, true});
  std::vector<SpinType> tenThenFire(10, Free);
  tenThenFire.push_back(Fire);
  EXPECT_EQ(run(lastFire), tenThenFire);
  // Automatic spinning goes on by itself.
  SpinType status = Auto;
  int32_t left = 0;
  EXPECT_EQ(extendedNextSpin(Auto, status, left), Auto);
  EXPECT_EQ(extendedNextSpin(Ordinary, status, left), std::nullopt);
}

}  // namespace
}  // namespace velmora::rules
