// The timeline of one spin on screen, frame by frame on the virtual clock: when each reel starts and
// stops, when the result step runs, when the over event arrives and in what order the events come.
#include <algorithm>
#include <array>
#include <map>

#include "tests/game/slots/present/PresentTestSupport.hpp"

#include "game/slots/rules/SpinChainRules.hpp"

namespace velmora::present::test {
namespace {

using Rows = SlotMachineBase::WindowRows;

// A window on which no line of any machine wins and no feature or tall symbol shows.
constexpr Rows kClassicLosing{{{3, 1, 3, 1, 3}, {5, 4, 5, 4, 5}, {6, 1, 6, 1, 6}, {3, 4, 3, 4, 3}}};
// The same with three aces on the top row of reels 0..2.
constexpr Rows kClassicWinning{{{4, 4, 4, 1, 3}, {5, 4, 5, 4, 5}, {6, 1, 6, 1, 6}, {3, 4, 3, 4, 3}}};

// What the frames of one spin showed, reel by reel.
struct ReelTimes {
  // Moments in seconds since the spin, one per reel: the first frame seen scrolling, the last
  // change from scrolling to still, and the first frame at rest in the reel's home position. A
  // value of -1 means that it was not seen.
  std::array<double, 5> scrollFrom{};
  std::array<double, 5> scrollTo{};
  std::array<double, 5> rest{};
  std::vector<std::pair<double, std::string>> sounds;
  // The first frame on which the machine no longer counts as spinning.
  double resultStep = -1;
  // The longest item queue seen on a reel in any frame, to be held against SlotReel::kMaxItems.
  std::size_t mostItems = 0;
  std::vector<double> lineShown;  // moments a new pay-line display appeared
};

// Steps the clock to `until` and samples the machine after each frame, so a moment is known to one
// frame. The clock, the step and the sounds come in as arguments because they are protected
// members of the fixture, which a free function cannot reach.
ReelTimes follow(MachineStage& stage, SlotMachineBase& machine, double until,
                 const std::function<double()>& now, const std::function<void()>& step,
                 stage::RecordingSoundBackend& sounds) {
  ReelTimes t;
  t.scrollFrom.fill(-1);
  t.scrollTo.fill(-1);
  t.rest.fill(-1);
  // The scrolling state of the frame before; starts and stops are found as changes against it.
  std::array<bool, 5> was{};
  // Sounds played before the spin are skipped by starting at the present length of the list.
  std::size_t heard = sounds.played().size();
  const stage::Node* lastLine = nullptr;
  (void)stage;
  while (now() < until) {
    step();
    const double at = now();
    for (std::size_t i = 0; i < 5; ++i) {
      const SlotReel* reel = machine.reels[i];
      t.mostItems = std::max(t.mostItems, reel->inQueue.size());
      // The start keeps its first value, while the stop on the next line is overwritten, so a reel
      // that scrolled again would show a later stop and fail the schedule.
      if (reel->isScrolling() && !was[i] && t.scrollFrom[i] < 0) t.scrollFrom[i] = at;
      if (!reel->isScrolling() && was[i]) t.scrollTo[i] = at;
      // Rest needs more than the end of scrolling: the closing movement must have no action left
      // and must have put the reel exactly on reelY. The comparison is exact, so a reel left a
      // fraction off does not count as resting.
      if (t.scrollTo[i] >= 0 && t.rest[i] < 0 && reel->getNumberOfRunningActions() == 0 &&
          reel->getPositionY() == machine.presentation().reelY) {
        t.rest[i] = at;
      }
      was[i] = reel->isScrolling();
    }
    const auto names = sounds.played();
    for (; heard < names.size(); ++heard) t.sounds.emplace_back(at, names[heard]);
    if (t.resultStep < 0 && !machine.spinning) t.resultStep = at;
    for (stage::Node* child : machine.animateLayer->getChildren()) {
      // A display stays on the layer for many frames; remembering its pointer counts it once, at
      // the frame it appeared.
      if (dynamic_cast<GameLine*>(child) && child != lastLine) {
        lastLine = child;
        t.lineShown.push_back(at);
      }
    }
  }
  return t;
}

class SpinTimeline : public MachineStage {
 protected:
  // Force the window before calling this, since the request is made here. The clock starts just
  // before the request, so all times count from the spin. `type` matters to extended machines
  // alone; a classic one gets an ordinary paid spin.
  ReelTimes spinAndFollow(SlotMachineBase& machine, double until, SpinType type = SpinType::Ordinary) {
    startClock();
    const SpinCode code =
        machine.presentation().classic() ? machine.spinClassic(2, false) : machine.spinExtended(2, type);
    EXPECT_EQ(code, SpinCode::Started);
    return follow(*this, machine, until, [this] { return now(); }, [this] { step(); }, *sounds);
  }
};

TEST_F(SpinTimeline, ClassicSpinningReelsStartStopAndReportOnTheirSchedule) {
  SlotMachineBase* machine = show("slotsaethra");
  machine->forceNextWindow(kClassicWinning);
  // Ten seconds leave room for three winning lines, shown at 3.9, 6.0 and 8.1. A window with a
  // fourth, due at 10.2, would need a longer run.
  const ReelTimes t = spinAndFollow(*machine, 10.0);

  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Reels start 0.1 s apart but stop 0.4 s apart, and each settles for 0.3 s after its stop.
    // Reel 4, for example, scrolls from 0.7 to 3.1 and rests at 3.4, which is 0.4 s before the
    // result step.
    EXPECT_AT(t.scrollFrom[static_cast<std::size_t>(i)], 0.1 * i + 0.3);
    EXPECT_AT(t.scrollTo[static_cast<std::size_t>(i)], 1.5 + 0.4 * i);
    EXPECT_AT(t.rest[static_cast<std::size_t>(i)], 1.8 + 0.4 * i);
  }
  ASSERT_EQ(t.sounds.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.sounds[static_cast<std::size_t>(i)].second, "sfx/reel_stop");
    // On a classic machine the stop sound falls on the end of scrolling, before the reel has
    // settled.
    EXPECT_AT(t.sounds[static_cast<std::size_t>(i)].first, 1.5 + 0.4 * i);
  }
  EXPECT_AT(t.resultStep, 3.8);
  EXPECT_LE(t.mostItems, SlotReel::kMaxItems);
  EXPECT_TRUE(itemsShowWindow(*machine));

