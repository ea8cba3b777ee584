/*
 * Checks how a line or window combination is matched, ordered and built from text, and how an
 * outcome's lit flags are set and compared. Line cases use hand-made rows of cells, while window
 * cases fill a grid with a known number of copies of one symbol. The flags that a combination sets
 * through setLooks are the ones that decide which outcome is greater.
 */
#include "game/slots/common/Combination.hpp"

#include <gtest/gtest.h>

#include "tests/game/slots/SlotTestSupport.hpp"

namespace velmora::slotmath {
namespace {

using slottest::cells;
using slottest::N;
using slottest::W;

constexpr int A = 3;
constexpr int B = 5;

struct LineMatchCase {
  const char* what;
  std::array<Symbol, kReels> cells;
  Symbol symbol;
  int count;
  bool matches;
};

// A cell fits when it equals the wanted symbol or is a wild, and at least one of the counted cells
// must be the symbol itself. With W W A in front, three A match because the third cell is real,
// but two A fail since only wilds are counted. A wild as the wanted symbol must be met exactly,
// number and kind, in each counted cell.
TEST(Combination, MatchesTheLeadingReelsWithWildsAndNeedsOneRealSymbol) {
  const LineMatchCase cases[] = {
      {"A W A B B, three A", cells({N(A), W(13), N(A), N(B), N(B)}), N(A), 3, true},
      {"A W A B B, four A", cells({N(A), W(13), N(A), N(B), N(B)}), N(A), 4, false},
      {"W W A x x, three A", cells({W(13), W(13), N(A), N(1), N(2)}), N(A), 3, true},
      {"W W A x x, two A: no real A in front", cells({W(13), W(13), N(A), N(1), N(2)}), N(A), 2, false},
      {"five wilds, five A", cells({W(13), W(13), W(13), W(13), W(13)}), N(A), 5, false},
      {"five wilds, two A", cells({W(13), W(13), W(13), W(13), W(13)}), N(A), 2, false},
      {"five wilds, the wild's own five", cells({W(11), W(11), W(11), W(11), W(11)}), W(11), 5, true},
      {"wild combination needs the wild's number", cells({W(11), W(12), W(11), W(11), W(11)}), W(11), 5, false},
      {"wild combination takes no substitution", cells({W(11), W(11), N(3), W(11), W(11)}), W(11), 5, false},
      {"a cell is wild by its kind alone", cells({N(A), W(B), N(A), N(1), N(1)}), N(A), 3, true},
      {"the wild's number of kind 1 does not substitute", cells({N(A), N(13), N(A), N(1), N(1)}), N(A), 3, false},
      {"cells beyond the count are not looked at", cells({N(A), N(A), N(A), W(13), N(A)}), N(A), 3, true},
      {"the first cell differs", cells({N(B), N(A), N(A), N(A), N(A)}), N(A), 3, false},
      {"kind 4 accepts a wild", cells({Symbol{A, SymbolType{4}}, W(13), N(1), N(1), N(1)}), Symbol{A, SymbolType{4}}, 2,
       true},
      {"kind 4 needs a cell of its own kind", cells({N(A), W(13), N(1), N(1), N(1)}), Symbol{A, SymbolType{4}}, 2,
       false},
  };
  for (const auto& c : cases) {
    const Combination combination(c.symbol, c.count, 10);
    EXPECT_EQ(combination.match(c.cells), c.matches) << c.what;
    EXPECT_EQ(combination.matches(c.cells), c.matches) << c.what;
  }
}

// Flags within looks.count are rewritten, not merged: with count 3 the old 0 1 0 1 1 becomes 1 1 1
// 0 0, so stale lights at the end go out.
TEST(Combination, LightsTheFlagsOfItsCount) {
  Outcome outcome;
  outcome.looks.lit = {0, 1, 0, 1, 1};
  Combination(N(1), 3, 5).setLooks(&outcome);
  EXPECT_EQ(outcome.looks.lit, (std::array<int32_t, 5>{1, 1, 1, 0, 0}));

  // With looks.count 2 only the first two flags are written. The third stays 0 although the
  // combination covers three cells, and the last two keep their old 1.
  Outcome shortLooks;
  shortLooks.looks.count = 2;
  shortLooks.looks.lit = {0, 0, 0, 1, 1};
  Combination(N(1), 3, 5).setLooks(&shortLooks);
  EXPECT_EQ(shortLooks.looks.lit, (std::array<int32_t, 5>{1, 1, 0, 1, 1}));
}

// The two orders disagree on purpose of the data: four cells paying 5 beat three paying 10 under
// greatThan, yet rank below them under the operators, which look at pay. Neither order puts an
// element before itself, as sorting requires.
TEST(Combination, ComparesByCountThenPayAndSortsByPay) {
  const Combination c3p10(N(1), 3, 10);
  const Combination c4p5(N(1), 4, 5);
  const Combination c3p20(N(1), 3, 20);
  EXPECT_TRUE(c4p5.greatThan(c3p10));
  EXPECT_TRUE(c3p20.greatThan(c3p10));
  EXPECT_FALSE(c3p10.greatThan(c3p10));
  EXPECT_TRUE(c3p10 > c4p5);
  EXPECT_TRUE(c4p5 < c3p10);
  EXPECT_FALSE(c3p10 < c3p10);
  EXPECT_FALSE(c3p10 > c3p10);
}

TEST(Combination, BuildsFromTheCountAndPayTexts) {
  std::vector<Combination> list;
  Combination::create(list, 1, SYMBOL_NORMAL, "2,3,4,5", "2,5,20,100", 4);
  ASSERT_EQ(list.size(), 4U);
  const int counts[] = {2, 3, 4, 5};
  const int pays[] = {2, 5, 20, 100};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i].symbol, N(1));
    EXPECT_EQ(list[i].count, counts[i]);
    EXPECT_EQ(list[i].pay, pays[i]);
  }

  Combination::create(list, 13, SYMBOL_WILD, "0", "0", 0);
  EXPECT_EQ(list.size(), 4U) << "n 0 appends nothing";

  // Spaces and a trailing comma are accepted. Three entries are asked for but only two pays exist,
  // so two are appended behind the four already there, at indexes 4 and 5.
  Combination::create(list, 7, SYMBOL_NORMAL, "3, 4, 5,", "5, 25", 3);
  ASSERT_EQ(list.size(), 6U) << "stops at the shorter list";
  EXPECT_EQ(list[4].count, 3);
  EXPECT_EQ(list[5].count, 4);
  EXPECT_EQ(list[5].pay, 25);

  std::vector<WindowCombination> windows;
  WindowCombination::create(windows, 14, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3);
  ASSERT_EQ(windows.size(), 3U);
  EXPECT_EQ(windows[2].symbol.id, 14);
  EXPECT_EQ(windows[2].count, 5);
  EXPECT_EQ(windows[2].pay, 5);
}

