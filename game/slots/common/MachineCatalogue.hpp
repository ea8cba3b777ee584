// The data that makes one machine what it is: symbols and their kinds, the line pay table, the ordered
// window combinations and the counters they feed, the reel strip tables with the level threshold, the
// injection gate and the symbol gates. One constant catalogue per machine namespace; SlotLogic is the
// one mechanism that runs any of them. The simulator reads the same data to precompute its tables.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/slots/common/SlotTypes.hpp"

namespace velmora::slotmath {

// One row of a pay table as the catalogue writes it: symbol, kind, counts text, pays text, n.
struct PayRow {
  SymbolMark symbol = 0;
  SymbolType type = SYMBOL_NORMAL;
  std::string counts;
  std::string pays;
  int n = 0;
};

// Where a strip table takes a number of copies from.
enum class CopySource {
  Constant,      // value
  Threshold,     // T
  HalfThreshold, // T >> 1
  QuarterThreshold,  // T >> 2
};

struct CopyCount {
  CopySource source = CopySource::Constant;
  int value = 0;

  // The number of copies at threshold t.
  [[nodiscard]] int resolve(int t) const {
    switch (source) {
      case CopySource::Threshold: return t;
      case CopySource::HalfThreshold: return t >> 1;
      case CopySource::QuarterThreshold: return t >> 2;
      case CopySource::Constant: break;
    }
    return value;
  }
};

// Copies of one symbol on reels 0..4.
struct StripRow {
  SymbolMark symbol = 0;
  std::array<CopyCount, kReels> copies{};
};

// The level threshold T: an exact-match table from level to T, and the value for any other level.
// A machine without a level-dependent table has an empty table and uses `other` at every level.
struct ThresholdTable {
  std::vector<std::pair<int, int>> levels;
  int other = 0;

  [[nodiscard]] int forLevel(int level) const {
    for (const auto& [l, t] : levels) {
      if (l == level) return t;
    }
    return other;
  }
};

// Which counter of the result a window combination's symbol feeds.
enum class Counter { None, Bonus, Scatter, Exp, Puzzle, Fst };

// When a spin may inject feature symbols (checked after the first evaluation).
enum class InjectionGate {
  NotFreeNotScripted,  // not a free spin and not a scripted window
  NotFreeNoLineWin,    // not a free spin and totalWin 0
  NotFree,             // not a free spin
  NotFreeOneInThree,   // not a free spin and (draw mod 3) == 0, drawn before a and b
  NotFreeEven,         // not a free spin and the draw is even, drawn before a and b
};

// A rule that may refuse the injection once the chosen symbol and k are known.
struct SymbolGate {
  enum class Kind {
    ScatterCheck,  // ask the account's canPlaceScatterIcon; log and refuse on false
    OneInThree,    // one draw; refuse silently unless (draw mod 3) == 1
    SixtyPercent,  // one draw; log and refuse when (draw mod 100) > 59
  };
  SymbolMark symbol = 0;
  Kind kind = Kind::ScatterCheck;
  int minCount = 3;  // the rule applies when k >= minCount
};

struct MachineCatalogue {
  std::string name;     // the namespace: "slotszeus" ...
  bool extended = false;  // slots1..slots4: fst, two-cell symbols, their own log of the threshold

  std::vector<PayRow> lineRows;    // in the order SlotLogic::create appends them
  std::vector<PayRow> windowRows;  // in list order
  std::vector<std::string> lines;  // the 50 pay lines as texts "r0,r1,r2,r3,r4"

  std::vector<StripRow> strips;                          // in increasing symbol number
  std::vector<std::pair<SymbolMark, SymbolType>> kinds;  // the kinds table
  bool hasThreshold = false;  // the strips depend on the level (logged as "slots threehold:%d")
  ThresholdTable threshold;   // extended machines: no levels, other 30

  std::vector<std::pair<SymbolMark, Counter>> counters;  // symbol number -> counter it feeds
  bool windowAtLeast = false;  // window combinations match count or more cells (else exactly)

  InjectionGate injection = InjectionGate::NotFree;
  std::vector<SymbolGate> symbolGates;
  // Extended: the symbol each injected copy of which is placed only when (draw mod 100) <= 20.
  SymbolMark chancePlacedSymbol = 0;

  bool scriptedWindows = false;  // reads the account's scripted opening windows

  // Two-cell symbols and the kind of the upper half each takes on in the evaluation.
  std::vector<std::pair<SymbolMark, SymbolType>> doubleNodes;

  // Convenience lookups.
  [[nodiscard]] SymbolType kindOf(SymbolMark id) const;
  [[nodiscard]] Counter counterOf(SymbolMark id) const;
  [[nodiscard]] bool isDoubleNode(SymbolMark id) const;
  // T at the given level (the constant of the table when the strips do not depend on the level).
  [[nodiscard]] int thresholdFor(int level) const { return threshold.forLevel(level); }
};

// The 50 pay lines shared by all machines, as catalogue texts.
const std::vector<std::string>& standardLines();

}  // namespace velmora::slotmath
