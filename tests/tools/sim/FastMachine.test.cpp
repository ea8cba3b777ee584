#include "tools/sim/FastMachine.hpp"

#include <gtest/gtest.h>

namespace velmora::sim {
namespace {

using Grid = std::array<std::array<int, 5>, 4>;  // [row][reel] symbol numbers

// A classic-style machine: symbols 1..6 ordinary, 9 wild; A=1 pays 2/3/4/5 -> 2/5/20/100.
MachineModel smallMachine() {
  MachineModel m;
  m.name = "small";
  m.lines = standardLines();
  for (auto& strip : m.strips) strip = {Cell{2, 1}, Cell{3, 1}, Cell{4, 1}, Cell{5, 1}};
  m.lineCombos = {{1, 1, 2, 2}, {1, 1, 3, 5}, {1, 1, 4, 20}, {1, 1, 5, 100}, {2, 1, 3, 10}, {9, 2, 5, 500}};
  m.windowCombos = {{12, 1, 3, 3}, {12, 1, 4, 4}, {12, 1, 5, 5}, {11, 1, 1, 1}};
  m.counterOf[12] = Counter::Scatter;
  m.counterOf[11] = Counter::Exp;
  return m;
}

// Cells from a grid; `wilds` lists the numbers of kind 2.
std::array<std::array<Cell, 4>, 5> cellsOf(const Grid& g, std::initializer_list<int> wilds = {9}) {
  std::array<std::array<Cell, 4>, 5> out{};
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 4; ++r) {
      int id = g[r][c];
      bool wild = std::find(wilds.begin(), wilds.end(), id) != wilds.end();
      out[c][r] = Cell{id, wild ? 2 : 1};
    }
  }
  return out;
}

// The combination that line 0 (the top row) pays, -1 for none.
int lineZero(FastMachine& m, const std::array<std::array<Cell, 4>, 5>& cells) {
  m.evaluateCells(cells);
  SpinDetail d;
  m.detail(d);
  return d.lineCombo[0];
}

TEST(FastMachine, MatchesLinesByLeadingSymbolsWithWildSubstitution) {
  FastMachine m(smallMachine());
  struct Case {
    std::array<int, 5> top;  // row 0 (line 0); the other rows hold 6
    int combo;
  };
  const Case cases[] = {
      {{1, 9, 1, 2, 2}, 1},   // A W A: three reels pay 5
      {{9, 9, 1, 6, 6}, 1},   // W W A: three reels, a real A among them
      {{9, 1, 6, 6, 6}, 0},   // W A: two reels
      {{1, 1, 1, 1, 9}, 3},   // five with a wild at the end
      {{9, 9, 9, 9, 9}, 5},   // five wilds pay only the wild's own combination
      {{9, 9, 9, 9, 6}, -1},  // four wilds then another symbol: nothing (no real symbol)
      {{6, 1, 1, 1, 1}, -1},  // must start on reel 0
      {{2, 2, 9, 6, 6}, 4},
      {{2, 2, 6, 6, 6}, -1},
  };
  for (const Case& c : cases) {
    Grid g;
    for (auto& row : g) row.fill(6);
    g[0] = c.top;
    EXPECT_EQ(lineZero(m, cellsOf(g)), c.combo) << c.top[0] << c.top[1] << c.top[2] << c.top[3] << c.top[4];
  }
}

TEST(FastMachine, TakesAnyCellOfKindTwoAsAWild) {
  FastMachine m(smallMachine());
  Grid g;
  for (auto& row : g) row.fill(6);
  g[0] = {1, 4, 1, 6, 6};
  auto cells = cellsOf(g);
  cells[1][0].type = 2;  // a 4 of kind 2
  EXPECT_EQ(lineZero(m, cells), 1);
  // A wild's number of kind 1 (a scripted cell) is not a wild.
  g[0] = {1, 9, 1, 6, 6};
  cells = cellsOf(g, {});
  EXPECT_EQ(lineZero(m, cells), -1);
}

TEST(FastMachine, SumsLineWinsAndCountsEveryLine) {
  FastMachine m(smallMachine());
  Grid g;
  for (auto& row : g) row.fill(1);  // every line shows five A
  const FastSpin& s = m.evaluateCells(cellsOf(g));
  EXPECT_EQ(s.winUnits, 50 * 100);
  ASSERT_EQ(s.hitCount, 1);
  EXPECT_EQ(s.hits[0].combo, 3);
  EXPECT_EQ(s.hits[0].lines, (uint64_t{1} << 50) - 1);
}

