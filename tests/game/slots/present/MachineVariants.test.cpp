// What the eleven machines vary: stop sounds, start and stop motions, the bonus and puzzle forms,
// tall extended symbols and the initial fill, the diagnostics of slotsares; and, for every machine,
// that the items after each stop are the evaluated window with never more items than allowed.
#include <set>
#include <string>

#include "engine/render/BitmapFontLabel.hpp"
#include "tests/game/slots/present/PresentTestSupport.hpp"
#include "tests/game/slots/SlotTestSupport.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::present::test {
namespace {

using Rows = SlotMachineBase::WindowRows;
// The even columns hold 3, 5 and 6 and the odd ones 1 and 4, so no two neighbouring columns share
// a symbol and no line can begin with a pair.
constexpr Rows kLosing{{{3, 1, 3, 1, 3}, {5, 4, 5, 4, 5}, {6, 1, 6, 1, 6}, {3, 4, 3, 4, 3}}};

using Variants = MachineStage;

// Run for every machine of the registry.
class VariantOf : public MachineStage, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryMachine, VariantOf, testing::ValuesIn(testsupport::everyMachine()), testsupport::machineName);

// The first spin shows a known losing window, so its event times can be fixed. The second is drawn
// and may win or cascade, so only its items and its end are checked.
TEST_P(VariantOf, KeepsItsStylesTimelineAndStopsOnTheEvaluatedWindow) {
  const std::string& name = GetParam();
  SlotMachineBase* machine = show(name);
  const bool falling = machine->presentation().style == Style::FallingSymbol;
  // A resting reel holds the four visible items, plus one waiting above the window unless the
  // machine is a falling one.
  for (SlotReel* reel : machine->reels) EXPECT_EQ(reel->inQueue.size(), falling ? 4u : 5u);
  const Style style = machine->presentation().style;
  for (int spin = 0; spin < 2; ++spin) {
    recorder.events.clear();
    if (spin == 0) machine->forceNextWindow(kLosing);  // then a drawn one
    startClock();
    const SpinCode code = machine->presentation().classic() ? machine->spinClassic(1, false)
                                                            : machine->spinExtended(1, SpinType::Ordinary);
    ASSERT_EQ(code, SpinCode::Started);
    std::size_t most = 0;
    // Through the stops (falling machines: the first evaluation).
    while (now() < (falling ? 1.65 : 3.75)) {
      step();
      // Taking the highest count over all steps catches a reel that overfills while scrolling and
      // is back to normal at rest.
      for (SlotReel* reel : machine->reels) most = std::max(most, reel->inQueue.size());
    }
    EXPECT_LE(most, falling ? 4u : SlotReel::kMaxItems);
    EXPECT_TRUE(itemsShowWindow(*machine)) << "spin " << spin;
    if (!falling) {
      for (SlotReel* reel : machine->reels) {
        ASSERT_EQ(reel->inQueue.size(), 5u);
        EXPECT_EQ(reel->getItem(4)->slot, -1);  // the fifth waits above
        EXPECT_NEAR(reel->getItem(4)->getPositionY(), machine->presentation().slotPosition(4).y, 0.01);
      }
    }
    // Let the spin (and any cascade) finish.
    for (int guard = 0; guard < 60 * 60 && machine->spinning; ++guard) step();
    step(70);
    ASSERT_FALSE(machine->spinning);
    if (spin == 0) {
      // The timeline of the machine's style.
      const double result = style == Style::FallingSymbol ? 1.7 : 3.8;
      // Over times by style: falling 2.7, extended 4.3, and 4.8 for the remaining one.
      const double over = style == Style::FallingSymbol ? 2.7 : style == Style::Extended ? 4.3 : 4.8;
      ASSERT_NE(recorder.first("onWin"), nullptr);
      EXPECT_AT(recorder.first("onWin")->t, result);
      ASSERT_NE(recorder.first("onSpinOver"), nullptr);
      EXPECT_AT(recorder.first("onSpinOver")->t, over);
    }
  }
  stage::Director::shared().reset();
}

