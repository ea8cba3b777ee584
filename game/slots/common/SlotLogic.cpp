#include "game/slots/common/SlotLogic.hpp"

#include <algorithm>

#include "engine/base/Log.hpp"
#include "game/util/Util.hpp"

namespace velmora::slotmath {
namespace {

int32_t* counterField(SpinResult* result, Counter c) {
  switch (c) {
    case Counter::Bonus: return &result->bonus;
    case Counter::Scatter: return &result->scatter;
    case Counter::Exp: return &result->exp;
    case Counter::Puzzle: return &result->puzzle;
    case Counter::Fst: return &result->fst;
    case Counter::None: break;
  }
  return nullptr;
}

bool acceptsWild(const Combination& c) { return c.symbol.type == 1 || c.symbol.type == 4; }

}  // namespace

SlotLogic::SlotLogic(const MachineCatalogue& catalogue, SpinAccount* account)
    : catalogue_(&catalogue), account_(account) {
  uint64_t mask = 0;
  for (const auto& [id, kind] : catalogue.doubleNodes) {
    if (id >= 0 && id < 64) mask |= uint64_t{1} << static_cast<unsigned>(id);
  }
  for (Reel& reel : reels) reel.setDoubleNodes(mask);
  for (const auto& [id, counter] : catalogue.counters) {
    if (id >= 0 && id < 64) counterOf_[static_cast<size_t>(id)] = static_cast<int8_t>(counter);
  }
  sortBuffer_.reserve(kLines);
}

std::unique_ptr<SlotLogic> SlotLogic::create(const MachineCatalogue& catalogue, SpinAccount* account, Random& rng) {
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
  std::sort(logic->lineCombinations.begin(), logic->lineCombinations.end(),
            [](const Combination& a, const Combination& b) { return a > b; });
  for (const std::string& text : catalogue.lines) {
    const std::vector<int> rows = Util::string2VecInt(text);
    LineData line;
    line.count = kReels;
    for (size_t c = 0; c < line.rows.size() && c < rows.size(); ++c) line.rows[c] = rows[c];
    logic->lines.push_back(line);
  }
  for (LineData& line : logic->lines) logic->linePointers_.push_back(&line);
  logic->indexLineCombinations();
}

void SlotLogic::indexLineCombinations() {
  for (auto& list : candidates_) list.clear();
  noWildIndexes_.clear();
  unindexed_.clear();
  for (int i = 0; i < static_cast<int>(lineCombinations.size()); ++i) {
    const Combination& c = lineCombinations[static_cast<size_t>(i)];
    if (!acceptsWild(c)) {
      noWildIndexes_.push_back(i);
      for (auto& list : candidates_) list.push_back(i);
    } else if (c.symbol.id >= 0 && c.symbol.id < kIndexedSymbols) {
      candidates_[static_cast<size_t>(c.symbol.id)].push_back(i);
    } else {
      unindexed_.push_back(i);
    }
  }
}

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
  const int t = cat.hasThreshold ? cat.threshold.forLevel(account().getLevel()) : cat.threshold.other;
  if ((cat.hasThreshold || cat.extended) && logging_) stage::log("slots threehold:%d", t);

  // The rows in increasing symbol number, as the copies table is ordered.
  std::vector<const StripRow*> rows;
  rows.reserve(cat.strips.size());
  for (const StripRow& row : cat.strips) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const StripRow* a, const StripRow* b) { return a->symbol < b->symbol; });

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

void SlotLogic::_normaliseDoubleNodes(std::array<SymbolReel, kReels>& cells) {
  for (int c = 0; c < kReels; ++c) {
    Reel& reel = reels[static_cast<size_t>(c)];
    reel.doubleRows.clear();
    auto& s = cells[static_cast<size_t>(c)].symbols;
    if (reel.isDoubleNode(s[2].id) && reel.isDoubleNode(s[3].id)) {
      if (logging_) stage::log(">>last and prev are double nodes, fixing");
      s[2] = Symbol{1, SYMBOL_NORMAL};
    }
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
    work = symbolReels;
    _normaliseDoubleNodes(work);
    cells = &work;
  }

  result->outcomes.clear();
  result->totalWin = 0;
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
  _evaluateWindow(result);
  _sortOutcomes(result);
}

void SlotLogic::calcSpinResult(int bet, int lineCount, SpinResult& result) {
  calcSpinResult(bet, linePointers_.data(), std::min(lineCount, getLineCount()), &result);
}

