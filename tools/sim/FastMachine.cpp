#include "tools/sim/FastMachine.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace velmora::sim {

namespace {
constexpr uint64_t kAllLines = (uint64_t{1} << MachineModel::kLines) - 1;
}

FastMachine::FastMachine(const MachineModel& model) : model_(model) {
  if (std::string why = model_.validate(); !why.empty()) throw std::invalid_argument(why);

  for (int i = 0; i < MachineModel::kLines; ++i) {
    for (int c = 0; c < 5; ++c) cellLines_[c][model_.lines[i][c]] |= uint64_t{1} << i;
  }
  for (const Cell& d : model_.doubleNodes) {
    doubleNode_[d.id] = true;
    upperKind_[d.id] = d.type;
  }
  hasDoubleNodes_ = model_.extended;

  // Evaluation order: highest pay first and, among equal pays, the entry later in the list, which is
  // the one the machine's own scan keeps.
  for (size_t i = 0; i < model_.lineCombos.size(); ++i) {
    const LineCombo& lc = model_.lineCombos[i];
    int kind = lc.type == 2 ? 2 : (lc.type == 1 ? 1 : 0);  // kind 4 would need a cell of kind 4
    order_.push_back({static_cast<int32_t>(i), lc.symbol, lc.count, lc.pay, kind});
    if (kind == 1 && std::find(ordinarySymbols_.begin(), ordinarySymbols_.end(), lc.symbol) == ordinarySymbols_.end()) {
      ordinarySymbols_.push_back(lc.symbol);
    }
  }
  std::stable_sort(order_.begin(), order_.end(), [](const Combo& a, const Combo& b) {
    return a.pay != b.pay ? a.pay > b.pay : a.index > b.index;
  });

  for (const Combo& c : order_) {
    if (c.kind != 1) {
      ownNumberCombos_.push_back(c);
      // A line that shows one number on all five reels matches no ordinary combination of another
      // symbol; a shorter own-number combination could share a line with one.
      if (c.count < 5 || std::find(ordinarySymbols_.begin(), ordinarySymbols_.end(), c.symbol) != ordinarySymbols_.end()) {
        byGroups_ = false;
      }
      continue;
    }
    auto g = std::find_if(groups_.begin(), groups_.end(), [&](const Group& x) { return x.symbol == c.symbol; });
    if (g == groups_.end()) {
      groups_.push_back(Group{c.symbol, c.count, c.count, 0, {}});
      g = groups_.end() - 1;
    }
    g->minCount = std::min(g->minCount, c.count);
    g->maxCount = std::max(g->maxCount, c.count);
    if (g->comboCount == static_cast<int32_t>(g->combos.size())) {
      byGroups_ = false;  // more combinations of one symbol than a group holds: the plain scan
      continue;
    }
    g->combos[static_cast<size_t>(g->comboCount++)] = c;
  }

  inert_.fill(true);
  for (const LineCombo& lc : model_.lineCombos) inert_[lc.symbol] = false;
  groupOf_.fill(-1);
  skipReel1_.fill(0);
  skipReel2_.fill(0);
  for (size_t i = 0; i < groups_.size(); ++i) {
    const Group& g = groups_[i];
    groupOf_[g.symbol] = static_cast<int8_t>(i);
    groupSymbols_ |= uint32_t{1} << g.symbol;
    if (g.minCount < 2) skipReel1_[g.symbol] = ~uint64_t{0};
    if (g.minCount < 3) skipReel2_[g.symbol] = ~uint64_t{0};
  }

  for (auto& row : windowValue_) row.fill(0);
  for (const WindowCombo& w : model_.windowCombos) {
    if (model_.counterOf[w.symbol] == Counter::None) continue;
    if (std::find(windowSymbols_.begin(), windowSymbols_.end(), w.symbol) == windowSymbols_.end()) {
      windowSymbols_.push_back(w.symbol);
      windowSymbol_[w.symbol] = true;
    }
    for (int n = 0; n <= 20; ++n) {
      bool match = model_.windowAtLeast ? n >= w.count : n == w.count;
      if (match) windowValue_[w.symbol][n] = std::max(windowValue_[w.symbol][n], w.value);
    }
  }
  for (int32_t sym : windowSymbols_) countsWithoutSymbols_ |= windowValue_[sym][0] != 0;
  for (int32_t sym : windowSymbols_) windowSymbolBits_ |= uint32_t{1} << sym;
  symbolGateIndex_.fill(-1);
  for (size_t i = 0; i < model_.symbolGates.size(); ++i) {
    int32_t s = model_.symbolGates[i].symbol;
    if (s >= 0 && s < kSyms && symbolGateIndex_[s] < 0) symbolGateIndex_[s] = static_cast<int8_t>(i);
  }
  placementGateIndex_.fill(-1);
  for (size_t i = 0; i < model_.placementGates.size(); ++i) {
    int32_t s = model_.placementGates[i].symbol;
    if (s >= 0 && s < kSyms && placementGateIndex_[s] < 0) placementGateIndex_[s] = static_cast<int8_t>(i);
  }

  for (int c = 0; c < 5; ++c) {
    const std::vector<Cell>& strip = model_.strips[c];
    const auto length = static_cast<uint32_t>(strip.size());
    stripLength_[c] = length;
    stripMagic_[c] = UINT64_MAX / length + 1;
    stops_[c].resize(length);
    for (uint32_t s = 0; s < length; ++s) {
      Cell raw[4];
      bool seenDouble = false;
      for (uint32_t r = 0; r < 4; ++r) {
        raw[r] = strip[(s + r) % length];
        // The draw shows at most one two-cell symbol per reel, the topmost; later ones become symbol 1.
        if (hasDoubleNodes_ && doubleNode_[raw[r].id]) {
          if (seenDouble) {
            raw[r] = Cell{1, 1};
          } else {
            seenDouble = true;
          }
        }
      }
      buildColumn(c, raw, stops_[c][s]);
    }
  }
  for (int c = 0; c < 5; ++c) cols_[c] = &stops_[c][0];
  for (int c = 0; c < 5; ++c) {
    for (uint32_t rows = 0; rows < 16; ++rows) {
      for (int r = 0; r < 4; ++r) {
        if ((rows >> r) & 1u) rowLines_[c][rows] |= cellLines_[c][r];
      }
    }
  }

  auto divisor = [](uint32_t d) { return Divisor{UINT64_MAX / d + 1, d}; };
  three_ = divisor(3);
  if (!model_.windowCombos.empty()) windowCount_ = divisor(static_cast<uint32_t>(model_.windowCombos.size()));
  for (const WindowCombo& w : model_.windowCombos) windowDivisors_.push_back(divisor(static_cast<uint32_t>(w.count + 1)));
  cellDivisors_[0] = divisor(1);
  for (uint32_t n = 1; n <= 20; ++n) cellDivisors_[n] = divisor(n);
  for (const SymbolGate& gate : model_.symbolGates) symbolGateDivisors_.push_back(divisor(static_cast<uint32_t>(gate.modulus)));
  for (const PlacementGate& gate : model_.placementGates) placementGateDivisors_.push_back(divisor(static_cast<uint32_t>(gate.modulus)));
  for (size_t i = 0; i < model_.windowCombos.size(); ++i) {
    const WindowCombo& w = model_.windowCombos[i];
    Plan plan;
    plan.symbol = w.symbol;
    plan.type = w.type;
    plan.count = windowDivisors_[i];
    if (int gi = symbolGateIndex_[w.symbol]; gi >= 0) {
      const SymbolGate& gate = model_.symbolGates[static_cast<size_t>(gi)];
      plan.gateMinCount = gate.minCount;
      plan.gate = symbolGateDivisors_[static_cast<size_t>(gi)];
      plan.gateLow = gate.acceptLow;
      plan.gateHigh = gate.acceptHigh;
    }
    if (int pi = placementGateIndex_[w.symbol]; pi >= 0) {
      plan.placementGate = true;
      plan.placement = placementGateDivisors_[static_cast<size_t>(pi)];
      plan.placementHigh = model_.placementGates[static_cast<size_t>(pi)].acceptHigh;
    }
    plans_.push_back(plan);
  }
}

