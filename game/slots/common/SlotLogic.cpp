/*
 * Builds a machine's strips, sorted combinations and lines from its catalogue, then plays spins on
 * them. A spin draws the reels into symbolReels, may overlay a scripted window, and may place
 * copies of a window symbol when the gates open. The evaluation reads symbolReels and fills the
 * result, the lines first and the window counters after. Line evaluation works with positions in
 * the sorted combination list, so its lookup is built after the sort and must be rebuilt when that
 * list changes. The random draws are taken in a fixed order, and moving one shifts the values that
 * later steps receive.
 */
#include "game/slots/common/SlotLogic.hpp"

#include <algorithm>

#include "engine/base/Log.hpp"
#include "game/util/UtilConversions.hpp"

namespace velmora::slotmath {
namespace {

// The counter becomes the larger of its value and the given one.
void raiseCounter(SpinResult* result, Counter c, int32_t value) {
  // Pays for the same counter do not add up: 8 followed by 5 leaves 8. This relies on the counters
  // being cleared before each evaluation.
  auto raise = [value](int32_t& field) { field = std::max(field, value); };
  switch (c) {
    case Counter::Bonus: raise(result->bonus); break;
    case Counter::Scatter: raise(result->scatter); break;
    case Counter::Exp: raise(result->exp); break;
    case Counter::Puzzle: raise(result->puzzle); break;
    case Counter::Fst: raise(result->fst); break;
    case Counter::None: break;
  }
}

// Splits the list in two: combinations that pass are answered by bestRun_ where it covers them,
// the rest are kept in noWildIndexes_ and matched one by one.
bool acceptsWild(const Combination& c) { return c.symbol.type == 1 || c.symbol.type == 4; }

}  // namespace

SlotLogic::SlotLogic(const MachineCatalogue& catalogue, SpinAccount* account)
    : catalogue_(&catalogue), account_(account) {
  // One bit per symbol number, so ids 3 and 5 give 8 + 32 = 40. Numbers outside 0..63 are skipped,
  // since shifting a 64-bit value that far is undefined.
  uint64_t mask = 0;
  for (const auto& [id, kind] : catalogue.doubleNodes) {
    if (id >= 0 && id < 64) mask |= uint64_t{1} << static_cast<unsigned>(id);
  }
  for (Reel& reel : reels) reel.setDoubleNodes(mask);
  for (const auto& [id, counter] : catalogue.counters) {
    if (id >= 0 && id < 64) counterOf_[static_cast<size_t>(id)] = static_cast<int8_t>(counter);
  }
  // Evaluating up to 50 lines then needs no allocation for this buffer.
  lineBest_.reserve(kLines);
}

std::unique_ptr<SlotLogic> SlotLogic::create(const MachineCatalogue& catalogue, SpinAccount* account, Random& rng) {
  // The constructor is protected, so std::make_unique could not reach it.
  std::unique_ptr<SlotLogic> logic(new SlotLogic(catalogue, account));
  logic->_build(rng);
  return logic;
}

void SlotLogic::_build(Random& rng) {
  SlotLogic* logic = this;
  const MachineCatalogue& catalogue = *catalogue_;
  for (const PayRow& row : catalogue.lineRows) {
    Combination::create(logic->lineCombinations, row.symbol, row.type, row.counts, row.pays, row.n);
  }
  for (const PayRow& row : catalogue.windowRows) {
    WindowCombination::create(logic->windowCombinations, row.symbol, row.type, row.counts, row.pays, row.n);
  }
  logic->loadSymbol(rng);
  // The lookup and the tie rule both use positions in this list, so the sort has to come before
  // indexLineCombinations().
  std::sort(logic->lineCombinations.begin(), logic->lineCombinations.end(),
            [](const Combination& a, const Combination& b) { return a > b; });
  for (const std::string& text : catalogue.lines) {
    const std::vector<int> rows = UtilConversions::string2VecInt(text);
    LineData line;
    line.count = kReels;
    // A text with fewer than five numbers leaves the remaining reels on row 0; numbers after the
    // fifth are ignored.
    for (size_t c = 0; c < line.rows.size() && c < rows.size(); ++c) line.rows[c] = rows[c];
    logic->lines.push_back(line);
  }
  // Taken only once the list is complete, because a push_back that reallocates would leave earlier
  // pointers dangling. Adding to lines later needs these pointers rebuilt too.
  for (LineData& line : logic->lines) logic->linePointers_.push_back(&line);
  logic->indexLineCombinations();
}

// Fills bestRun_ by letting each wild-accepting combination claim the table places it would match,
// keeping the better one on a clash. Everything is reset first, so it can be called repeatedly.
void SlotLogic::indexLineCombinations() {
  noWildIndexes_.clear();
  tableCoversAll_ = true;
  bestRun_.assign(kIndexedSymbols, {});
  for (auto& byFirst : bestRun_) {
    for (auto& byRun : byFirst) byRun.fill(-1);
  }
  // Same rule as _bestCombination: higher pay wins, and an equal pay goes to the later index. Both
  // must stay in step, or table lines and scanned lines would choose differently.
  auto better = [this](int candidate, int current) {
    if (current < 0) return true;
    const int cp = lineCombinations[static_cast<size_t>(candidate)].pay;
    const int bp = lineCombinations[static_cast<size_t>(current)].pay;
    return cp > bp || (cp == bp && candidate > current);
  };
  for (int i = 0; i < static_cast<int>(lineCombinations.size()); ++i) {
    const Combination& c = lineCombinations[static_cast<size_t>(i)];
    if (!acceptsWild(c)) {
      noWildIndexes_.push_back(i);
      continue;
    }
    // The table cannot hold such a combination, so one of them is enough to send every line that
    // has a real cell through the full scan.
    if (c.symbol.type != SYMBOL_NORMAL || c.symbol.id < 0 || c.symbol.id >= kIndexedSymbols) {
      tableCoversAll_ = false;
      continue;
    }
    // It matches when the first real cell f lies inside its count and the run reaches its count.
    auto& byFirst = bestRun_[static_cast<size_t>(c.symbol.id)];
    for (int f = 0; f < kReels; ++f) {
      if (f >= c.count) break;
      // A combination of count 3 claims f = 0..2 with runs 3, 4 and 5, so a run longer than the
      // count still finds it.
      for (int run = std::max(c.count, f + 1); run <= kReels; ++run) {
        int16_t& best = byFirst[static_cast<size_t>(f)][static_cast<size_t>(run)];
        if (better(i, best)) best = static_cast<int16_t>(i);
      }
    }
  }
}

// Compares only the first outcome.line.count rows, clamped to 0..5. With a count of 0 nothing is
// compared, and the first line is returned if there is one.
int SlotLogic::getLineId(const Outcome& outcome) const {
  const int n = std::clamp(outcome.line.count, 0, kReels);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const LineData& line = lines[static_cast<size_t>(i)];
    if (std::equal(line.rows.begin(), line.rows.begin() + n, outcome.line.rows.begin())) return i;
  }
  return -1;
}