TEST(FastMachine, CountsWindowSymbolsExactlyOrAtLeast) {
  MachineModel model = smallMachine();
  Grid g;
  for (auto& row : g) row.fill(6);
  g[0][0] = g[1][1] = g[2][2] = g[3][3] = 12;  // four scatters
  g[3][4] = 11;                                // one experience symbol
  {
    FastMachine m(model);
    const FastSpin& s = m.evaluateCells(cellsOf(g));
    EXPECT_EQ(s.counters[static_cast<int>(Counter::Scatter)], 4);
    EXPECT_EQ(s.counters[static_cast<int>(Counter::Exp)], 1);
  }
  g[0][4] = 11;  // two experience symbols: no entry of count 2
  {
    FastMachine m(model);
    EXPECT_EQ(m.evaluateCells(cellsOf(g)).counters[static_cast<int>(Counter::Exp)], 0);
  }
  model.windowAtLeast = true;
  model.windowCombos = {{12, 1, 3, 3}, {12, 1, 5, 5}};
  {
    FastMachine m(model);
    EXPECT_EQ(m.evaluateCells(cellsOf(g)).counters[static_cast<int>(Counter::Scatter)], 3);
  }
}

TEST(FastMachine, ExtendsTwoCellSymbolsUpwardAndDrawsOnlyTheTopmost) {
  MachineModel model = smallMachine();
  model.extended = true;
  model.doubleNodes = {{11, 0}, {8, 0}};
  model.lineCombos.push_back({11, 2, 5, 500});
  model.windowCombos.clear();
  // Every reel's strip is 3, 11, 5, 8; a two-cell symbol below another one is drawn as symbol 1.
  for (auto& strip : model.strips) strip = {Cell{3, 1}, Cell{11, 2}, Cell{5, 1}, Cell{8, 1}};
  const std::array<std::array<int, 4>, 4> byStop = {{{11, 11, 5, 1}, {11, 5, 1, 3}, {8, 8, 3, 1}, {8, 3, 1, 5}}};
  FastMachine m(model);
  Lrand48 g;
  g.seed(5);
  SpinDetail d;
  std::array<bool, 4> seen{};
  for (int spin = 0; spin < 40; ++spin) {
    m.spin(g, true);
    m.detail(d);
    for (int c = 0; c < 5; ++c) {
      const auto stop = static_cast<size_t>(d.stops[c]);
      seen[stop] = true;
      for (int r = 0; r < 4; ++r) EXPECT_EQ(d.window[r][c], byStop[stop][r]) << "stop " << stop << " row " << r;
    }
  }
  EXPECT_EQ(seen, (std::array<bool, 4>{true, true, true, true}));

  // Five cells of the wild's number with kind 2 pay the wild's own combination.
  std::array<std::array<Cell, 4>, 5> cells{};
  for (auto& col : cells) col = {Cell{3, 1}, Cell{11, 2}, Cell{5, 1}, Cell{6, 1}};
  m.evaluateCells(cells);
  m.detail(d);
  EXPECT_EQ(d.lineCombo[0], 6);
  EXPECT_EQ(d.lineCombo[2], 6);

  // Two-cell symbols in rows 2 and 3 (only an injection makes that): row 2 takes row 3's symbol,
  // row 1 is left alone.
  for (auto& col : cells) col = {Cell{2, 1}, Cell{3, 1}, Cell{8, 1}, Cell{11, 2}};
  m.evaluateCells(cells);
  m.detail(d);
  EXPECT_EQ(d.window[0][0], 2);
  EXPECT_EQ(d.window[1][0], 3);
  EXPECT_EQ(d.window[2][0], 11);
  EXPECT_EQ(d.window[3][0], 11);
}

// A machine whose window always shows only symbol 6 (no line win), so that the draws after the
// reels can be followed from a copy of the generator.
MachineModel injectingMachine(InjectionGate gate) {
  MachineModel m = smallMachine();
  for (auto& strip : m.strips) strip = {Cell{6, 1}};
  m.gate = gate;
  return m;
}