void SlotLogic::_evaluateLines(int bet, LineData* const* lineList, int lineCount,
                               const std::array<SymbolReel, kReels>& cells, SpinResult* result) const {
  const LineData* ownFirst = lines.data();
  const LineData* ownEnd = lines.data() + lines.size();
  for (int i = 0; i < lineCount; ++i) {
    const LineData* line = lineList[i];
    Outcome& o = result->outcomes.emplace_back();
    o.line = *line;
    o.looks.count = kReels;
    int firstReal = -1;
    for (int c = 0; c < kReels; ++c) {
      const int row = line->rows[static_cast<size_t>(c)];
      const Symbol s = (row >= 0 && row < kRows) ? cells[static_cast<size_t>(c)].symbols[static_cast<size_t>(row)] : Symbol{};
      o.symbols[static_cast<size_t>(c)] = s;
      if (firstReal < 0 && s.type != SYMBOL_WILD) firstReal = c;
    }
    o.lineId = (line >= ownFirst && line < ownEnd) ? static_cast<int32_t>(line - ownFirst) : getLineId(o);

    int best = -1;
    auto consider = [&](int index) {
      const Combination& c = lineCombinations[static_cast<size_t>(index)];
      if (c.Combination::match(o.symbols) &&
          (best < 0 || lineCombinations[static_cast<size_t>(best)].pay <= c.pay)) {
        best = index;
      }
    };
    if (firstReal < 0) {
      for (int index : noWildIndexes_) consider(index);
    } else {
      const SymbolMark id = o.symbols[static_cast<size_t>(firstReal)].id;
      if (id >= 0 && id < kIndexedSymbols) {
        for (int index : candidates_[static_cast<size_t>(id)]) consider(index);
      } else {
        for (int index = 0; index < static_cast<int>(lineCombinations.size()); ++index) consider(index);
      }
    }
    if (best >= 0) {
      const Combination& c = lineCombinations[static_cast<size_t>(best)];
      o.win = static_cast<int64_t>(bet) * c.pay;
      result->totalWin += o.win;
      c.Combination::setLooks(&o);
      o.won = true;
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
    if (atLeast ? n >= wc.count : n == wc.count) {
      int32_t* field = counterField(result, counter);
      *field = std::max(*field, wc.pay);
    }
  }
}

void SlotLogic::_sortOutcomes(SpinResult* result) {
  // Most lit cells first; lines with equal counts keep their order. Lines without a win (no lit cell)
  // are already in order behind the winners once these are moved to the front.
  auto& outcomes = result->outcomes;
  bool anyWin = false;
  for (const Outcome& o : outcomes) {
    if (o.litCount() > 0) {
      anyWin = true;
      break;
    }
  }
  if (!anyWin) return;
  sortBuffer_.clear();
  for (int lit = kReels; lit >= 0; --lit) {
    for (const Outcome& o : outcomes) {
      if (o.litCount() == lit) sortBuffer_.push_back(o);
    }
  }
  std::copy(sortBuffer_.begin(), sortBuffer_.end(), outcomes.begin());
}

bool SlotLogic::_applyScriptedWindow() {
  std::vector<std::string>& scripted = account().newInstallerSymbols();
  if (scripted.empty()) return false;
  const std::string text = scripted.front();
  if (logging_) stage::log(">> symbols from new installers:%s", text.c_str());
  const std::vector<int> ids = Util::string2symbols(text);
  scripted.erase(scripted.begin());
  for (size_t i = 0; i < ids.size() && i < static_cast<size_t>(kCells); ++i) {
    symbolReels[i % kReels].symbols[i / kReels] = Symbol{ids[i], SYMBOL_NORMAL};
  }
  return true;
}

bool SlotLogic::_injectionOpens(bool freeSpin, bool scripted, const SpinResult& result, Random& rng) const {
  if (freeSpin) return false;
  switch (catalogue_->injection) {
    case InjectionGate::NotFreeNotScripted: return !scripted;
    case InjectionGate::NotFreeNoLineWin: return result.totalWin == 0;
    case InjectionGate::NotFree: return true;
    case InjectionGate::NotFreeOneInThree: return rng.draw() % 3 == 0;
    case InjectionGate::NotFreeEven: return rng.draw() % 2 == 0;
  }
  return false;
}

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
        if (rng.draw() % 100 > 59) {
          if (logging_) stage::log("can not place BONUS any more");
          return false;
        }
        break;
    }
  }
  return true;
}

void SlotLogic::spin(int bet, LineData* const* lineList, int lineCount, SpinResult* result, LineData* unusedLine,
                     int* unusedValue, bool freeSpin, Random& rng) {
  for (int c = 0; c < kReels; ++c) reels[static_cast<size_t>(c)].genSymbolResultEx(&symbolReels[static_cast<size_t>(c)], rng);
  const bool scripted = catalogue_->scriptedWindows && _applyScriptedWindow();
  calcSpinResult(bet, lineList, lineCount, result, unusedLine, unusedValue, freeSpin);

  if (!_injectionOpens(freeSpin, scripted, *result, rng) || windowCombinations.empty()) return;
  const long a = rng.draw();
  const long b = rng.draw();
  const WindowCombination chosen = windowCombinations[static_cast<size_t>(a % static_cast<long>(windowCombinations.size()))];
  const int k = static_cast<int>(b % (static_cast<long>(chosen.count) + 1));
  if (!_symbolGateOpens(chosen.symbol.id, k, rng)) return;

  std::array<SlotCell, kCells> cells;
  for (int i = 0; i < kCells; ++i) cells[static_cast<size_t>(i)] = SlotCell{i / kReels, i % kReels};
  int left = kCells;
  const SymbolMark chance = catalogue_->chancePlacedSymbol;
  for (int placed = 0; placed < k && left > 0; ++placed) {
    const auto j = static_cast<int>(rng.draw() % left);
    const SlotCell cell = cells[static_cast<size_t>(j)];
    std::copy(cells.begin() + j + 1, cells.begin() + left, cells.begin() + j);
    --left;
    if (chance != 0 && chosen.symbol.id == chance && rng.draw() % 100 > 20) continue;
    symbolReels[static_cast<size_t>(cell.column)].symbols[static_cast<size_t>(cell.row)] = chosen.symbol;
  }
  calcSpinResult(bet, lineList, lineCount, result, unusedLine, unusedValue, freeSpin);
}

void SlotLogic::spin(int bet, int lineCount, bool freeSpin, SpinResult& result, Random& rng) {
  spin(bet, linePointers_.data(), std::min(lineCount, getLineCount()), &result, nullptr, nullptr, freeSpin, rng);
}

}  // namespace velmora::slotmath