  // Events: the result step at 3.8, the over event a second later.
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"onWin", "onUpdatMultiple", "onSpinOver"}));
  EXPECT_AT(recorder.first("onWin")->t, 3.8);
  EXPECT_EQ(recorder.first("onWin")->amount, machine->result.accumulatedWin);
  EXPECT_GT(machine->result.accumulatedWin, 0);
  EXPECT_FLOAT_EQ(recorder.first("onWin")->delay, 0.0f);
  EXPECT_EQ(recorder.first("onUpdatMultiple")->count, 1);
  EXPECT_AT(recorder.first("onSpinOver")->t, 4.8);

  // The line display: the first winning line at 3.9, then one every 2.1 s.
  int winning = 0;
  for (const auto& o : machine->result.outcomes) winning += o.won ? 1 : 0;
  ASSERT_GE(winning, 1);
  // One display per winning outcome: a line shown twice within the run would fail here as well as
  // a missing one.
  ASSERT_EQ(t.lineShown.size(), static_cast<std::size_t>(winning));
  for (std::size_t k = 0; k < t.lineShown.size(); ++k) EXPECT_AT(t.lineShown[k], 3.9 + 2.1 * static_cast<double>(k));
}

TEST_F(SpinTimeline, ExtendedReelsSlideInAndSoundAfterTheSlide) {
  SlotMachineBase* machine = show("slots1");
  machine->forceNextWindow(kClassicLosing);
  const ReelTimes t = spinAndFollow(*machine, 6.0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_AT(t.scrollFrom[static_cast<std::size_t>(i)], 0.1 * i + 0.3);
    EXPECT_AT(t.scrollTo[static_cast<std::size_t>(i)], 1.5 + 0.4 * i);
    EXPECT_AT(t.rest[static_cast<std::size_t>(i)], 1.8 + 0.4 * i);
  }
  ASSERT_EQ(t.sounds.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.sounds[static_cast<std::size_t>(i)].second, "wm/sfx/stop1");
    // The reels keep the classic schedule, but the sound comes 0.3 s later, at rest: reel 0 sounds
    // at 1.8 and not at 1.5.
    EXPECT_AT(t.sounds[static_cast<std::size_t>(i)].first, 1.8 + 0.4 * i);
  }
  EXPECT_AT(t.resultStep, 3.8);
  EXPECT_LE(t.mostItems, SlotReel::kMaxItems);
  EXPECT_TRUE(itemsShowWindow(*machine));
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"onWin", "onUpdatMultiple", "onSpinOver"}));
  // With no win and no feature just the base wait of 0.5 s is left, so the over event comes at 4.3
  // where a classic spin has it at 4.8.
  EXPECT_AT(recorder.first("onSpinOver")->t, 3.8 + 0.5);
}