void SlotLogic::loadSymbol(Random& rng) {
  const MachineCatalogue& cat = *catalogue_;
  // The account's level is read here only, so a level change has no effect on the strips until
  // loadSymbol() runs again.
  const int t = cat.hasThreshold ? cat.threshold.forLevel(account().getLevel()) : cat.threshold.other;
  if ((cat.hasThreshold || cat.extended) && logging_) stage::log("slots threehold:%d", t);

  // The rows in increasing symbol number, as the copies table is ordered.
  std::vector<const StripRow*> rows;
  rows.reserve(cat.strips.size());
  for (const StripRow& row : cat.strips) rows.push_back(&row);
  // Sorts pointers, which leaves the shared catalogue in its own order; rows with the same symbol
  // number keep their relative order.
  std::stable_sort(rows.begin(), rows.end(), [](const StripRow* a, const StripRow* b) { return a->symbol < b->symbol; });

  // Lengths are summed in a pass of their own because the container is set up with its final size
  // before symbols are pushed. Both passes resolve the copies with the same t, so the sizes agree.
  std::array<int32_t, kReels> length{};
  for (int r = 0; r < kReels; ++r) {
    for (const StripRow* row : rows) length[static_cast<size_t>(r)] += row->copies[static_cast<size_t>(r)].resolve(t);
  }
  for (int r = 0; r < kReels; ++r) {
    Reel& reel = reels[static_cast<size_t>(r)];
    reel.setupSymbolContainer(length[static_cast<size_t>(r)]);
    reel.clearSymbols();
    reel.strip.reserve(static_cast<size_t>(std::max(0, length[static_cast<size_t>(r)])));
    for (const StripRow* row : rows) {
      reel.pushSymboEx(row->symbol, cat.kindOf(row->symbol), row->copies[static_cast<size_t>(r)].resolve(t), rng);
    }
  }
}

