/*
 * Evaluates hand-set windows and compares wins, lit cells, counters and log lines with values
 * worked out from the pay tables. A test builds a machine, overwrites the cells in symbolReels,
 * and calls calcSpinResult, which spreads two-cell symbols on a working copy, rates each given
 * line and orders the outcomes by lit cells. Random strips therefore play no part in the expected
 * wins. The last test leaves the fixture and swaps the process-wide account and data center, which
 * it has to put back before it ends.
 */
#include "game/slots/common/SlotLogic.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "game/slots/registry/MachineRegistry.hpp"
#include "tests/game/slots/SlotTestSupport.hpp"

namespace velmora::slotmath {
namespace {

using slottest::LogLines;
using slottest::N;
using slottest::TestAccount;
using slottest::W;

// Owns the account whose address each machine receives. Machines are locals of the test bodies, so
// they are gone before this member is destroyed.
class SlotLogicTest : public ::testing::Test {
 protected:
  std::unique_ptr<SlotLogic> machine(const char* name) {
    Random build(1);
    auto logic = createMachine(name, &account.account, build);
    // A fatal ASSERT needs a function returning void, so this helper can only record the failure
    // and go on.
    EXPECT_NE(logic, nullptr) << name;
    return logic;
  }

  // Sets the window of the logic's cells: rows[r][c] is the cell of reel c in row r.
  static void setWindow(SlotLogic& logic, const std::array<std::array<Symbol, 5>, 4>& rows) {
    for (int c = 0; c < 5; ++c) {
      for (int r = 0; r < 4; ++r) {
        // The tests write windows row by row as seen on screen, while the logic stores them reel
        // by reel, so the indices swap here. Rows given as {} become default symbols.
        logic.symbolReels[static_cast<size_t>(c)].symbols[static_cast<size_t>(r)] = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      }
    }
  }

  // Evaluates over the listed lines of the logic only.
  static void evaluate(SlotLogic& logic, int bet, std::initializer_list<int> lineIds, SpinResult& result) {
    std::vector<LineData*> list;
    // These pointers refer to the elements of logic.lines, so that vector must not be resized
    // before the evaluation returns.
    for (int id : lineIds) list.push_back(&logic.lines[static_cast<size_t>(id)]);
    logic.calcSpinResult(bet, list.data(), static_cast<int>(list.size()), &result);
  }