TEST(FastMachine, InjectsInTheMachineDrawOrder) {
  for (long seed : {1L, 2L, 3L, 17L, 99L}) {
    MachineModel model = injectingMachine(InjectionGate::Always);
    FastMachine m(model);
    Lrand48 g;
    g.seed(seed);
    Lrand48 expect = g;
    const FastSpin& s = m.spin(g, false);
    for (int i = 0; i < 5; ++i) expect.next();  // the reels
    const WindowCombo& chosen = model.windowCombos[static_cast<size_t>(expect.next()) % model.windowCombos.size()];
    const long k = expect.next() % (chosen.count + 1);
    std::vector<int> left(20);
    for (int i = 0; i < 20; ++i) left[static_cast<size_t>(i)] = i;
    int placed = 0;
    for (long i = 0; i < k; ++i) {
      long j = expect.next() % static_cast<long>(left.size());
      left.erase(left.begin() + j);
      ++placed;
    }
    EXPECT_EQ(g.state, expect.state) << "seed " << seed;
    const int counter = static_cast<int>(model.counterOf[chosen.symbol]);
    const bool matches = placed == chosen.count || (chosen.symbol == 12 && placed >= 3 && placed <= 5);
    EXPECT_EQ(s.counters[counter], matches ? placed : 0) << "seed " << seed;
  }
}

TEST(FastMachine, TakesNoInjectionDrawInFreeSpinsOrAfterALineWinWhereTheGateSaysSo) {
  MachineModel model = injectingMachine(InjectionGate::NoLineWin);
  for (auto& strip : model.strips) strip = {Cell{1, 1}};  // every line wins
  FastMachine m(model);
  Lrand48 g;
  g.seed(7);
  Lrand48 expect = g;
  m.spin(g, false);
  for (int i = 0; i < 5; ++i) expect.next();
  EXPECT_EQ(g.state, expect.state);

  FastMachine free(injectingMachine(InjectionGate::Always));
  free.spin(g, true);
  for (int i = 0; i < 5; ++i) expect.next();
  EXPECT_EQ(g.state, expect.state);
}

TEST(FastMachine, RefusesThePlacementWhenTheSymbolGateSaysNo) {
  MachineModel model = injectingMachine(InjectionGate::EvenDraw);
  model.windowCombos = {{12, 1, 5, 5}};
  model.symbolGates = {{12, 3, 4, 1, 2}};  // goes on when the draw is 1 or 2 modulo 4
  int refused = 0;
  int injected = 0;
  for (long seed = 1; seed < 200; ++seed) {
    FastMachine m(model);
    Lrand48 g;
    g.seed(seed);
    Lrand48 expect = g;
    const FastSpin& s = m.spin(g, false);
    for (int i = 0; i < 5; ++i) expect.next();
    if (expect.next() % 2 != 0) {
      EXPECT_EQ(g.state, expect.state);
      continue;
    }
    expect.next();
    const long k = expect.next() % 6;
    bool open = true;
    if (k >= 3) {
      const long r = expect.next() % 4;
      open = r == 1 || r == 2;
    }
    if (!open) {
      ++refused;
      EXPECT_EQ(s.counters[static_cast<int>(Counter::Scatter)], 0);
      EXPECT_EQ(g.state, expect.state);
      continue;
    }
    for (long i = 0; i < k; ++i) expect.next();
    EXPECT_EQ(g.state, expect.state);
    EXPECT_EQ(s.counters[static_cast<int>(Counter::Scatter)], k == 5 ? 5 : 0);
    if (k >= 3) ++injected;
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(injected, 0);
}

TEST(FastMachine, PlacesGatedSymbolsOnlyWhenTheirOwnDrawAllows) {
  MachineModel model = injectingMachine(InjectionGate::Always);
  model.windowCombos = {{9, 1, 5, 5}};
  model.counterOf[9] = Counter::Fst;
  model.placementGates = {{9, 100, 20}};
  model.lineCombos.pop_back();  // symbol 9 as an ordinary feature symbol here
  for (long seed = 1; seed < 100; ++seed) {
    FastMachine m(model);
    Lrand48 g;
    g.seed(seed);
    Lrand48 expect = g;
    const FastSpin& s = m.spin(g, false);
    for (int i = 0; i < 6; ++i) expect.next();
    const long k = expect.next() % 6;
    int placed = 0;
    for (long i = 0; i < k; ++i) {
      expect.next();
      if (expect.next() % 100 <= 20) ++placed;
    }
    ASSERT_EQ(g.state, expect.state);
    EXPECT_EQ(s.counters[static_cast<int>(Counter::Fst)], placed == 5 ? 5 : 0);
  }
}

TEST(FastMachine, RefusesAModelItCannotEvaluate) {
  MachineModel model = smallMachine();
  model.strips[2].clear();
  EXPECT_THROW(FastMachine{model}, std::invalid_argument);
  model = smallMachine();
  model.lines.pop_back();
  EXPECT_THROW(FastMachine{model}, std::invalid_argument);
}

}  // namespace
}  // namespace velmora::sim