// Writes each double node's number into the cell above it and records that upper row in
// doubleRows. With a double node in row 1 only, row 0 takes its number and doubleRows becomes {0}.
// A double node in row 0 has no visible cell above and changes nothing.
void SlotLogic::_normaliseDoubleNodes(std::array<SymbolReel, kReels>& cells) {
  for (int c = 0; c < kReels; ++c) {
    Reel& reel = reels[static_cast<size_t>(c)];
    reel.doubleRows.clear();
    auto& s = cells[static_cast<size_t>(c)].symbols;
    // Row 3 is about to claim row 2. If row 2 stayed a double node, it would first mark row 1 as
    // its upper cell and then be overwritten itself, leaving row 1 without its partner.
    if (reel.isDoubleNode(s[2].id) && reel.isDoubleNode(s[3].id)) {
      if (logging_) stage::log(">>last and prev are double nodes, fixing");
      s[2] = Symbol{1, SYMBOL_NORMAL};
    }
    // Each write goes to a row already visited, so a copied number is not taken for another double
    // node.
    for (int r = 1; r < kRows; ++r) {
      const Symbol d = s[static_cast<size_t>(r)];
      if (!reel.isDoubleNode(d.id)) continue;
      if (logging_) stage::log(">> replace code:%d to code:%d", s[static_cast<size_t>(r - 1)].id, d.id);
      SymbolType upper = d.type;
      for (const auto& [id, kind] : catalogue_->doubleNodes) {
        if (id == d.id) upper = kind;
      }
      s[static_cast<size_t>(r - 1)] = Symbol{d.id, upper};
      reel.doubleRows.push_back(r - 1);
    }
  }
}

void SlotLogic::calcSpinResult(int bet, LineData* const* lineList, int lineCount, SpinResult* result, LineData*, int*,
                               bool) {
  std::array<SymbolReel, kReels> work;
  const std::array<SymbolReel, kReels>* cells = &symbolReels;
  if (catalogue_->extended) {
    // The cells are normalised in a copy, so symbolReels keeps the drawn symbols and a second
    // evaluation after an injection starts from those and not from an already altered grid.
    work = symbolReels;
    _normaliseDoubleNodes(work);
    cells = &work;
  }

  result->totalWin = 0;
  // Needed because the window evaluation only ever raises counters; a value from the previous spin
  // would otherwise survive in a reused result.
  result->bonus = result->scatter = result->diamond = result->exp = result->chest = result->puzzle = 0;
  if (catalogue_->extended) result->fst = 0;
  for (auto& row : result->window.rows) {
    const int n = std::clamp(row.columnCount, 0, kReels);
    std::fill(row.ids.begin(), row.ids.begin() + n, 0);
  }
  for (int c = 0; c < kReels; ++c) {
    const SymbolReel& reel = (*cells)[static_cast<size_t>(c)];
    for (int r = 0; r < kRows; ++r) {
      result->window.rows[static_cast<size_t>(r)].ids[static_cast<size_t>(c)] = reel.symbols[static_cast<size_t>(r)].id;
    }
    result->stops[static_cast<size_t>(c)] = reel.stop;
  }

  _evaluateLines(bet, lineList, lineCount, *cells, result);
  // Counts symbols in result->window, so it must run after the grid has been copied above.
  _evaluateWindow(result);
}

void SlotLogic::calcSpinResult(int bet, int lineCount, SpinResult& result) {
  calcSpinResult(bet, linePointers_.data(), std::min(lineCount, getLineCount()), &result);
}