// The over event of an extended spin waits for the sum of the delays that apply.
TEST_F(SpinTimeline, ExtendedOverEventWaitsForTheDelaysThatApply) {
  struct Case {
    const char* what;
    int scatter, bonus, exp;
    int64_t win;
    // The expected sum of the delays without the base 0.5 s: 2.0 for free spins, 1.5 for a bonus,
    // 1.0 for experience and 1.5 for a win. All together make 6.0.
    float delay;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases{
      {"nothing", 0, 0, 0, 0, 0.0f, {"onWin", "onUpdatMultiple", "onSpinOver"}},
      {"free spins", 3, 0, 0, 0, 2.0f, {"onFreeSpin", "onWin", "onUpdatMultiple", "onSpinOver"}},
      {"bonus", 0, 1, 0, 0, 1.5f, {"onBonus", "onWin", "onUpdatMultiple", "onSpinOver"}},
      {"experience", 0, 0, 1, 0, 1.0f, {"onGetXP", "onWin", "onUpdatMultiple", "onSpinOver"}},
      {"a win", 0, 0, 0, 100, 1.5f, {"onWin", "onUpdatMultiple", "onSpinOver"}},
      {"all of them", 3, 1, 1, 100, 6.0f,
       {"onFreeSpin", "onBonus", "onGetXP", "onWin", "onUpdatMultiple", "onSpinOver"}},
  };
  // One experience symbol (10) at row 1, column 2; one bonus symbol (13) at row 3, column 4.
  const Rows window{{{3, 8, 3, 8, 3}, {5, 6, 10, 6, 5}, {6, 5, 6, 5, 6}, {7, 2, 7, 2, 13}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.events.clear();
    SlotMachineBase* machine = show("slots1");
    machine->forceNextWindow(window);
    // The counts set here decide which events come, and the window supplies their cells. The same
    // window with both symbols on it serves every case, and the first one gets neither onBonus nor
    // onGetXP because its counts are 0. Setting totalWin keeps chance line wins out of the delays.
    machine->setEvaluationHook([&c](slotmath::SpinResult& r) {
      r.scatter = c.scatter;
      r.bonus = c.bonus;
      r.exp = c.exp;
      r.totalWin = c.win;
      for (auto& o : r.outcomes) o.won = false;
    });
    startClock();
    ASSERT_EQ(machine->spinExtended(1, SpinType::Ordinary), SpinCode::Started);
    runUntil(3.8 + c.delay + 1.0);
    EXPECT_EQ(recorder.names(), c.events);
    ASSERT_NE(recorder.first("onWin"), nullptr);
    // onWin carries the delays of the features before it but not the 1.5 s of the win itself. With
    // all of them it is 6.0 - 1.5 = 4.5, while the over event still waits the full 6.0 + 0.5.
    EXPECT_FLOAT_EQ(recorder.first("onWin")->delay, c.delay - (c.win != 0 ? 1.5f : 0.0f));
    ASSERT_NE(recorder.first("onSpinOver"), nullptr);
    EXPECT_AT(recorder.first("onSpinOver")->t, 3.8 + c.delay + 0.5);
    if (c.bonus) {
      EXPECT_EQ(recorder.first("onBonus")->cells, (std::vector<slotmath::SlotCell>{{3, 4}}));
    }
    if (c.exp) {
      const Event* xp = recorder.first("onGetXP");
      // The flight ends at a fixed point of the screen; its start depends on the cell that holds
      // the symbol, here (479.5, 400).
      EXPECT_EQ(xp->to, (stage::Vec2{308.5f, 590.5f}));
      // Column 2 starts at x 142 + 272; the cell of row 1 is slot 2 (centre y 56 + 224) above the reel at 120.
      EXPECT_NEAR(xp->from.x, 414 + 65.5, 0.01);
      EXPECT_NEAR(xp->from.y, 120 + 280, 0.01);
    }
    stage::Director::shared().reset();
  }
}

TEST_F(SpinTimeline, ExtendedSpinTypesEndWithTheirOwnOverEvent) {
  const std::vector<std::pair<SpinType, std::string>> types{
      {SpinType::Ordinary, "onSpinOver"}, {SpinType::Auto, "onAutoSpinOver"}, {SpinType::Free, "onFreeSpinOver"}};
  for (const auto& [type, over] : types) {
    SCOPED_TRACE(over);
    recorder.events.clear();
    SlotMachineBase* machine = show("slots2");
    machine->forceNextWindow(kClassicLosing);
    startClock();
    ASSERT_EQ(machine->spinExtended(1, type), SpinCode::Started);
    // The losing window adds no delay, so the over event is due at 4.3.
    runUntil(4.5);
    ASSERT_FALSE(recorder.events.empty());
    // The over event must close the list, whichever type was asked for.
    EXPECT_EQ(recorder.events.back().name, over);
    // A free spin leaves the multiple alone, as on the classic machines.
    EXPECT_EQ(recorder.first("onUpdatMultiple") != nullptr, type != SpinType::Free);
    stage::Director::shared().reset();
  }
}

TEST_F(SpinTimeline, FallingSymbolsDropInAndTheFirstEvaluationShowsAt1Point7) {
  SlotMachineBase* machine = show("slotshera");
  machine->forceNextWindow(kClassicLosing);
  startClock();
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  std::array<double, 5> firstFall{-1, -1, -1, -1, -1};
  std::array<float, 5> startY{};
  for (std::size_t i = 0; i < 5; ++i) startY[i] = machine->reels[i]->getItem(0)->getPositionY();
  std::vector<std::pair<double, std::string>> heard;
  std::size_t n = 0;
  std::array<SlotItem*, 5> oldBottom{};
  for (std::size_t i = 0; i < 5; ++i) oldBottom[i] = nullptr;
  // The old bottom items are out of inQueue at once; follow the new bottom item of each reel.
  while (now() < 3.0) {
    step();
    for (std::size_t i = 0; i < 5; ++i) {
      const SlotItem* bottom = machine->reels[i]->getItem(0);
      // The new bottom item waits above the window with its actions already running, so running
      // actions alone do not mean that it falls. It counts as falling once it is more than one
      // unit below the height of slot 4.
      if (firstFall[i] < 0 && bottom && bottom->getNumberOfRunningActions() > 0 &&
          bottom->getPositionY() < machine->presentation().slotPosition(4).y - 1) {
        firstFall[i] = now();
      }
    }
    const auto names = played();
    for (; n < names.size(); ++n) heard.emplace_back(now(), names[n]);
    if (recorder.first("onWin") == nullptr && !machine->spinning) {
      EXPECT_AT(now(), 1.7);
    }
  }
  // New item j of reel i starts to jump at 0.1 (i + 1) + 0.38 + 0.02 j.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_AT(firstFall[i], 0.1 * static_cast<double>(i + 1) + 0.38 + kFrame);
  ASSERT_EQ(heard.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(heard[i].second, "sfx/icon_drop");
    // One sound per reel, 0.28 s after its bottom item starts to fall: 0.76 for reel 0 and 1.16
    // for reel 4.
    EXPECT_AT(heard[i].first, 0.1 * static_cast<double>(i + 1) + 0.66);
  }
  // A cascade machine sends onUpdatMultiple for winning steps, so a spin that loses at once has
  // none.
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"onWin", "onSpinOver"}));
  EXPECT_AT(recorder.first("onWin")->t, 1.7);
  EXPECT_AT(recorder.first("onSpinOver")->t, 2.7);
  EXPECT_TRUE(itemsShowWindow(*machine));
  for (const SlotReel* reel : machine->reels) {
    EXPECT_EQ(reel->inQueue.size(), 4u);
    // The four items must end exactly on the cell centres, from the bottom up 64, 192, 320 and
    // 448.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(reel->getItem(k)->getPositionY(), 64 + 128.0f * static_cast<float>(k));
  }
}