void FastMachine::buildColumn(int reel, const Cell raw[4], Column& out) const {
  std::memcpy(out.raw, raw, sizeof out.raw);
  std::memcpy(out.cells, raw, sizeof out.cells);
  if (hasDoubleNodes_) {
    if (doubleNode_[out.cells[2].id] && doubleNode_[out.cells[3].id]) out.cells[2] = Cell{1, 1};
    for (int r = 1; r < 4; ++r) {
      const Cell d = out.cells[r];
      if (doubleNode_[d.id]) out.cells[r - 1] = Cell{d.id, upperKind_[d.id] != 0 ? upperKind_[d.id] : d.type};
    }
  }
  std::memset(out.num, 0, sizeof out.num);
  std::memset(out.wcount, 0, sizeof out.wcount);
  out.wild = 0;
  out.present = 0;
  out.anyWindowSymbol = false;
  out.doubleRows = 0;
  for (int r = 0; r < 4; ++r) {
    if (hasDoubleNodes_ && doubleNode_[out.raw[r].id]) out.doubleRows |= static_cast<uint8_t>(1 << r);
  }
  for (int r = 0; r < 4; ++r) {
    const Cell& cell = out.cells[r];
    out.present |= uint32_t{1} << cell.id;
    out.anyWindowSymbol |= windowSymbol_[cell.id];
    out.num[cell.id] |= cellLines_[reel][r];
    if (cell.type == 2) out.wild |= cellLines_[reel][r];
    ++out.wcount[cell.id];
  }
}