int SlotLogic::_bestCombination(const std::array<Symbol, kReels>& cells) const {
  int best = -1;
  auto consider = [&](int index) {
    const Combination& c = lineCombinations[static_cast<size_t>(index)];
    if (c.Combination::matches(cells) && (best < 0 || lineCombinations[static_cast<size_t>(best)].pay <= c.pay)) {
      best = index;
    }
  };
  int first = 0;
  while (first < kReels && cells[static_cast<size_t>(first)].type == SYMBOL_WILD) ++first;
  // A line of five wilds has no real number to look up, so only combinations that accept no wild
  // can win on it.
  if (first == kReels) {
    for (int index : noWildIndexes_) consider(index);
    return best;
  }
  const Symbol real = cells[static_cast<size_t>(first)];
  if (!tableCoversAll_ || real.type != SYMBOL_NORMAL || real.id < 0 || real.id >= kIndexedSymbols) {
    for (int index = 0; index < static_cast<int>(lineCombinations.size()); ++index) consider(index);
    return best;
  }
  // For wild, 7, 7, wild, 3 the first real cell is 1 and the run grows to 4, which reads
  // bestRun_[7][1][4].
  int run = first + 1;
  while (run < kReels && (cells[static_cast<size_t>(run)].type == SYMBOL_WILD || cells[static_cast<size_t>(run)].id == real.id)) {
    ++run;
  }
  best = bestRun_[static_cast<size_t>(real.id)][static_cast<size_t>(first)][static_cast<size_t>(run)];
  // The table picked the highest pay (the later on a tie) among the wild-accepting ones; the others
  // join in list order under the same rule.
  for (int index : noWildIndexes_) {
    const Combination& c = lineCombinations[static_cast<size_t>(index)];
    if (!c.Combination::matches(cells)) continue;
    if (best < 0) {
      best = index;
      continue;
    }
    const int bp = lineCombinations[static_cast<size_t>(best)].pay;
    if (c.pay > bp || (c.pay == bp && index > best)) best = index;
  }
  return best;
}

void SlotLogic::_evaluateLines(int bet, LineData* const* lineList, int lineCount,
                               const std::array<SymbolReel, kReels>& cells, SpinResult* result) {
  // First the best combination of every line, then the outcomes written once each, in their final
  // order: the most lit cells first, lines with equal counts in line order.
  lineBest_.resize(static_cast<size_t>(std::max(lineCount, 0)));
  std::array<int, kReels + 2> perLit{};  // lines with 0..5 lit cells
  auto cellsOf = [&](const LineData& line) {
    std::array<Symbol, kReels> s;
    for (int c = 0; c < kReels; ++c) {
      const int row = line.rows[static_cast<size_t>(c)];
      // A row outside 0..3 yields a default symbol, number 0 of normal kind, instead of reading
      // past the reel.
      s[static_cast<size_t>(c)] =
          (row >= 0 && row < kRows) ? cells[static_cast<size_t>(c)].symbols[static_cast<size_t>(row)] : Symbol{};
    }
    return s;
  };
  auto litOf = [&](int best) {
    return best < 0 ? 0 : std::clamp(lineCombinations[static_cast<size_t>(best)].count, 0, kReels);
  };
  int64_t total = 0;
  for (int i = 0; i < lineCount; ++i) {
    const int best = _bestCombination(cellsOf(*lineList[i]));
    lineBest_[static_cast<size_t>(i)] = static_cast<int16_t>(best);
    // Widened before multiplying: a bet of 1,000,000 at pay 5,000 is 5,000,000,000, which does not
    // fit in 32 bits.
    if (best >= 0) total += static_cast<int64_t>(bet) * lineCombinations[static_cast<size_t>(best)].pay;
    ++perLit[static_cast<size_t>(litOf(best))];
  }
  result->totalWin = total;

  // A counting sort. Lit counts 0, 3, 5, 3 give first places 0 for five, 1 for three and 3 for
  // zero, so the lines land at 3, 1, 0 and 2.
  std::array<int, kReels + 1> next{};  // first place of each lit count, 5 first
  int place = 0;
  for (int lit = kReels; lit >= 0; --lit) {
    next[static_cast<size_t>(lit)] = place;
    place += perLit[static_cast<size_t>(lit)];
  }
  auto& outcomes = result->outcomes;
  // Outcomes are reused between spins, so the loop below has to write each field on winning and
  // losing lines alike.
  if (static_cast<int>(outcomes.size()) != lineCount) outcomes.resize(static_cast<size_t>(std::max(lineCount, 0)));
  const LineData* ownFirst = lines.data();
  const LineData* ownEnd = lines.data() + lines.size();
  for (int i = 0; i < lineCount; ++i) {
    const LineData* line = lineList[i];
    const int best = lineBest_[static_cast<size_t>(i)];
    Outcome& o = outcomes[static_cast<size_t>(next[static_cast<size_t>(litOf(best))]++)];
    o.line = *line;
    o.symbols = cellsOf(*line);
    o.looks.count = kReels;
    o.looks.lit.fill(0);
    // An own line gets its id from its position; a line from elsewhere is searched for by its
    // rows.
    o.lineId = (line >= ownFirst && line < ownEnd) ? static_cast<int32_t>(line - ownFirst) : getLineId(o);
    if (best >= 0) {
      const Combination& c = lineCombinations[static_cast<size_t>(best)];
      o.win = static_cast<int64_t>(bet) * c.pay;
      c.Combination::setLooks(&o);
      o.won = true;
    } else {
      o.win = 0;
      o.won = false;
    }
  }
}