// A winning cascade step: outcome 0 wins `win` on its first three cells.
void makeStepWin(slotmath::SpinResult& r, int64_t win) {
  // Wipes what the real evaluation found, so the outcome built below is the only one that can win
  // or clear cells.
  for (auto& o : r.outcomes) {
    o.won = false;
    o.win = 0;
  }
  r.totalWin = win;
  // With a win of 0 the step stays a losing one, which is what ends a chain.
  if (win == 0) return;
  auto& o = r.outcomes.front();
  o.won = true;
  o.win = win;
  // One flag per reel. The lit cells are the ones the cascade removes and refills, so a winning
  // step needs them as well as the amount.
  o.looks.lit = {1, 1, 1, 0, 0};
}

TEST_F(SpinTimeline, CascadeChainPaysEachStepTimesItsPlaceAndEndsAfterTheFirstLosingStep) {
  struct Case {
    const char* machine;
    std::vector<int64_t> credited;  // each winning step's win
  };
  // slotshera multiplies a step by its place in the chain, so three wins of 100 pay 100, 200 and
  // 300. The other two pay each step as it is.
  const std::vector<Case> cases{{"slotshera", {100, 200, 300}}, {"slotszeus", {100, 100, 100}}, {"slots5", {100, 100, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    recorder.events.clear();
    SlotMachineBase* machine = show(c.machine);
    machine->forceNextWindow(kClassicLosing);
    account().boosterMultiple = 2;
    int evaluation = 0;
    // Evaluations 0, 1 and 2 win and the fourth loses. The counter lives outside the hook because
    // one spin calls it once per step.
    machine->setEvaluationHook([&evaluation](slotmath::SpinResult& r) { makeStepWin(r, evaluation++ < 3 ? 100 : 0); });
    const int64_t before = account().getChips();
    startClock();
    ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
    // After every refill, once the items have settled, they show the evaluated window.
    for (int s = 1; s <= 3; ++s) {
      // The moment just before the next evaluation, for instance 3.55 for the one due at 3.6. The
      // 0.05 s must stay above the two frames by which a step may come early, or the check would
      // see the following step.
      runUntil(1.7 + 1.9 * s - 0.05);
      EXPECT_TRUE(itemsShowWindow(*machine)) << "after step " << s;
      for (const SlotReel* reel : machine->reels) EXPECT_EQ(reel->inQueue.size(), 4u);
    }
    runUntil(10.0);
    std::vector<std::string> expected;
    for (int s = 0; s < 3; ++s) expected.insert(expected.end(), {"onEachWin", "onUpdatMultiple"});
    expected.insert(expected.end(), {"onWin", "onSpinOver"});
    EXPECT_EQ(recorder.names(), expected);
    const auto each = recorder.all("onEachWin");
    const auto multiples = recorder.all("onUpdatMultiple");
    int64_t total = 0;
    for (std::size_t s = 0; s < 3 && s < each.size(); ++s) {
      // The booster multiple of 2 comes on top of the place: slotshera credits 200, 400 and 600.
      EXPECT_EQ(each[s].amount, c.credited[s] * 2);
      EXPECT_AT(each[s].t, 1.7 + 1.9 * static_cast<double>(s));
      // The count follows the place in the chain even on machines whose pay does not grow with it.
      EXPECT_EQ(multiples[s].count, static_cast<int>(s) + 1);
      total += c.credited[s];
    }
    ASSERT_NE(recorder.first("onWin"), nullptr);
    // The closing onWin reports the sum of the chain, 1200 for slotshera, and not one more
    // payment: the balance below rises by that sum once. It comes with the losing evaluation at
    // 1.7 + 5.7 = 7.4.
    EXPECT_EQ(recorder.first("onWin")->amount, total * 2);
    EXPECT_AT(recorder.first("onWin")->t, 1.7 + 1.9 * 3);
    EXPECT_AT(recorder.first("onSpinOver")->t, 1.7 + 1.9 * 3 + 1.0);
    EXPECT_EQ(account().getChips(), before - 50 + total * 2);
    // Winning steps are counted, so the losing fourth evaluation does not add to the three.
    EXPECT_EQ(machine->result.accumulatedSpins, 3);
    account().boosterMultiple = 1;
    stage::Director::shared().reset();
  }
}

TEST_F(SpinTimeline, SixthAndLaterCascadeStepsAreMultipliedByFive) {
  SlotMachineBase* machine = show("slotshera");
  machine->forceNextWindow(kClassicLosing);
  int evaluation = 0;
  // Seven wins of 10 reach two steps past the fifth, where the multiplier stops growing.
  machine->setEvaluationHook([&evaluation](slotmath::SpinResult& r) { makeStepWin(r, evaluation++ < 7 ? 10 : 0); });
  startClock();
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  // The losing eighth evaluation is due at 15.0 and the over event at 16.0; the run ends at 16.5.
  runUntil(1.7 + 1.9 * 7 + 1.5);
  std::vector<int64_t> each;
  for (const Event& e : recorder.all("onEachWin")) each.push_back(e.amount);
  EXPECT_EQ(each, (std::vector<int64_t>{10, 20, 30, 40, 50, 50, 50}));
  ASSERT_NE(recorder.first("onWin"), nullptr);
  // 10 + 20 + 30 + 40 + 50 + 50 + 50 = 250.
  EXPECT_EQ(recorder.first("onWin")->amount, 250);
  ASSERT_NE(recorder.first("onSpinOver"), nullptr);
}

TEST_F(SpinTimeline, FireSpinCoversTheReelsAndPaysWithoutCharging) {
  SlotMachineBase* machine = show("slots1");
  // Starting from zero makes the final balance the win itself: a stake taken anywhere would show
  // in it.
  account().info.chips = 0;
  const int64_t xp = account().getXp();
  startClock();
  ASSERT_EQ(machine->spinExtended(3, SpinType::Fire), SpinCode::Started);
  std::array<double, 5> fireIn{-1, -1, -1, -1, -1}, fireOut{-1, -1, -1, -1, -1};
  while (now() < 8.0) {
    step();
    for (std::size_t i = 0; i < 5; ++i) {
      // The cover is a child of the reel's batch node, known by its tag, so its presence in a
      // frame gives both moments. The end counts only after a start, since before it the tag is
      // missing too.
      const bool on = machine->reels[i]->batchNode->getChildByTag(SlotReel::kFireTag) != nullptr;
      if (on && fireIn[i] < 0) fireIn[i] = now();
      if (!on && fireIn[i] >= 0 && fireOut[i] < 0) fireOut[i] = now();
      EXPECT_FALSE(machine->reels[i]->isScrolling());
    }
  }
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_AT(fireIn[i], 0.3 * static_cast<double>(i) + kFrame);
    // The covers leave in the order they came, 0.3 s apart. The last is gone at about 7.5, inside
    // the 8 seconds followed.
    EXPECT_AT(fireOut[i], 6.0 + 0.3 * static_cast<double>(i) + 0.3 + kFrame);
  }
  // The whole window is filled with symbol 14, though no reel has scrolled.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 5; ++c) EXPECT_EQ(machine->result.at(r, c), 14);
  }
  EXPECT_EQ(machine->result.totalWin, 2500 * 3);
  // 2500 times the line bet of 3 is 7500, and the balance equals it because nothing was charged.
  EXPECT_EQ(account().getChips(), 2500 * 3);
  EXPECT_EQ(account().getXp(), xp);
  const Event* win = recorder.first("onWin");
  ASSERT_NE(win, nullptr);
  EXPECT_AT(win->t, 3.0);
  EXPECT_EQ(win->amount, 2500 * 3);
  ASSERT_NE(recorder.first("onFireSpinOver"), nullptr);
  // The wait is that of an extended win, 1.5 + 0.5 s after the result at 3.0. The over event at
  // 5.0 therefore comes while the covers are still on the reels, as they start to leave at 6.0.
  EXPECT_AT(recorder.first("onFireSpinOver")->t, 3.0 + 1.5 + 0.5);
}