// A reel showing the scatter plays the scatter sound in place of its stop sound. The columns vary
// between cases, so a sound tied to a fixed reel would fail.
TEST_F(Variants, StopSoundsFollowTheMachineAndTheScatterColumn) {
  struct Case {
    const char* machine;
    int scatterColumn;  // the column given the scatter symbol in row 2
    int scatter;
    std::string stop, scatterSound;
  };
  const std::vector<Case> cases{{"slotsaethra", 1, 14, "sfx/reel_stop", "sfx/scatter"},
                                {"slotsares", 2, 11, "sfx/reel_stop", "sfx/scatter"},
                                {"slots6", 0, 11, "sfx/reel_stop6", "sfx/scatter"},
                                {"slots7", 4, 12, "sfx/reel_stop", "sfx/scatter"},
                                {"slots1", 3, 12, "wm/sfx/stop1", "wm/sfx/scatter"},
                                {"slots2", 1, 12, "wm/sfx/stop2", "wm/sfx/scatter"},
                                {"slots3", 2, 11, "wm/sfx/stop1", "wm/sfx/scatter"},
                                {"slots4", 0, 11, "wm/sfx/stop1", "wm/sfx/scatter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    SlotMachineBase* machine = show(c.machine);
    Rows rows = kLosing;
    rows[2][static_cast<std::size_t>(c.scatterColumn)] = c.scatter;
    machine->forceNextWindow(rows);
    // Cleared after the machine is shown, so that the list holds nothing but the sounds of this
    // spin.
    sounds->clear();
    startClock();
    ASSERT_EQ(machine->presentation().classic() ? machine->spinClassic(1, false)
                                                : machine->spinExtended(1, SpinType::Ordinary),
              SpinCode::Started);
    // Ends after the last stop but just before the result at 3.8, so sounds of the win step stay
    // out of the list.
    runUntil(3.7);
    // One sound per reel, in stopping order. For slots6 with column 0 this is the scatter sound
    // followed by four times sfx/reel_stop6.
    std::vector<std::string> expected(5, c.stop);
    expected[static_cast<std::size_t>(c.scatterColumn)] = c.scatterSound;
    EXPECT_EQ(played(), expected);
    stage::Director::shared().reset();
  }
}

// Heights are those of the whole reel node. slotsaethra dips from 68 to -12 before it scrolls,
// while slots6 never goes below 68 and rises to 98, so the two start in opposite directions.
TEST_F(Variants, ReelsStartAndStopWithTheirMachinesMotions) {
  struct Case {
    const char* machine;
    float lowestWhileStarting;  // reel 0's lowest y during its start motion
    float highestWhileScrolling;
    // The last height is where the reel comes to rest, and repeated samples at one height count
    // once.
    std::vector<float> stopPath;  // the heights reel 0 passes through after its stop
  };
  const std::vector<Case> cases{{"slotsaethra", -12, 68, {0, 68}},
                                {"slotsares", -12, 68, {28, 48, 68}},
                                {"slots6", 68, 98, {0, 68}},
                                {"slots3", 120, 150, {80, 100, 120}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    SlotMachineBase* machine = show(c.machine);
    machine->forceNextWindow(kLosing);
    SlotReel* reel = machine->reels[0];
    startClock();
    ASSERT_EQ(machine->presentation().classic() ? machine->spinClassic(1, false)
                                                : machine->spinExtended(1, SpinType::Ordinary),
              SpinCode::Started);
    // Both extremes begin at the resting height, so a reel that never dips reports that height as
    // its lowest.
    float lowest = reel->getPositionY(), highest = reel->getPositionY();
    // Measures up to 1.45 only, which keeps the stop motion sampled below out of the extremes.
    while (now() < 1.45) {
      step();
      lowest = std::min(lowest, reel->getPositionY());
      highest = std::max(highest, reel->getPositionY());
    }
    EXPECT_NEAR(lowest, c.lowestWhileStarting, 0.01);
    EXPECT_NEAR(highest, c.highestWhileScrolling, 0.01);
    // After the stop, the reel reaches each listed height 0.1 s (the last classic one 0.2 s) apart.
    std::vector<float> reached;
    // Recording waits for the first height of the path. Otherwise a later height passed on the way
    // there would be listed too early.
    bool started = false;
    while (now() < 1.9) {
      step();
      const float y = reel->getPositionY();
      if (std::abs(y - c.stopPath.front()) < 0.01f) started = true;
      if (!started) continue;
      for (float h : c.stopPath) {
        // A height is added only when it differs from the last one added, so a reel at rest gives
        // one entry, while a return to an earlier height would show.
        if (std::abs(y - h) < 0.01f && (reached.empty() || reached.back() != h)) reached.push_back(h);
      }
    }
    EXPECT_EQ(reached, c.stopPath);
    stage::Director::shared().reset();
  }
}

TEST_F(Variants, BonusAndPuzzleStepsTakeTheMachinesForm) {
  // cells tells whether onBonus arrives with a cell list, and cellCount how long that list is.
  // These are separate because slots2 sends a list that is empty.
  struct Case {
    const char* machine;
    Rows rows;
    int bonus, puzzle;
    std::vector<std::string> events;
    bool cells;
    std::size_t cellCount;
    stage::Vec2 puzzleFrom;
    float delay;
  };
  // slotsares: two puzzle symbols (12), the first found at column 1, row 3 (item 0).
  const Rows ares{{{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {5, 6, 5, 6, 12}, {2, 12, 2, 1, 2}}};
  // slots6: a bonus counter; slots2: bonus symbols 13 but an empty cell list.
  const Rows plain{{{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {5, 6, 5, 6, 5}, {2, 1, 2, 1, 2}}};
  // The 13 in the window must not appear in the cell list of slots2, whose expected length is 0.
  Rows slots2 = plain;
  slots2[0][0] = 13;
  // slots3: the puzzle symbol 13 at column 2, row 0; bonus 12 at column 4, row 1.
  Rows slots3 = plain;
  slots3[0][2] = 13;
  // This 12 is the one cell expected with the bonus of slots3.
  slots3[1][4] = 12;
  const std::vector<Case> cases{
      {"slotsares", ares, 0, 1, {"onGetPuzzle", "onWin", "onUpdatMultiple", "onSpinOver"}, false, 0,
       {133 + 139 + 65.5f, 68 + 64}, 0},
      {"slots6", plain, 1, 0, {"onBonus", "onWin", "onUpdatMultiple", "onSpinOver"}, false, 0, {}, 0},
      {"slots2", slots2, 1, 0, {"onBonus", "onWin", "onUpdatMultiple", "onSpinOver"}, true, 0, {}, 0},
      {"slots3", slots3, 1, 1, {"onGetPuzzle", "onBonus", "onWin", "onUpdatMultiple", "onSpinOver"}, true, 1,
       {142 + 272 + 65.5f, 120 + 56 + 336}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    recorder.events.clear();
    SlotMachineBase* machine = show(c.machine);
    machine->forceNextWindow(c.rows);
    // The hook sets the counters directly, so the steps that run depend on the case and not on
    // what the window would score. The cells and the puzzle's position are still looked up in the
    // window.
    machine->setEvaluationHook([&c](slotmath::SpinResult& r) {
      r.bonus = c.bonus;
      r.puzzle = c.puzzle;
      // Experience, scatters and wins are cleared so that no other step adds events to the exact
      // list compared below.
      r.exp = 0;
      r.scatter = 0;
      r.totalWin = 0;
      for (auto& o : r.outcomes) o.won = false;
    });
    startClock();
    ASSERT_EQ(machine->presentation().classic() ? machine->spinClassic(1, false)
                                                : machine->spinExtended(1, SpinType::Ordinary),
              SpinCode::Started);
    // Runs well past the end of an ordinary spin, since the puzzle and bonus steps come before
    // onWin and may hold it back.
    runUntil(9.0);
    EXPECT_EQ(recorder.names(), c.events);
    if (const Event* bonus = recorder.first("onBonus")) {
      EXPECT_EQ(bonus->withCells, c.cells);
      EXPECT_EQ(bonus->cells.size(), c.cellCount);
    }
    if (const Event* puzzle = recorder.all("onGetPuzzle").size() == 1 ? recorder.first("onGetPuzzle") : nullptr) {
      // For slotsares the expected x is 133 + 139 + 65.5 = 337.5, in column 1. The other 12, in
      // column 4, stands one row higher, so a search going row by row from the top would start
      // from the wrong cell.
      EXPECT_NEAR(puzzle->from.x, c.puzzleFrom.x, 0.01);
      EXPECT_NEAR(puzzle->from.y, c.puzzleFrom.y, 0.01);
      EXPECT_EQ(puzzle->to, (stage::Vec2{65.5f, 326}));
    } else {
      // Reached when there was not exactly one puzzle event, which is right only for a case that
      // awards no puzzle.
      EXPECT_EQ(c.puzzle, 0);
    }
    // slots3, the case with both a puzzle and a bonus, announces its win with a delay of 3; the
    // others pass 0.
    EXPECT_FLOAT_EQ(recorder.first("onWin")->delay, c.delay);
    stage::Director::shared().reset();
  }
}

// The operations of each observer form, as a machine may send them.
template <class Form>
std::set<std::string> operationsOf();
// The general template has no body, so an observer type that is none of the four specialised here
// does not link.
template <>
std::set<std::string> operationsOf<ClassicReelObserver>() {
  return {"onSpinOver", "onGetDiamond",         "onGetXP",   "onGetPuzzle",     "onBonus(cells)", "onFreeSpin",
          "onGetChest", "onWin(amount, delay)", "onEachWin", "onUpdatMultiple", "onFireSpin"};
}
// Both bonus forms are allowed here, the one with cells and the one without.
template <>
std::set<std::string> operationsOf<ClassicReelObserver2>() {
  std::set<std::string> ops = operationsOf<ClassicReelObserver>();
  ops.insert("onBonus()");
  return ops;
}
// This form has no onFireSpin, and its onWin and onBonus carry neither a delay nor cells.
template <>
std::set<std::string> operationsOf<FallingSymbolObserver>() {
  return {"onSpinOver", "onGetDiamond", "onGetXP",       "onGetPuzzle", "onBonus()",
          "onFreeSpin", "onGetChest",   "onWin(amount)", "onEachWin",   "onUpdatMultiple"};
}
// Adds onFive and separate end events for free, auto and fire spins to the operations of the
// classic form.
template <>
std::set<std::string> operationsOf<velmora::SlotMachineObserver>() {
  return {"onFive",    "onSpinOver",      "onFreeSpinOver", "onAutoSpinOver", "onFireSpinOver", "onGetDiamond",
          "onGetXP",   "onGetPuzzle",     "onBonus(cells)", "onFreeSpin",     "onGetChest",     "onWin(amount, delay)",
          "onEachWin", "onUpdatMultiple", "onFireSpin"};
}

// An event as the operation it arrived through.
std::string operationOf(const Event& e) {
  if (e.name == "onWin") return e.withDelay ? "onWin(amount, delay)" : "onWin(amount)";
  if (e.name == "onBonus") return e.withCells ? "onBonus(cells)" : "onBonus()";
  return e.name;
}

// Provokes as many result steps as possible on each machine and checks that what arrives is a
// subset of its form's operations. An operation that never arrives is not an error, apart from the
// few required at the end.
TEST_F(Variants, EveryMachineSendsOnlyTheOperationsOfItsNamespacesForm) {
  const std::vector<std::pair<std::string, std::set<std::string>>> machines{
      {"slotsaethra", operationsOf<slotsaethra::SlotMachineObserver>()},
      {"slotsares", operationsOf<slotsares::SlotMachineObserver>()},
      {"slots6", operationsOf<slots6::SlotMachineObserver>()},
      {"slots7", operationsOf<slots7::SlotMachineObserver>()},
      {"slotshera", operationsOf<slotshera::SlotMachineObserver>()},
      {"slotszeus", operationsOf<slotszeus::SlotMachineObserver>()},
      {"slots5", operationsOf<slots5::SlotMachineObserver>()},
      {"slots1", operationsOf<slots1::SlotMachineObserver>()},
      {"slots2", operationsOf<slots2::SlotMachineObserver>()},
      {"slots3", operationsOf<slots3::SlotMachineObserver>()},
      {"slots4", operationsOf<slots4::SlotMachineObserver>()},
  };
  // The first three columns alike (the classic fire check), the rest plain.
  const Rows fire{{{1, 1, 1, 2, 3}, {1, 1, 1, 4, 3}, {1, 1, 1, 2, 5}, {1, 1, 1, 4, 3}}};
  for (const auto& [name, operations] : machines) {
    SCOPED_TRACE(name);
    recorder.events.clear();
    SlotMachineBase* machine = show(name);
    machine->forceNextWindow(fire);
    // Every counter of the result step, after one winning cascade step on the falling machines.
    int evaluations = 0;
    machine->setEvaluationHook([&evaluations](slotmath::SpinResult& r) {
      // Only the first evaluation reports a win, so a cascade ends at the second. The counters are
      // set on each evaluation.
      const bool step = evaluations++ == 0;
      for (auto& o : r.outcomes) o.won = false;
      r.totalWin = step ? 40 : 0;
      r.scatter = 1;
      r.chest = 1;
      r.bonus = 1;
      r.puzzle = 1;
      r.fst = 1;
    });
    startClock();
    const bool classic = machine->presentation().classic();
    // Extended machines are started as an auto spin, which is why onAutoSpinOver is required of
    // them below.
    ASSERT_TRUE(spinStarted(classic ? machine->spinClassic(1, false) : machine->spinExtended(1, SpinType::Auto)));
    runUntil(12.0);
    std::set<std::string> received;
    for (const Event& e : recorder.events) received.insert(operationOf(e));
    for (const std::string& op : received) EXPECT_EQ(operations.count(op), 1u) << op;
    // The events every form has, in the form's own operation.
    EXPECT_EQ(received.count(operations.count("onWin(amount)") ? "onWin(amount)" : "onWin(amount, delay)"), 1u);
    // Shows that the spin ran to its end, so the subset check above was not made on a spin cut
    // short.
    EXPECT_EQ(received.count(classic ? "onSpinOver" : "onAutoSpinOver"), 1u);
    EXPECT_EQ(received.count("onFreeSpin"), 1u);
    EXPECT_EQ(received.count("onGetChest"), 1u);
    stage::Director::shared().reset();
  }
}

// The ids 2, 7 and 10 are the double nodes of slots4 in machineRules().
TEST_F(Variants, InitialFillNeverShowsTheTallSymbolsAndTallItemsStandOnTheirCell) {
  std::set<int> seen;
  for (int seed = 1; seed <= 12; ++seed) {
    // Reseeding the C library generator gives a different but repeatable fill for each round.
    srand48(seed);
    SlotMachineBase* machine = show("slots4");
    for (SlotReel* reel : machine->reels) {
      for (std::size_t k = 0; k < 4; ++k) seen.insert(reel->getItem(k)->symbol.id);
    }
    stage::Director::shared().reset();
  }
  EXPECT_EQ(seen.count(2) + seen.count(7) + seen.count(10), 0u);
  // Symbol 1 must have turned up, which guards against a fill that passes because the set is
  // empty.
  EXPECT_TRUE(seen.count(1));

  SlotMachineBase* machine = show("slots4");
  const Presentation& p = machine->presentation();
  SlotItem* tall = SlotItem::create(p, slotmath::Symbol{7, slotmath::SYMBOL_NORMAL});
  // Three different looks follow: 7 is raised on top with its own anchor, 8 just has a shifted
  // anchor, and 9 stays out of the batch and is scaled down.
  EXPECT_TRUE(tall->onTop);
  EXPECT_EQ(tall->getAnchorPoint(), (stage::Vec2{0.48f, 0.25f}));
  SlotItem* shifted = SlotItem::create(p, slotmath::Symbol{8, slotmath::SYMBOL_NORMAL});
  EXPECT_FALSE(shifted->onTop);
  EXPECT_EQ(shifted->getAnchorPoint(), (stage::Vec2{0.5f, 0.35f}));
  SlotItem* exp = SlotItem::create(p, slotmath::Symbol{9, slotmath::SYMBOL_NORMAL});
  EXPECT_FALSE(exp->inBatch);
  EXPECT_FLOAT_EQ(exp->getScale(), 0.9f);
}

TEST_F(Variants, DoubleNodeCellsAreHiddenAfterTheStop) {
  // slots1: the wild 11 is two cells tall; in column 2 rows 1..2 it stands on row 2.
  SlotMachineBase* machine = show("slots1");
  Rows rows = kLosing;
  // Forces the wild on row 2 alone. The result must nevertheless report it in rows 1 and 2,
  // because the symbol covers both.
  rows[2][2] = 11;
  machine->forceNextWindow(rows);
  startClock();
  ASSERT_EQ(machine->spinExtended(1, SpinType::Ordinary), SpinCode::Started);
  runUntil(3.75);
  EXPECT_EQ(machine->result.at(1, 2), 11);
  EXPECT_EQ(machine->result.at(2, 2), 11);
  SlotReel* reel = machine->reels[2];
  // Items count from the bottom and rows from the top, so row r is item 3 - r. Row 1 is item 2,
  // which is hidden, and row 2 is item 1, which carries the tall picture.
  EXPECT_FALSE(reel->getItem(3 - 1)->isVisible());  // the cell covered by the upper half
  EXPECT_TRUE(reel->getItem(3 - 2)->isVisible());
  EXPECT_TRUE(reel->getItem(3 - 2)->onTop);
  // The raised order draws the picture above its neighbours, into which its upper half reaches.
  EXPECT_EQ(reel->getItem(3 - 2)->getZOrder(), 100);
  // The items of rows 3 and 0 are outside the tall symbol and must stay visible.
  for (std::size_t k : {0u, 3u}) EXPECT_TRUE(reel->getItem(k)->isVisible());
}

// One line per reel is expected, with five items in the queue and none in the outgoing one, so the
// log describes the reels as they are at rest.
TEST_F(Variants, AresLogsItsReelQueuesWhenItStarts) {
  slottest::LogLines log;
  SlotMachineBase* machine = show("slotsares");
  machine->forceNextWindow(kLosing);
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  step(60);
  EXPECT_EQ(log.count("reel id:0,in queue size:5"), 1);
  EXPECT_EQ(log.count("reel id:4,out queue size:0"), 1);
  EXPECT_EQ(log.count("bath child node size:"), 5);
  EXPECT_EQ(log.count("self child node size:"), 5);
}

TEST_F(Variants, ExperienceItemsLabelTenTimesTheBonusAndRelabelInPlace) {
  SlotMachineBase* machine = show("slotsaethra");
  // Sets the bonus from a known bet before the item is created, as the label is read straight
  // after creation.
  account().setExpBonus(account().getBet(2));
  const Presentation& p = machine->presentation();
  SlotItem* item = SlotItem::create(p, slotmath::Symbol{12, slotmath::SYMBOL_NORMAL});
  auto* label = dynamic_cast<stage::BitmapFontLabel*>(item->getChildByTag(SlotItem::kExpLabelTag));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), std::to_string(account().getExpBonus() * 10));
  item->updateExp(7);
  item->updateExp(9);
  // Two updates must leave a single child. Adding a new label each time would stack the texts on
  // one another.
  EXPECT_EQ(item->getChildrenCount(), 1u);
  // The last update wins: 9 * 10 gives 90.
  EXPECT_EQ(dynamic_cast<stage::BitmapFontLabel*>(item->getChildByTag(SlotItem::kExpLabelTag))->getString(), "90");
}

TEST_F(Variants, ALongExperienceLabelShrinksToTheCellAndAShortOneKeepsItsSize) {
  SlotMachineBase* machine = show("slotsaethra");
  SlotItem* item = SlotItem::create(machine->presentation(), slotmath::Symbol{12, slotmath::SYMBOL_NORMAL});
  const float cell = item->getContentSize().width;
  ASSERT_GT(cell, 0);
  // The label shows ten times this number, 180000000, which is nine digits.
  item->updateExp(18000000);
  auto* wide = dynamic_cast<stage::BitmapFontLabel*>(item->getChildByTag(SlotItem::kExpLabelTag));
  ASSERT_NE(wide, nullptr);
  // Makes sure the unscaled text really is too wide, because otherwise the next check would hold
  // without any shrinking.
  ASSERT_GT(wide->getContentSize().width, cell);  // the count is wider than a cell
  EXPECT_LE(wide->getContentSize().width * wide->getScale(), cell + 0.01f);
  // The same item goes back to a short text, so a scale left over from the long one would be
  // noticed.
  item->updateExp(9);
  auto* narrow = dynamic_cast<stage::BitmapFontLabel*>(item->getChildByTag(SlotItem::kExpLabelTag));
  ASSERT_NE(narrow, nullptr);
  EXPECT_FLOAT_EQ(narrow->getScale(), 1.0f);
}

}  // namespace
}  // namespace velmora::present::test