template <class View>
void FastMachine::evaluate(const View& cols, FastSpin& out) const {
  uint64_t allWild[6];
  allWild[0] = kAllLines;
  for (int c = 0; c < 5; ++c) allWild[c + 1] = allWild[c] & cols.wild(c);

  out.winUnits = 0;
  int hitCount = 0;
  uint64_t paid = 0;
  // Records the lines m that a combination pays, without a branch on whether it paid at all.
  auto take = [&](const Combo& combo, uint64_t m) {
    out.winUnits += static_cast<int64_t>(combo.pay) * std::popcount(m);
    out.hits[hitCount] = FastSpin::Hit{combo.index, m};
    hitCount += m != 0;
    paid |= m;
  };
  // Every one of the first k cells shows the number itself, and at least one is of kind 2.
  auto ownNumber = [&](const Combo& combo) -> uint64_t {
    if (combo.kind != 2) return 0;
    uint64_t all = kAllLines;
    uint64_t some = 0;
    for (int c = 0; c < combo.count; ++c) {
      all &= cols.num(c, combo.symbol);
      some |= cols.num(c, combo.symbol) & cols.wild(c);
    }
    return all & some;
  };
  // run[k]: lines whose first k cells each show the symbol or a wild. An ordinary combination pays
  // where that holds and not all of the k cells are wilds.
  auto runsOf = [&](int32_t symbol, uint64_t* run) {
    uint64_t acc = kAllLines;
    run[0] = acc;
    for (int c = 0; c < 5; ++c) {
      acc &= cols.num(c, symbol) | cols.wild(c);
      run[c + 1] = acc;
    }
  };

  if (byGroups_) {
    uint64_t open = kAllLines;
    for (const Combo& combo : ownNumberCombos_) {
      if ((cols.num(0, combo.symbol) & open) == 0) continue;
      const uint64_t m = ownNumber(combo) & open;
      open &= ~m;
      take(combo, m);
    }
    // The symbols that can decide a line: those on reel 0, and those on the next reel as long as
    // every reel before it shows a wild somewhere.
    uint32_t candidates = 0;
    for (int c = 0; c < 5; ++c) {
      candidates |= cols.present(c);
      if (cols.wild(c) == 0) break;
    }
    for (candidates &= groupSymbols_; candidates != 0; candidates &= candidates - 1) {
      // The first three reels decide most symbols: the test reads nothing but the symbol number
      // and the columns, so that it is known early (it is hard to predict); the group is read
      // only for a symbol that passes it.
      const int32_t x = std::countr_zero(candidates);
      uint64_t run[6];
      run[0] = kAllLines;
      run[1] = cols.num(0, x) | cols.wild(0);
      run[2] = run[1] & (cols.num(1, x) | cols.wild(1));
      run[3] = run[2] & (cols.num(2, x) | cols.wild(2));
      // run[min(shortest combination, 3)]
      if ((run[1] & (run[2] | skipReel1_[x]) & (run[3] | skipReel2_[x])) == 0) continue;
      const Group& g = groups_[static_cast<size_t>(groupOf_[x])];
      run[4] = run[3] & (cols.num(3, x) | cols.wild(3));
      run[5] = run[4] & (cols.num(4, x) | cols.wild(4));
      if (g.minCount > 3 && run[g.minCount] == 0) continue;  // up to three reels: tested above
      uint64_t groupOpen = open;
      for (int i = 0; i < g.comboCount; ++i) {
        const Combo& combo = g.combos[static_cast<size_t>(i)];
        const uint64_t m = run[combo.count] & ~allWild[combo.count] & groupOpen;
        groupOpen &= ~m;
        take(combo, m);
      }
    }
  } else {
    uint64_t run[kSyms][6];
    for (const Group& g : groups_) runsOf(g.symbol, run[g.symbol]);
    uint64_t open = kAllLines;
    for (const Combo& combo : order_) {
      const uint64_t m = (combo.kind == 1 ? run[combo.symbol][combo.count] & ~allWild[combo.count] : ownNumber(combo)) & open;
      open &= ~m;
      take(combo, m);
    }
  }
  out.hitCount = hitCount;
  out.paidLines = paid;

  countWindow(cols, out);
}

