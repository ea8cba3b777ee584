// What a spin request charges and answers: the codes 0..3 and their order of checks, the stake of
// 50 line bets, experience, the booster step and its fallback, free spins, scatter counts and the
// classic fire check.
#include "tests/game/slots/present/PresentTestSupport.hpp"

namespace velmora::present::test {
namespace {

using Rows = SlotMachineBase::WindowRows;
// Indexed by row, then reel. Reels 0, 2 and 4 hold 3, 5 and 6 while reels 1 and 3 hold 1 and 4, so
// no two neighbouring reels share a symbol and no line can start with a matching pair.
constexpr Rows kLosing{{{3, 1, 3, 1, 3}, {5, 4, 5, 4, 5}, {6, 1, 6, 1, 6}, {3, 4, 3, 4, 3}}};

using SpinRequest = MachineStage;

TEST_F(SpinRequest, SecondPressWhileSpinningReturnsOneAndChangesNothing) {
  for (const char* name : {"slotsaethra", "slotshera", "slots1"}) {
    SCOPED_TRACE(name);
    SlotMachineBase* machine = show(name);
    // The presentation decides which request a machine takes: spinClassic for slotsaethra and
    // slotshera, spinExtended for slots1. Each call passes the same line bet to either form.
    const bool classic = machine->presentation().classic();
    ASSERT_EQ(classic ? machine->spinClassic(2, false) : machine->spinExtended(2, SpinType::Ordinary),
              SpinCode::Started);
    // Read after the first request has been charged, so any later difference can come from the
    // second press alone.
    const int64_t chips = account().getChips(), xp = account().getXp(), boosters = account().getBoosters();
    step(10);
    EXPECT_EQ(classic ? machine->spinClassic(2, false) : machine->spinExtended(2, SpinType::Ordinary),
              SpinCode::RefusedSpinning);
    EXPECT_EQ(account().getChips(), chips);
    EXPECT_EQ(account().getXp(), xp);
    EXPECT_EQ(account().getBoosters(), boosters);
    // The next pass runs a scene of its own through show(), so the director is reset first.
    stage::Director::shared().reset();
  }
}

TEST_F(SpinRequest, NotEnoughChipsReturnsTwoAndTouchesNothing) {
  for (const char* name : {"slotsaethra", "slotshera", "slots1"}) {
    SCOPED_TRACE(name);
    SlotMachineBase* machine = show(name);
    // A line bet of 1 costs 50 chips, so 30 cannot cover it. The multiple of 5 is there to show
    // that the chip check comes before the booster step: a refused request leaves both the
    // multiple and the boosters as they were.
    account().info.chips = 30;
    account().boosterMultiple = 5;
    const int64_t xp = account().getXp(), boosters = account().getBoosters();
    const bool classic = machine->presentation().classic();
    EXPECT_EQ(classic ? machine->spinClassic(1, false) : machine->spinExtended(1, SpinType::Ordinary),
              SpinCode::RefusedChips);
    EXPECT_EQ(account().getChips(), 30);
    EXPECT_EQ(account().getXp(), xp);
    EXPECT_EQ(account().getBoosters(), boosters);
    EXPECT_EQ(account().boosterMultiple, 5);
    EXPECT_FALSE(machine->spinning);
    // The account is shared by the passes of the loop, so the multiple goes back to its neutral
    // value.
    account().boosterMultiple = 1;
    stage::Director::shared().reset();
  }
}

TEST_F(SpinRequest, StakeIsFiftyLineBetsAndExperienceRisesByTheLineBet) {
  SlotMachineBase* machine = show("slotsaethra");
  machine->forceNextWindow(kLosing);
  const int64_t chips = account().getChips(), xp = account().getXp();
  ASSERT_EQ(machine->spinClassic(7, false), SpinCode::Started);
  // 7 * 50 = 350. No frame is stepped between the request and these checks, so the charge and the
  // experience must be booked inside the call itself and not when the reels stop.
  EXPECT_EQ(account().getChips(), chips - 350);
  EXPECT_EQ(account().getXp(), xp + 7);
}

TEST_F(SpinRequest, BoosterFallbackReturnsThreeAndPaysOnce) {
  for (const char* name : {"slotsaethra", "slots1"}) {
    SCOPED_TRACE(name);
    SlotMachineBase* machine = show(name);
    // Three boosters cannot cover a multiple of 5. The spin still starts, but the multiple falls
    // back to 1 and the three boosters are kept.
    account().info.boosters = 3;
    account().boosterMultiple = 5;
    // The hook overwrites the evaluated result, so the win is 40 whatever the window holds.
    // Clearing the won flags keeps the outcomes from claiming lines that the window does not have.
    machine->setEvaluationHook([](slotmath::SpinResult& r) {
      for (auto& o : r.outcomes) o.won = false;
      r.totalWin = 40;
    });
    machine->forceNextWindow(kLosing);
    const bool classic = machine->presentation().classic();
    const int64_t chips = account().getChips();
    startClock();
    EXPECT_EQ(classic ? machine->spinClassic(1, false) : machine->spinExtended(1, SpinType::Ordinary),
              SpinCode::StartedBoosterReset);
    EXPECT_EQ(account().boosterMultiple, 1);
    EXPECT_EQ(account().getBoosters(), 3);
    runUntil(4.0);
    ASSERT_NE(recorder.first("onWin"), nullptr);
    // 40 * 1 after the fallback; a multiple still at 5 would give 200. The chips end 10 below the
    // start, 50 out and 40 in, which also rules out a second payment.
    EXPECT_EQ(recorder.first("onWin")->amount, 40);
    EXPECT_EQ(account().getChips(), chips - 50 + 40);
    // One recorder serves the whole test, and first() returns the earliest match, so events left
    // over from this pass would answer for the next one.
    recorder.events.clear();
    stage::Director::shared().reset();
  }
}

TEST_F(SpinRequest, BoostedSpinSpendsTheMultipleAndPaysItTimes) {
  SlotMachineBase* machine = show("slotsaethra");
  account().boosterMultiple = 3;
  machine->setEvaluationHook([](slotmath::SpinResult& r) {
    for (auto& o : r.outcomes) o.won = false;
    r.totalWin = 40;
  });
  machine->forceNextWindow(kLosing);
  const int64_t chips = account().getChips(), boosters = account().getBoosters();
  startClock();
  EXPECT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  // The boosters go at the request, three for a multiple of 3, while the win waits for the result
  // step.
  EXPECT_EQ(account().getBoosters(), boosters - 3);
  runUntil(4.0);
  // 40 * 3 = 120. The stake is not multiplied: it stays at 50 chips.
  EXPECT_EQ(recorder.first("onWin")->amount, 120);
  EXPECT_EQ(account().getChips(), chips - 50 + 120);
}

TEST_F(SpinRequest, FreeClassicSpinChargesNothingButStillEarnsExperienceAndSpendsBoosters) {
  SlotMachineBase* machine = show("slotsaethra");
  account().boosterMultiple = 2;
  machine->forceNextWindow(kLosing);
  const int64_t chips = account().getChips(), xp = account().getXp(), boosters = account().getBoosters();
  startClock();
  // The second argument marks the spin as free. The stake is skipped, yet experience still rises
  // by the line bet of 4 and the multiple of 2 still costs two boosters.
  EXPECT_EQ(machine->spinClassic(4, true), SpinCode::Started);
  EXPECT_EQ(account().getChips(), chips);
  EXPECT_EQ(account().getXp(), xp + 4);
  EXPECT_EQ(account().getBoosters(), boosters - 2);
  runUntil(5.0);
  // A free spin leaves the count of accumulated spins at 0 and sends no onUpdatMultiple, but onWin
  // arrives even for a win of 0.
  EXPECT_EQ(machine->result.accumulatedSpins, 0);
  EXPECT_EQ(recorder.first("onUpdatMultiple"), nullptr);
  ASSERT_NE(recorder.first("onWin"), nullptr);
  EXPECT_EQ(recorder.first("onWin")->amount, 0);
}

TEST_F(SpinRequest, FireSpinReturnsZeroEvenWithoutChips) {
  SlotMachineBase* machine = show("slots2");
  // With no chips an ordinary request would be refused. The fire spin skips the stake and the
  // booster step alike, so the multiple of 4 and the boosters survive it.
  account().info.chips = 0;
  account().boosterMultiple = 4;
  const int64_t boosters = account().getBoosters();
  EXPECT_EQ(machine->spinExtended(1, SpinType::Fire), SpinCode::Started);
  EXPECT_EQ(account().getBoosters(), boosters);
  EXPECT_EQ(account().boosterMultiple, 4);
  account().boosterMultiple = 1;
}

// The classic cases sit on both sides of the step from 7 to 15 free spins: 4 scatters still give 7
// and 5 give 15. The extended machine gives 10 for 1 scatter as well as for 5.
TEST_F(SpinRequest, ScatterCountsGiveSevenOrFifteenClassicAndAlwaysTenExtended) {
  const std::vector<std::tuple<const char*, int, int>> cases{
      {"slotsaethra", 1, 7}, {"slotsaethra", 4, 7}, {"slotsaethra", 5, 15}, {"slotshera", 4, 7},
      {"slotshera", 6, 15},  {"slots1", 1, 10},     {"slots1", 5, 10}};
  for (const auto& [name, scatter, spins] : cases) {
    SCOPED_TRACE(std::string(name) + " " + std::to_string(scatter));
    recorder.events.clear();
    SlotMachineBase* machine = show(name);
    machine->forceNextWindow(kLosing);
    // The init capture copies the count, because a structured binding cannot be captured by its
    // name before C++20.
    machine->setEvaluationHook([s = scatter](slotmath::SpinResult& r) { r.scatter = s; });
    startClock();
    const bool classic = machine->presentation().classic();
    ASSERT_EQ(classic ? machine->spinClassic(1, false) : machine->spinExtended(1, SpinType::Ordinary),
              SpinCode::Started);
    // Four seconds reach the result step of the reeled machines at 3.8 and that of slotshera at
    // 1.7.
    runUntil(4.0);
    ASSERT_NE(recorder.first("onFreeSpin"), nullptr);
    EXPECT_EQ(recorder.first("onFreeSpin")->count, spins);
    stage::Director::shared().reset();
  }
}

TEST_F(SpinRequest, ClassicFireCheckDelaysTheWinThreeAndAHalfSeconds) {
  // Columns 0..2 all show 5; column 3 holds one experience symbol (12) in the second case.
  const Rows fire{{{5, 5, 5, 8, 3}, {5, 5, 5, 9, 6}, {5, 5, 5, 10, 7}, {5, 5, 5, 11, 3}}};
  Rows fireAndExp = fire;
  // One experience symbol outside the three fire columns adds its own second: 3.5 + 1.0 = 4.5.
  fireAndExp[2][3] = 12;
  Rows almost = fire;
  // Changes one of the twelve cells of columns 0..2, which is enough to lose the fire and its
  // delay.
  almost[3][2] = 6;
  const std::vector<std::tuple<const char*, Rows, bool, float>> cases{
      {"fire", fire, true, 3.5f}, {"fire and experience", fireAndExp, true, 4.5f}, {"one cell differs", almost, false, 0.0f}};
  for (const auto& [what, rows, isFire, delay] : cases) {
    SCOPED_TRACE(what);
    recorder.events.clear();
    SlotMachineBase* machine = show("slotsaethra");
    machine->forceNextWindow(rows);
    startClock();
    ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
    // The delay travels as an argument of onWin, and the event itself comes with the result step
    // at 3.8, so there is no need to wait out the 3.5 seconds.
    runUntil(3.9);
    EXPECT_EQ(recorder.first("onFireSpin") != nullptr, isFire);
    ASSERT_NE(recorder.first("onWin"), nullptr);
    EXPECT_FLOAT_EQ(recorder.first("onWin")->delay, delay);
    stage::Director::shared().reset();
  }
}

TEST_F(SpinRequest, ClassicEventsComeInTheirOrderWithCellsOfTheBonusSymbol) {
  // Scatter 14, chest, experience 12 and bonus 15 on one window of slotsaethra.
  const Rows rows{{{15, 8, 3, 8, 3}, {5, 9, 12, 9, 5}, {6, 10, 6, 10, 15}, {7, 11, 7, 14, 7}}};
  SlotMachineBase* machine = show("slotsaethra");
  machine->forceNextWindow(rows);
  // Scatter and chest are set as counts here, while the bonus cells and the experience symbol are
  // found on the forced window.
  machine->setEvaluationHook([](slotmath::SpinResult& r) {
    r.scatter = 3;
    r.chest = 1;
  });
  const int64_t xp = account().getXp();
  account().setExpBonus(account().getBet(0));
  const int64_t bonus = account().getExpBonus();
  startClock();
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  runUntil(5.0);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"onFreeSpin", "onGetChest", "onGetXP", "onBonus", "onWin",
                                                        "onUpdatMultiple", "onSpinOver"}));
  EXPECT_EQ(recorder.first("onBonus")->cells, (std::vector<slotmath::SlotCell>{{0, 0}, {2, 4}}));
  // Experience rises twice: by the line bet of 1 at the request and by the bonus for the symbol
  // 12. That symbol also accounts for the delay of 1.0 on onWin.
  EXPECT_EQ(account().getXp(), xp + 1 + bonus);
  EXPECT_FLOAT_EQ(recorder.first("onWin")->delay, 1.0f);
}

TEST_F(SpinRequest, NoObserverStillCreditsAndCounts) {
  SlotMachineBase* machine = show("slotsaethra");
  // show() has already set the recorder, so it must be taken off before the spin.
  observe(machine, nullptr);
  machine->setEvaluationHook([](slotmath::SpinResult& r) {
    for (auto& o : r.outcomes) o.won = false;
    r.totalWin = 75;
  });
  machine->forceNextWindow(kLosing);
  const int64_t chips = account().getChips();
  startClock();
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  runUntil(5.0);
  // The credit does not go through the observer: the account still gains 75 for the 50 it paid,
  // and the totals of the result move on.
  EXPECT_EQ(account().getChips(), chips - 50 + 75);
  EXPECT_EQ(machine->result.accumulatedWin, 75);
  EXPECT_EQ(machine->result.accumulatedSpins, 1);
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace velmora::present::test