// The controller's cascade and the chain rule, draw for draw: the refills of real HERA spins (their
// draws isolated on a generator of their own) are the windows the rule makes from the same
// generator, and both have taken the same number of draws at the end.
TEST_F(SpinTimeline, CascadeRefillsAreTheRulesRefillsDrawForDraw) {
  SlotMachineBase* machine = show("slotshera");
  account().info.chips = 1000000;
  // Two generators with the same seed: the machine draws its refills from one and the rule below
  // from the other. Nothing else may draw from either, or the two sequences would part.
  Random refill(77);
  Random rule(77);
  machine->setRefillRandom(&refill);
  struct Evaluation {
    // Indexed by reel, then row, the form refillCascade takes; the result is read by row, then
    // reel, so the hook turns it round.
    std::array<std::array<int, 4>, 5> columns{};
    rules::ClearedCells cleared{};
    bool won = false;
  };
  std::vector<Evaluation> evaluations;
  // This hook reads the result and changes nothing, so wins and cleared cells are those of the
  // real evaluation.
  machine->setEvaluationHook([&evaluations](slotmath::SpinResult& r) {
    Evaluation e;
    for (int c = 0; c < 5; ++c) {
      for (int row = 0; row < 4; ++row) e.columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(row)] = r.at(row, c);
    }
    e.cleared = rules::clearedBy(r.outcomes);
    e.won = r.totalWin != 0;
    evaluations.push_back(e);
  });
  // Fixes the draws that do not come from the refill generator, so a run can be repeated.
  Random::seedProcess(5);
  int steps = 0;
  // Real windows win by chance, so spins go on until eight refills have been compared, with 60 as
  // the limit. The count is tested between spins, so a chain once begun is compared to its end and
  // both generators stay level.
  for (int spin = 0; spin < 60 && steps < 8; ++spin) {
    evaluations.clear();
    ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
    // The limit on frames turns a chain that does not end into a failure instead of an endless
    // loop.
    for (int frame = 0; frame < 60 * 120 && machine->spinning != 0; ++frame) step();
    ASSERT_FALSE(machine->spinning);
    step(70);
    // Each evaluation is paired with the one after it: a chain of three gives two refills to
    // compare. Writing k + 1 on the left keeps an empty list from wrapping the unsigned size.
    for (std::size_t k = 0; k + 1 < evaluations.size(); ++k) {
      ASSERT_TRUE(evaluations[k].won);
      auto columns = evaluations[k].columns;
      // Works in place on a copy of the earlier window, drawing each new symbol from the machine's
      // own reel strips but with the rule's generator.
      rules::refillCascade(columns, evaluations[k].cleared,
                           [&](int c) { return machine->logic->reels[static_cast<std::size_t>(c)].genOneSymbol(rule).id; });
      EXPECT_EQ(columns, evaluations[k + 1].columns) << "spin " << spin << ", step " << k + 1;
      ++steps;
    }
    ASSERT_FALSE(evaluations.empty());
    // A chain ends with a losing evaluation; a winning last one would mean that a refill was left
    // out.
    EXPECT_FALSE(evaluations.back().won);
  }
  // Without this the test could pass with no cascade seen at all.
  EXPECT_GE(steps, 8);
  // Equal windows alone would not reveal a draw taken and thrown away; equal generator states do.
  EXPECT_EQ(rule.generator().state, refill.generator().state);
}

}  // namespace
}  // namespace velmora::present::test