void FastMachine::reevaluate(const Column* const cols[5], const uint64_t removed[5], const FastSpin& before, uint64_t affected,
                             FastSpin& out) const {
  // Lines outside `affected` keep what they paid; those inside can only have lost cells of their
  // run, so only their own symbols need evaluating again, over those lines alone.
  out.winUnits = 0;
  int hitCount = 0;
  uint64_t paid = 0;
  uint32_t symbols = 0;
  bool ownNumberHit = false;
  for (int h = 0; h < before.hitCount; ++h) {
    const FastSpin::Hit& hit = before.hits[static_cast<size_t>(h)];
    const LineCombo& lc = model_.lineCombos[static_cast<size_t>(hit.combo)];
    if ((hit.lines & affected) != 0) {
      if (lc.type == 1) {
        symbols |= uint32_t{1} << lc.symbol;
      } else {
        ownNumberHit = true;
      }
    }
    const uint64_t kept = hit.lines & ~affected;
    out.winUnits += static_cast<int64_t>(lc.pay) * std::popcount(kept);
    out.hits[static_cast<size_t>(hitCount)] = FastSpin::Hit{hit.combo, kept};
    hitCount += kept != 0;
    paid |= kept;
  }
  auto take = [&](const Combo& combo, uint64_t m) {
    out.winUnits += static_cast<int64_t>(combo.pay) * std::popcount(m);
    out.hits[static_cast<size_t>(hitCount)] = FastSpin::Hit{combo.index, m};
    hitCount += m != 0;
    paid |= m;
  };
  uint64_t open = affected;
  if (ownNumberHit) {
    for (const Combo& combo : ownNumberCombos_) {
      if (combo.kind != 2) continue;
      uint64_t all = kAllLines;
      uint64_t some = 0;
      for (int c = 0; c < combo.count; ++c) {
        all &= cols[c]->num[combo.symbol] & ~removed[c];
        some |= cols[c]->num[combo.symbol] & cols[c]->wild & ~removed[c];
      }
      const uint64_t m = all & some & open;
      open &= ~m;
      take(combo, m);
    }
  }
  uint64_t allWild[6];
  allWild[0] = kAllLines;
  for (int c = 0; c < 5; ++c) allWild[c + 1] = allWild[c] & cols[c]->wild & ~removed[c];
  for (; symbols != 0; symbols &= symbols - 1) {
    const Group& g = groups_[static_cast<size_t>(groupOf_[std::countr_zero(symbols)])];
    const int32_t x = g.symbol;
    uint64_t run[6];
    run[0] = open;
    run[1] = open & (cols[0]->num[x] | cols[0]->wild) & ~removed[0];
    run[2] = run[1] & (cols[1]->num[x] | cols[1]->wild) & ~removed[1];
    run[3] = run[2] & (cols[2]->num[x] | cols[2]->wild) & ~removed[2];
    run[4] = run[3] & (cols[3]->num[x] | cols[3]->wild) & ~removed[3];
    run[5] = run[4] & (cols[4]->num[x] | cols[4]->wild) & ~removed[4];
    uint64_t groupOpen = open;
    for (int i = 0; i < g.comboCount; ++i) {
      const Combo& combo = g.combos[static_cast<size_t>(i)];
      const uint64_t m = run[combo.count] & ~allWild[combo.count] & groupOpen;
      groupOpen &= ~m;
      take(combo, m);
    }
  }
  out.hitCount = hitCount;
  out.paidLines = paid;
}