// Fills column by column, four rows deep: five copies take all of column 0 and the top of column
// 1. Copies may not exceed 20, and the filler must differ from the symbol or the count is off.
_window windowWith(int symbol, int copies, int filler = 1) {
  _window w;
  for (auto& row : w.rows) row.ids.fill(filler);
  for (int i = 0; i < copies; ++i) w.rows[static_cast<size_t>(i % 4)].ids[static_cast<size_t>(i / 4)] = symbol;
  return w;
}

// Without the second argument the number of copies must equal the count; with true, more are
// accepted. Four copies against count 3 therefore fail the first way and pass the second.
TEST(WindowCombination, CountsTheWholeWindowExactlyOrAtLeast) {
  struct Case {
    int copies;
    int count;
    bool exact;
    bool atLeast;
  };
  const Case cases[] = {
      {4, 3, false, true}, {4, 4, true, true}, {4, 5, false, false}, {0, 1, false, false}, {1, 1, true, true},
      {20, 5, false, true},
  };
  for (const auto& c : cases) {
    const WindowCombination combination(N(14), c.count, c.count);
    const _window w = windowWith(14, c.copies);
    EXPECT_EQ(combination.match(w), c.exact) << c.copies << " cells, count " << c.count;
    EXPECT_EQ(combination.match(w, true), c.atLeast) << c.copies << " cells, count " << c.count;
  }
}

TEST(WindowCombination, IgnoresKindsAndCountsOnlyTheSetColumns) {
  _window w = windowWith(14, 0);
  w.rows[0].ids = {14, 1, 1, 14, 14};
  EXPECT_TRUE(WindowCombination(W(14), 3, 3).match(w)) << "kinds are ignored";
  w.rows[0].columnCount = 3;
  EXPECT_TRUE(WindowCombination(N(14), 1, 1).match(w)) << "only the first three columns count";
  // Restoring the five columns brings back three copies of 14, so only the row count of 0 can
  // explain a match for count 0.
  w.rows[0].columnCount = 5;
  w.rowCount = 0;
  EXPECT_TRUE(WindowCombination(N(14), 0, 0).match(w));
}

// Two outcomes with nothing lit are equal, so neither is greater nor less.
TEST(Outcome, IsGreaterWithMoreLitCells) {
  Outcome three;
  three.looks.lit = {1, 1, 1, 0, 0};
  Outcome five;
  five.looks.lit = {1, 1, 1, 1, 1};
  Outcome none;
  Outcome otherNone;
  EXPECT_TRUE(five > three);
  EXPECT_FALSE(three > five);
  EXPECT_TRUE(three < five);
  EXPECT_FALSE(none > otherNone);
  EXPECT_FALSE(none < otherNone);
  five.looks.count = 2;
  EXPECT_EQ(five.litCount(), 2) << "only the first looks.count flags count";
}

}  // namespace
}  // namespace velmora::slotmath