void SlotLogic::_evaluateWindow(SpinResult* result) const {
  std::array<int, kIndexedSymbols> counts{};
  const _window& w = result->window;
  for (int r = 0; r < w.rowCount && r < kRows; ++r) {
    const auto& row = w.rows[static_cast<size_t>(r)];
    for (int c = 0; c < row.columnCount && c < kReels; ++c) {
      const SymbolMark id = row.ids[static_cast<size_t>(c)];
      if (id >= 0 && id < kIndexedSymbols) ++counts[static_cast<size_t>(id)];
    }
  }
  const bool atLeast = catalogue_->windowAtLeast;
  for (const WindowCombination& wc : windowCombinations) {
    const SymbolMark id = wc.symbol.id;
    if (id < 0 || id >= kIndexedSymbols) continue;  // no counter belongs to such a number
    const auto counter = static_cast<Counter>(counterOf_[static_cast<size_t>(id)]);
    if (counter == Counter::None) continue;
    const int n = counts[static_cast<size_t>(id)];
    // Suppose counts 3 and 4 pay 10 and 15 and four symbols show: with atLeast both match and the
    // larger pay stays, otherwise only the second matches.
    if (atLeast ? n >= wc.count : n == wc.count) raiseCounter(result, counter, wc.pay);
  }
}

bool SlotLogic::_applyScriptedWindow() {
  std::vector<std::string>& scripted = account().newInstallerSymbols();
  if (scripted.empty()) return false;
  // Copied, because the erase below destroys the stored string. Each scripted window is therefore
  // used once.
  const std::string text = scripted.front();
  if (logging_) stage::log(">> symbols from new installers:%s", text.c_str());
  const std::vector<int> ids = UtilConversions::string2symbols(text);
  scripted.erase(scripted.begin());
  for (size_t i = 0; i < ids.size() && i < static_cast<size_t>(kCells); ++i) {
    // Numbers run row by row: index 7 is reel 2, row 1. A short list leaves the drawn symbols in
    // the remaining cells.
    symbolReels[i % kReels].symbols[i / kReels] = Symbol{ids[i], SYMBOL_NORMAL};
  }
  return true;
}

// Every gate for this symbol whose minCount is reached must pass, in catalogue order; the first
// refusal ends the check, and later gates make no draw.
bool SlotLogic::_symbolGateOpens(SymbolMark symbol, int k, Random& rng) {
  for (const SymbolGate& gate : catalogue_->symbolGates) {
    if (gate.symbol != symbol || k < gate.minCount) continue;
    switch (gate.kind) {
      case SymbolGate::Kind::ScatterCheck:
        if (!account().canPlaceScatterIcon(rng)) {
          if (logging_) stage::log("can not place scatter any more");
          return false;
        }
        break;
      case SymbolGate::Kind::OneInThree:
        if (rng.draw() % 3 != 1) return false;
        break;
      case SymbolGate::Kind::SixtyPercent:
        // Remainders 0..59 pass, 60 of the 100 possible.
        if (rng.draw() % 100 > 59) {
          if (logging_) stage::log("can not place BONUS any more");
          return false;
        }
        break;
    }
  }
  return true;
}

// Reads symbolReels without normalising double nodes, which is why spin() uses the full evaluation
// for extended machines.
int64_t SlotLogic::_lineTotal(int bet, LineData* const* lineList, int lineCount) const {
  int64_t total = 0;
  for (int i = 0; i < lineCount; ++i) {
    std::array<Symbol, kReels> s;
    for (int c = 0; c < kReels; ++c) {
      const int row = lineList[i]->rows[static_cast<size_t>(c)];
      s[static_cast<size_t>(c)] =
          (row >= 0 && row < kRows) ? symbolReels[static_cast<size_t>(c)].symbols[static_cast<size_t>(row)] : Symbol{};
    }
    const int best = _bestCombination(s);
    if (best >= 0) total += static_cast<int64_t>(bet) * lineCombinations[static_cast<size_t>(best)].pay;
  }
  return total;
}