  TestAccount account;
};

TEST_F(SlotLogicTest, PaysTheEightsThroughTheWildOnLineZeroAndNoOtherLine) {
  auto logic = machine("slotsaethra");
  // Reels 0 and 1 share a symbol only in row 0, so no other line starts with a pair.
  setWindow(*logic, {{{N(8), N(8), W(13), N(8), N(3)},
                      {N(3), N(4), N(10), N(5), N(6)},
                      {N(5), N(7), N(11), N(6), N(7)},
                      {N(6), N(9), N(3), N(7), N(9)}}});
  // Five different stops, so a result that mixed up the reels would show.
  for (int c = 0; c < 5; ++c) logic->symbolReels[static_cast<size_t>(c)].stop = 10 + c;
  SpinResult result;
  logic->calcSpinResult(7, logic->linePointers(), 50, &result);

  ASSERT_EQ(result.outcomes.size(), 50U);
  const Outcome& first = result.outcomes[0];
  EXPECT_TRUE(first.won);
  EXPECT_EQ(first.lineId, 0);
  EXPECT_EQ(first.win, 7 * 30);
  // The fifth cell stays dark because the run of 8s ends at the 3.
  EXPECT_EQ(first.looks.lit, (std::array<int32_t, 5>{1, 1, 1, 1, 0}));
  EXPECT_EQ(first.symbols[2], W(13));
  EXPECT_EQ(result.totalWin, 7 * 30);
  for (size_t i = 1; i < result.outcomes.size(); ++i) {
    EXPECT_FALSE(result.outcomes[i].won) << "line " << result.outcomes[i].lineId;
    EXPECT_EQ(result.outcomes[i].win, 0);
  }
  EXPECT_EQ(result.window.rows[0].ids, (std::array<int, 5>{8, 8, 13, 8, 3}));
  EXPECT_EQ(result.window.rows[3].ids, (std::array<int, 5>{6, 9, 3, 7, 9}));
  EXPECT_EQ(result.stops, (std::array<int32_t, 5>{10, 11, 12, 13, 14}));
  EXPECT_EQ(result.bonus + result.scatter + result.exp + result.puzzle + result.fst, 0);
}

TEST_F(SlotLogicTest, TakesTheHighestPayAndOnATieTheLaterCombination) {
  auto logic = machine("slotszeus");
  setWindow(*logic, {{{N(1), N(1), N(1), N(1), N(5)}, {}, {}, {}}});
  struct Case {
    const char* what;
    std::vector<Combination> list;
    int64_t win;
    int lit;
  };
  // A combination matches when its count of leading cells fits, so a run of four 1s satisfies
  // counts 2, 3 and 4 but not 5. The lit count tells which entry won a tie: with 10 for three and
  // 10 for four, the entry listed last decides whether 3 or 4 cells light.
  const Case cases[] = {
      {"higher pay first", {Combination(N(1), 3, 50), Combination(N(1), 4, 20)}, 50, 3},
      {"higher pay later", {Combination(N(1), 4, 20), Combination(N(1), 3, 50)}, 50, 3},
      {"tie: the later one", {Combination(N(1), 3, 10), Combination(N(1), 4, 10)}, 10, 4},
      {"tie the other way", {Combination(N(1), 4, 10), Combination(N(1), 3, 10)}, 10, 3},
      {"one that does not match", {Combination(N(1), 5, 99), Combination(N(1), 2, 1)}, 1, 2},
      {"another symbol", {Combination(N(2), 3, 99)}, 0, 0},
  };
  for (const auto& c : cases) {
    logic->lineCombinations = c.list;
    // The index has to be rebuilt after the list is replaced, so that the evaluation looks up this
    // case's combinations and not those of the previous one.
    logic->indexLineCombinations();
    SpinResult result;
    // With a bet of 1 the win equals the pay of the chosen combination.
    evaluate(*logic, 1, {0}, result);
    ASSERT_EQ(result.outcomes.size(), 1U);
    EXPECT_EQ(result.outcomes[0].win, c.win) << c.what;
    EXPECT_EQ(result.outcomes[0].litCount(), c.lit) << c.what;
    EXPECT_EQ(result.outcomes[0].won, c.win > 0) << c.what;
  }
}

TEST_F(SlotLogicTest, AFiveWildLinePaysOnlyWhereTheWildHasACombination) {
  {
    // Here 13 is the wild and has no combination of its own. Five wilds do not count as five of
    // some other symbol either, so the line wins nothing.
    auto classic = machine("slotsaethra");
    setWindow(*classic, {{{W(13), W(13), W(13), W(13), W(13)}, {}, {}, {}}});
    SpinResult result;
    evaluate(*classic, 1, {0}, result);
    EXPECT_FALSE(result.outcomes[0].won);
    EXPECT_EQ(result.totalWin, 0);
  }
  {
    auto extended = machine("slots1");
    // Five 11s have their own entry paying 500, hence 1000 at a bet of 2. In row 0 the wild has no
    // cell above to spread into.
    setWindow(*extended, {{{W(11), W(11), W(11), W(11), W(11)}, {N(3), N(3), N(3), N(3), N(3)}, {}, {}}});
    SpinResult result;
    evaluate(*extended, 2, {0}, result);
    EXPECT_TRUE(result.outcomes[0].won);
    EXPECT_EQ(result.outcomes[0].win, 2 * 500);
    EXPECT_EQ(result.outcomes[0].litCount(), 5);
  }
}

TEST_F(SlotLogicTest, SpreadsTwoCellSymbolsOverTheCellAbove) {
  struct Case {
    const char* machine;
    std::array<Symbol, 4> column;  // reel 1, rows 0..3
    std::array<Symbol, 4> evaluated;
    std::vector<int32_t> doubleRows;
    int fixes;     // ">>last and prev are double nodes, fixing"
    int replaces;  // ">> replace code:"
  };
  // A two-cell symbol in row r also fills row r - 1, and doubleRows records that upper row: 11 in
  // row 1 gives {0}. In row 0 there is nothing above, so nothing changes. When rows 2 and 3 both
  // hold one, the bottom symbol wins: 8 over 13 becomes 13 13, and the 8 does not reach row 1. Two
  // in one column can both spread if they do not collide, as 2 in row 1 and 7 in row 3 do.
  const Case cases[] = {
      {"slots1", {N(3), W(11), N(5), N(6)}, {W(11), W(11), N(5), N(6)}, {0}, 0, 1},
      {"slots2", {N(3), N(4), N(8), N(5)}, {N(3), N(8), N(8), N(5)}, {1}, 0, 1},
      {"slots3", {N(5), N(6), N(8), N(13)}, {N(5), N(6), N(13), N(13)}, {2}, 1, 1},
      {"slots3", {N(13), N(6), N(5), N(3)}, {N(13), N(6), N(5), N(3)}, {}, 0, 0},
      {"slots4", {N(7), N(3), N(1), N(5)}, {N(7), N(3), N(1), N(5)}, {}, 0, 0},
      {"slots4", {N(3), N(2), N(5), N(7)}, {N(2), N(2), N(7), N(7)}, {0, 2}, 0, 2},
      {"slots3", {N(5), W(10), N(3), N(4)}, {W(10), W(10), N(3), N(4)}, {0}, 0, 1},
      {"slotszeus", {N(3), N(8), N(8), N(13)}, {N(3), N(8), N(8), N(13)}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    auto logic = machine(c.machine);
    // 4 does not spread in these machines, so the log counts below come from reel 1 alone.
    for (auto& reel : logic->symbolReels) reel.symbols = {N(4), N(4), N(4), N(4)};
    logic->symbolReels[1].symbols = c.column;
    const std::array<Symbol, 4> before = c.column;
    // Opened after the machine is built, so that it covers the evaluation only.
    LogLines log;
    SpinResult result;
    logic->calcSpinResult(1, logic->linePointers(), 50, &result);
    for (int r = 0; r < 4; ++r) {
      // result.at takes the row first and the reel second, the reverse of symbolReels.
      EXPECT_EQ(result.at(r, 1), c.evaluated[static_cast<size_t>(r)].id) << c.machine << " row " << r;
    }
    EXPECT_EQ(logic->reels[1].doubleRows, c.doubleRows) << c.machine;
    EXPECT_TRUE(logic->reels[0].doubleRows.empty()) << c.machine;
    EXPECT_EQ(logic->symbolReels[1].symbols, before) << "the logic's own cells stay as drawn";
    EXPECT_EQ(log.count(">>last and prev are double nodes, fixing"), c.fixes) << c.machine;
    EXPECT_EQ(log.count(">> replace code:"), c.replaces) << c.machine;
  }
}

TEST_F(SlotLogicTest, LogsWhichCodeTheUpperHalfReplaces) {
  auto logic = machine("slots1");
  for (auto& reel : logic->symbolReels) reel.symbols = {N(4), N(4), N(4), N(4)};
  logic->symbolReels[2].symbols = {N(3), W(11), N(5), N(6)};
  LogLines log;
  SpinResult result;
  logic->calcSpinResult(1, logic->linePointers(), 50, &result);
  // The covered symbol comes first, the spreading one second: the 3 in row 0 gives way to the 11
  // below it.
  EXPECT_EQ(log.count(">> replace code:3 to code:11"), 1);
}

TEST_F(SlotLogicTest, TheUpperHalfOfTheWildSubstitutesOnLines) {
  auto logic = machine("slots1");
  // Reel 1 shows the wild in row 1; its upper half covers row 0, so line 0 reads 5 W 5.
  setWindow(*logic, {{{N(5), N(3), N(5), N(2), N(6)},
                      {N(1), W(11), N(1), N(3), N(7)},
                      {N(2), N(4), N(3), N(5), N(1)},
                      {N(3), N(6), N(2), N(7), N(4)}}});
  SpinResult result;
  evaluate(*logic, 1, {0}, result);
  EXPECT_TRUE(result.outcomes[0].won);
  // Three 5s pay 20 on this machine. Without the spread, row 0 would read 5 3 5 and win nothing.
  EXPECT_EQ(result.outcomes[0].win, 20);
  // The copied half keeps the wild kind as well as the id, which is what lets it substitute.
  EXPECT_EQ(result.outcomes[0].symbols[1], W(11));
}

TEST_F(SlotLogicTest, FindsTheLineIdByRows) {
  auto logic = machine("slotshera");
  Outcome outcome;
  outcome.line.rows = {1, 2, 3, 2, 1};
  EXPECT_EQ(logic->getLineId(outcome), 7);
  // No line has these rows, so the lookup answers -1.
  outcome.line.rows = {0, 3, 0, 3, 0};
  EXPECT_EQ(logic->getLineId(outcome), -1);
  outcome.line.rows = {0, 0, 0, 9, 9};
  // Only the first three rows are compared now, so the two 9s, which are no valid rows, do not
  // matter.
  outcome.line.count = 3;
  EXPECT_EQ(logic->getLineId(outcome), 0) << "compared over the line's count";
  EXPECT_EQ(logic->getLineCount(), 50);

  // An outcome of a line passed from outside carries the id of the equal line.
  LineData foreign;
  foreign.rows = {1, 2, 3, 2, 1};
  // foreign lies outside logic.lines, so its id can come only from comparing rows, not from its
  // address or its place in the list.
  LineData* list[] = {&foreign};
  SpinResult result;
  logic->calcSpinResult(1, list, 1, &result);
  EXPECT_EQ(result.outcomes[0].lineId, 7);
}

TEST_F(SlotLogicTest, ClearsTheResultBeforeFillingIt) {
  auto logic = machine("slots2");
  for (auto& reel : logic->symbolReels) reel.symbols = {N(3), N(5), N(6), N(7)};
  SpinResult result;
  // Leftovers from an earlier spin: three outcomes, a win and counters that must not add to the
  // new ones.
  result.outcomes.resize(3);
  result.totalWin = 99;
  result.bonus = result.scatter = result.diamond = result.exp = result.chest = result.puzzle = result.fst = 9;
  result.accumulatedWin = 1234;
  result.accumulatedSpins = 5;
  logic->calcSpinResult(1, logic->linePointers(), 50, &result);
  EXPECT_EQ(result.outcomes.size(), 50U);
  // Five of a kind pay 200 for the 3s and the 7s, and 100 for the 5s and the 6s.
  EXPECT_EQ(result.totalWin, 200 + 200 + 100 + 100) << "only the four straight rows pay";
  EXPECT_EQ(result.bonus + result.scatter + result.diamond + result.exp + result.chest + result.puzzle + result.fst, 0);
  EXPECT_EQ(result.accumulatedWin, 1234) << "the controller's fields are not touched";
  EXPECT_EQ(result.accumulatedSpins, 5);
}

TEST_F(SlotLogicTest, PutsTheLinesWithTheMostLitCellsFirst) {
  auto logic = machine("slotszeus");
  // Row 0 pays five 5s, row 3 pays three 1s with a wild, row 1 pays two 1s.
  setWindow(*logic, {{{N(5), N(5), N(5), N(5), N(5)},
                      {N(1), N(1), N(6), N(3), N(4)},
                      {N(2), N(3), N(4), N(6), N(7)},
                      {N(1), W(13), N(1), N(7), N(8)}}});
  SpinResult result;
  logic->calcSpinResult(1, logic->linePointers(), 50, &result);
  ASSERT_EQ(result.outcomes.size(), 50U);
  int64_t sum = 0;
  for (size_t i = 0; i < result.outcomes.size(); ++i) {
    sum += result.outcomes[i].win;
    if (i > 0) {
      EXPECT_GE(result.outcomes[i - 1].litCount(), result.outcomes[i].litCount());
    }
  }
  EXPECT_EQ(sum, result.totalWin);
  EXPECT_EQ(result.outcomes[0].lineId, 0);
  EXPECT_EQ(result.outcomes[0].win, 100);
  // Sorting moves outcomes away from their line's index, so the ids are collected to show that
  // none was lost or doubled.
  std::vector<int> ids;
  for (const Outcome& o : result.outcomes) ids.push_back(o.lineId);
  std::sort(ids.begin(), ids.end());
  std::vector<int> all(50);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(ids, all) << "every line once";
  const auto line1 = std::find_if(result.outcomes.begin(), result.outcomes.end(), [](const Outcome& o) { return o.lineId == 1; });
  EXPECT_EQ(line1->win, 5);
  EXPECT_EQ(line1->litCount(), 3);
}

TEST(Window, PrintsItsRowsToTheLog) {
  _window w;
  w.rows[0].ids = {1, 2, 3, 4, 5};
  w.rows[3].ids = {15, 14, 13, 12, 11};
  LogLines log;
  w.print();
  // Fatal on purpose: the checks below index up to element 4, for one heading and four rows.
  ASSERT_EQ(log.lines().size(), 5U);
  EXPECT_EQ(log.lines()[0], "*********slot display***********");
  EXPECT_EQ(log.lines()[1], "row 0: 1,2,3,4,5");
  EXPECT_EQ(log.lines()[2], "row 1: 0,0,0,0,0");
  EXPECT_EQ(log.lines()[4], "row 3: 15,14,13,12,11");
}

}  // namespace
}  // namespace velmora::slotmath

namespace velmora::slotmath {
namespace {

TEST(SpinAccount, ByDefaultReadsTheProcessWideDataCenter) {
  static auto store = stage::KeyValueStore::inMemory();  // outlives the shared account
  // The center is tied to the store by reference, so the store must live at least as long.
  auto center = std::make_unique<DataCenter>(*store);
  center->info.xp = center->levelThreshold(7);  // level 8: T = 6
  // Taken before the move, which leaves center empty.
  DataCenter* shared = center.get();
  DataCenter::replaceShared(std::move(center));
  ASSERT_EQ(DataCenter::sharedCenter(), shared);

  Random rng(4);
  // A null account makes the machine use the process-wide one, so its strips follow the level set
  // above.
  auto logic = createMachine("slotsaethra", nullptr, rng);
  // Three symbols have T copies each on top of 90 fixed ones: 90 + 3 * 6 = 108.
  EXPECT_EQ(logic->reels[0].length(), 90 + 3 * 6);
  EXPECT_EQ(&logic->account(), &SpinAccount::shared());

  // An installed account takes over.
  slottest::TestAccount other(3);
  SpinAccount::setShared(&other.account);
  // The machine looks up the shared account anew on each load, so the same object now sees level
  // 3, where T is 3, and reel 0 shrinks to 99.
  logic->loadSymbol(rng);
  EXPECT_EQ(logic->reels[0].length(), 90 + 3 * 3);
  // other is a local, so its account must be uninstalled before the test returns, or the shared
  // pointer would outlive it.
  SpinAccount::setShared(nullptr);
  DataCenter::replaceShared(nullptr);
}

}  // namespace
}  // namespace velmora::slotmath