template <class View>
void FastMachine::countWindow(const View& cols, FastSpin& out, const std::array<int32_t, kSyms>* delta) const {
  out.counters.fill(0);
  if (!delta && !countsWithoutSymbols_ && !(cols.anyWindowSymbol(0) | cols.anyWindowSymbol(1) | cols.anyWindowSymbol(2) | cols.anyWindowSymbol(3) |
        cols.anyWindowSymbol(4))) {
    return;
  }
  for (int32_t s : windowSymbols_) {
    int n = cols.count(0, s) + cols.count(1, s) + cols.count(2, s) + cols.count(3, s) + cols.count(4, s);
    if (delta) n += (*delta)[static_cast<size_t>(s)];
    int32_t value = windowValue_[s][n];
    int32_t& counter = out.counters[static_cast<int>(model_.counterOf[s])];
    counter = std::max(counter, value);
  }
}

const FastSpin& FastMachine::spin(Lrand48& g, bool freeSpin) {
  for (int c = 0; c < 5; ++c) {
    auto draw = static_cast<uint32_t>(g.next());
    uint32_t stop = reduce(draw, stripMagic_[c], stripLength_[c]);
    stop_[c] = static_cast<int32_t>(stop);
    cols_[c] = &stops_[c][stop];
  }
  overlayCount_ = 0;
  packed_ = false;
  evaluate(TableView{cols_}, first_);
  result_ = &first_;
  if (freeSpin) return first_;

  auto below = [&g](const Divisor& d) { return reduce(static_cast<uint32_t>(g.next()), d.magic, d.value); };
  switch (model_.gate) {
    case InjectionGate::Always: break;
    case InjectionGate::NoLineWin:
      if (first_.winUnits != 0) return first_;
      break;
    case InjectionGate::OneDrawInThree:
      if (below(three_) != 0) return first_;
      break;
    case InjectionGate::EvenDraw:
      if ((g.next() & 1) != 0) return first_;
      break;
  }
  if (windowDivisors_.empty()) return first_;
  // Everything the injection needs about the chosen combination is in its plan, one read after a.
  const Plan& plan = plans_[below(windowCount_)];
  const uint32_t k = below(plan.count);
  const int32_t symbol = plan.symbol;
  if (static_cast<int64_t>(k) >= plan.gateMinCount) {
    const auto m = static_cast<int32_t>(below(plan.gate));
    if (m < plan.gateLow || m > plan.gateHigh) return first_;
  }
  if (k == 0) return first_;

  // Cells are numbered row by row (row * 5 + reel); the j-th of those still free is taken, so the
  // free list keeps its order without being moved.
  const bool pg = plan.placementGate;
  uint8_t taken[20];
  int takenCount = 0;
  uint8_t placedRow[20];
  uint8_t placedReel[20];
  int placed = 0;
  uint64_t placedLines = 0;                 // lines through a placed cell
  uint64_t placedRemoved[5] = {0, 0, 0, 0, 0};  // the same per reel
  uint32_t nearDouble = 0;                  // a placed cell or the one below it is drawn two cells tall
  for (uint32_t i = 0; i < k; ++i) {
    uint32_t cell = below(cellDivisors_[static_cast<size_t>(20 - takenCount)]);
    int at = 0;
    for (; at < takenCount && taken[at] <= cell; ++at) ++cell;
    for (int m = takenCount; m > at; --m) taken[m] = taken[m - 1];
    taken[at] = static_cast<uint8_t>(cell);
    ++takenCount;
    if (pg && static_cast<int32_t>(below(plan.placement)) > plan.placementHigh) continue;
    // What the cases below read of the placed cells is gathered here, in the one loop over them.
    const auto row = static_cast<uint8_t>(cell / 5);
    const auto reel = static_cast<uint8_t>(cell % 5);
    placedRow[placed] = row;
    placedReel[placed] = reel;
    overlay_[static_cast<size_t>(placed)] = Overlay{reel, row};
    const uint64_t lines = cellLines_[reel][row];
    placedLines |= lines;
    placedRemoved[reel] |= lines;
    nearDouble |= (cols_[reel]->doubleRows >> row) & 3;
    ++placed;
  }
  if (placed == 0) return first_;

  const Cell put{symbol, plan.type};
  const bool inert = inert_[symbol] && put.type != 2;
  // With two-cell symbols a placed cell changes only itself when it is no part of one: neither its
  // own drawn cell nor the one below is a two-cell symbol, and the placed symbol is none either.
  const bool cellsAlone = !hasDoubleNodes_ || (!doubleNode_[symbol] && nearDouble == 0);
  if (inert && cellsAlone) {
    // The common case: the cells change only themselves and can only end runs. When no paying line
    // passes a changed cell, the lines stand and only the counters move; the columns stay as drawn
    // and the placed cells are laid over them when the window is read.
    const uint64_t changedLines = placedLines;
    const uint64_t paying = first_.paidLines;
    overlayCount_ = placed;
    overlayCell_ = put;
    // The counters: when the drawn columns hold no symbol of a window combination (feature symbols
    // stand on no strip), the window's only such cells are the placed ones.
    const bool plainColumns = !countsWithoutSymbols_ && !(cols_[0]->anyWindowSymbol | cols_[1]->anyWindowSymbol |
                                                         cols_[2]->anyWindowSymbol | cols_[3]->anyWindowSymbol |
                                                         cols_[4]->anyWindowSymbol);
    auto count = [&](FastSpin& out) {
      if (plainColumns) {
        out.counters.fill(0);
        if (windowSymbol_[put.id]) out.counters[static_cast<size_t>(model_.counterOf[put.id])] = windowValue_[put.id][placed];
        return;
      }
      std::array<int32_t, kSyms> delta{};
      for (int i = 0; i < placed; ++i) {
        --delta[static_cast<size_t>(cols_[placedReel[i]]->cells[placedRow[i]].id)];
        ++delta[static_cast<size_t>(put.id)];
      }
      countWindow(TableView{cols_}, out, &delta);
    };
    const uint64_t affected = paying & changedLines;
    if (affected == 0) {
      count(first_);
      return first_;
    }
    if (byGroups_) {
      // The paying lines through placed cells lose those cells: the columns as drawn minus the
      // lines of the placed cells give their runs.
      reevaluate(cols_, placedRemoved, first_, affected, second_);
      count(second_);
      result_ = &second_;
      return second_;
    }
    overlayCount_ = 0;
  }
  bool touched[5] = {false, false, false, false, false};
  for (int i = 0; i < placed; ++i) {
    const int reel = placedReel[i];
    const int row = placedRow[i];
    Column& col = scratch_[reel];
    if (!touched[reel]) {
      std::memcpy(&col, cols_[reel], sizeof col);
      touched[reel] = true;
    }
    col.raw[row] = put;
    if (!hasDoubleNodes_) {
      // Without two-cell symbols a cell changes only itself: move its lines to the new number.
      const Cell old = col.cells[row];
      const uint64_t lines = cellLines_[reel][row];
      col.num[old.id] &= ~lines;
      if (old.type == 2) col.wild &= ~lines;
      --col.wcount[old.id];
      col.num[put.id] |= lines;
      if (put.type == 2) col.wild |= lines;
      ++col.wcount[put.id];
      col.cells[row] = put;
    }
  }
  uint64_t changedLines = 0;
  bool onlyInert = inert;
  for (int c = 0; c < 5; ++c) {
    if (!touched[c]) continue;
    Column& col = scratch_[c];
    const Column& before = *cols_[c];
    if (hasDoubleNodes_) {
      const Cell raw[4] = {col.raw[0], col.raw[1], col.raw[2], col.raw[3]};
      buildColumn(c, raw, col);
    } else {
      col.present = 0;
      col.anyWindowSymbol = false;
      for (int r = 0; r < 4; ++r) {
        col.present |= uint32_t{1} << col.cells[r].id;
        col.anyWindowSymbol |= windowSymbol_[col.cells[r].id];
      }
    }
    for (int r = 0; r < 4; ++r) {
      if (col.cells[r] == before.cells[r]) continue;
      changedLines |= cellLines_[c][r];
      onlyInert &= col.cells[r] == put;
    }
    cols_[c] = &col;
  }
  // A symbol without line combinations that is no wild can only end runs, so lines that did not pay
  // still do not, and paying lines through no changed cell keep their win: only the counters move.
  const uint64_t paying = first_.paidLines;
  if (onlyInert) {
    const uint64_t affected = paying & changedLines;
    if (affected == 0) {
      countWindow(TableView{cols_}, first_);
      return first_;
    }
    if (byGroups_) {
      const uint64_t none[5] = {0, 0, 0, 0, 0};
      reevaluate(cols_, none, first_, affected, second_);
      countWindow(TableView{cols_}, second_);
      result_ = &second_;
      return second_;
    }
  }
  evaluate(TableView{cols_}, second_);
  result_ = &second_;
  return second_;
}