void SlotLogic::spin(int bet, LineData* const* lineList, int lineCount, SpinResult* result, LineData* unusedLine,
                     int* unusedValue, bool freeSpin, Random& rng) {
  // The reels are drawn even when a scripted window then covers them, so the number of stop draws
  // stays the same.
  for (int c = 0; c < kReels; ++c) reels[static_cast<size_t>(c)].genSymbolResultEx(&symbolReels[static_cast<size_t>(c)], rng);
  const bool scripted = catalogue_->scriptedWindows && _applyScriptedWindow();

  // The first evaluation of the drawn window. When an injection follows and places symbols, its
  // result is replaced by the second evaluation, so it is only computed where something can read it:
  // the result of a spin that does not inject, the win that the no-line-win gate asks for (its total
  // alone), and the log of the extended machines' two-cell symbols.
  bool evaluated = false;
  auto evaluate = [&] {
    calcSpinResult(bet, lineList, lineCount, result, unusedLine, unusedValue, freeSpin);
    evaluated = true;
  };
  if (catalogue_->extended && logging_) evaluate();

  bool open = false;
  // A free spin skips the switch, so it makes no gate draw and is never injected.
  if (!freeSpin) {
    switch (catalogue_->injection) {
      case InjectionGate::NotFreeNotScripted: open = !scripted; break;
      case InjectionGate::NotFreeNoLineWin:
        if (catalogue_->extended) {
          if (!evaluated) evaluate();
          open = result->totalWin == 0;
        } else {
          open = _lineTotal(bet, lineList, lineCount) == 0;
        }
        break;
      case InjectionGate::NotFree: open = true; break;
      case InjectionGate::NotFreeOneInThree: open = rng.draw() % 3 == 0; break;
      case InjectionGate::NotFreeEven: open = rng.draw() % 2 == 0; break;
    }
  }
  // The empty check also protects the modulo below from dividing by zero.
  if (!open || windowCombinations.empty()) {
    if (!evaluated) evaluate();
    return;
  }
  // Separate statements fix which draw becomes a and which b.
  const long a = rng.draw();
  const long b = rng.draw();
  const WindowCombination& chosen =
      windowCombinations[static_cast<size_t>(a % static_cast<long>(windowCombinations.size()))];
  // Ranges from 0 to the count inclusive: with count 3, b = 6 gives 6 % 4 = 2 placements.
  const int k = static_cast<int>(b % (static_cast<long>(chosen.count) + 1));
  if (!_symbolGateOpens(chosen.symbol.id, k, rng)) {
    if (!evaluated) evaluate();  // the first evaluation stands
    return;
  }

  std::array<SlotCell, kCells> cells;
  for (int i = 0; i < kCells; ++i) cells[static_cast<size_t>(i)] = SlotCell{i / kReels, i % kReels};
  int left = kCells;
  const SymbolMark chance = catalogue_->chancePlacedSymbol;
  const Symbol placedSymbol = chosen.symbol;
  for (int placed = 0; placed < k && left > 0; ++placed) {
    const auto j = static_cast<int>(rng.draw() % left);
    const SlotCell cell = cells[static_cast<size_t>(j)];
    // Closes the gap so that no cell is picked twice: with j = 4 and 20 left, entries 5..19 move
    // to 4..18.
    std::copy(cells.begin() + j + 1, cells.begin() + left, cells.begin() + j);
    --left;
    // Remainders 21..99 skip the placement, so 21 in 100 go through. A skipped try still uses up
    // its cell and one of the k turns.
    if (chance != 0 && placedSymbol.id == chance && rng.draw() % 100 > 20) continue;
    symbolReels[static_cast<size_t>(cell.column)].symbols[static_cast<size_t>(cell.row)] = placedSymbol;
  }
  calcSpinResult(bet, lineList, lineCount, result, unusedLine, unusedValue, freeSpin);
}

void SlotLogic::spin(int bet, int lineCount, bool freeSpin, SpinResult& result, Random& rng) {
  spin(bet, linePointers_.data(), std::min(lineCount, getLineCount()), &result, nullptr, nullptr, freeSpin, rng);
}

}  // namespace velmora::slotmath