const FastSpin& FastMachine::evaluateCells(const std::array<std::array<Cell, 4>, 5>& raw) {
  packed_ = false;
  for (int c = 0; c < 5; ++c) {
    stop_[c] = 0;
    overlayCount_ = 0;
    buildColumn(c, raw[c].data(), scratch_[c]);
    cols_[c] = &scratch_[c];
  }
  evaluate(TableView{cols_}, first_);
  result_ = &first_;
  return first_;
}

const FastSpin& FastMachine::evaluateChanged(const std::array<std::array<Cell, 4>, 5>& raw, uint32_t changed) {
  if (hasDoubleNodes_) {
    // A two-cell symbol changes its neighbour too: the changed columns are built again, with their
    // tables (and every column when cells were laid over the drawn ones).
    if (overlayCount_ != 0) return evaluateCells(raw);
    for (int c = 0; c < 5; ++c) {
      if (((changed >> c) & 1u) == 0) continue;
      stop_[c] = 0;
      buildColumn(c, raw[c].data(), scratch_[c]);
      cols_[c] = &scratch_[c];
    }
    evaluate(TableView{cols_}, first_);
    result_ = &first_;
    return first_;
  }
  // A cell changes only itself: the window is read packed, a byte per cell, and its tables are
  // computed as the evaluation reads them. Nothing is built for columns that change at every step.
  PackedView view;
  view.rowLines = &rowLines_;
  view.windowBits = windowSymbolBits_;
  for (int c = 0; c < 5; ++c) {
    const PackedColumn packed = packColumn(raw[c].data());
    view.ids[c] = packed.ids;
    view.wildLines[c] = rowLines_[c][packed.wildRows];
    view.presentBits[c] = numbersShown(packed.ids);
  }
  // The stops of the reels refilled (all, when cells were laid over the drawn ones) read 0.
  if (overlayCount_ != 0) changed = 0x1F;
  for (int c = 0; c < 5; ++c) stop_[c] = ((changed >> c) & 1u) != 0 ? 0 : stop_[c];
  window_ = &raw;
  packed_ = true;
  overlayCount_ = 0;
  evaluate(view, first_);
  result_ = &first_;
  return first_;
}

void FastMachine::cells(std::array<std::array<Cell, 4>, 5>& out) const {
  if (packed_) {
    out = *window_;
    return;
  }
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 4; ++r) out[c][r] = cols_[c]->cells[r];
  }
  for (int i = 0; i < overlayCount_; ++i) out[overlay_[i].reel][overlay_[i].row] = overlayCell_;
}

void FastMachine::window(std::array<std::array<int32_t, 5>, 4>& out) const {
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 4; ++r) out[r][c] = packed_ ? (*window_)[c][r].id : cols_[c]->cells[r].id;
  }
  for (int i = 0; i < overlayCount_; ++i) out[overlay_[i].row][overlay_[i].reel] = overlayCell_.id;
}

void FastMachine::detail(SpinDetail& out) const {
  for (int c = 0; c < 5; ++c) out.stops[c] = stop_[c];
  window(out.window);
  out.lineCombo.fill(-1);
  for (int h = 0; h < result_->hitCount; ++h) {
    uint64_t m = result_->hits[h].lines;
    while (m != 0) {
      out.lineCombo[std::countr_zero(m)] = result_->hits[h].combo;
      m &= m - 1;
    }
  }
}

}  // namespace velmora::sim
