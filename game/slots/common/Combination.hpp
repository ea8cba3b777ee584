// The two kinds of pay combination. A Combination pays on a line when the first `count` reels show
// `symbol` (or a wild); a WindowCombination matches when the whole window holds exactly `count` cells
// of `symbol` (at least `count` in a machine whose catalogue says so) and then writes `pay` into the
// counter of the result that belongs to the symbol. Both live by value in the lists of a SlotLogic.
#pragma once

#include <string>
#include <vector>

#include "game/slots/common/SlotTypes.hpp"

namespace velmora::slotmath {

class Combination {
 public:
  Combination(Symbol symbolValue, int32_t countValue, int32_t payValue)
      : symbol(symbolValue), count(countValue), pay(payValue) {}
  virtual ~Combination() = default;
  Combination(const Combination&) = default;
  Combination& operator=(const Combination&) = default;

  // Appends n combinations of the symbol: count i and pay i from the two comma lists. Stops at the
  // shorter list when a list holds fewer than n numbers.
  static void create(std::vector<Combination>& list, SymbolMark id, SymbolType type, std::string counts,
                     std::string pays, int n);

  // True when this count is greater than the other's, or else when this pay is greater.
  [[nodiscard]] virtual bool greatThan(const Combination& other) const;
  // The line match over the five cells under a line (see matches()).
  [[nodiscard]] virtual bool match(const std::array<Symbol, kReels>& cells) const { return matches(cells); }
  // Lights flag i of the outcome for i < count, clears the others (over looks.count flags).
  virtual void setLooks(Outcome* outcome) const;

  // The line match without virtual dispatch: each of the first count cells shows the symbol or, for a
  // symbol of kind 1 or 4, any cell of kind 2; at least one of them is the symbol itself in its kind.
  [[nodiscard]] bool matches(const std::array<Symbol, kReels>& cells) const {
    bool real = false;
    const bool acceptsWild = symbol.type == 1 || symbol.type == 4;
    for (int i = 0; i < count && i < kReels; ++i) {
      const Symbol& cell = cells[static_cast<size_t>(i)];
      if (acceptsWild && cell.type == SYMBOL_WILD) continue;
      if (cell.id != symbol.id) return false;
      if (cell.type == symbol.type) real = true;
    }
    return real;
  }

  // Compare pay only.
  [[nodiscard]] bool operator<(const Combination& other) const { return pay < other.pay; }
  [[nodiscard]] bool operator>(const Combination& other) const { return pay > other.pay; }

  Symbol symbol;
  int32_t count = 0;
  int32_t pay = 0;
};

class WindowCombination : public Combination {
 public:
  WindowCombination(Symbol symbolValue, int32_t countValue, int32_t value)
      : Combination(symbolValue, countValue, value) {}

  // As Combination::create, for window combinations.
  static void create(std::vector<WindowCombination>& list, SymbolMark id, SymbolType type, std::string counts,
                     std::string values, int n);

  using Combination::match;
  // True when the number of window cells showing the symbol's number equals count exactly, or, with
  // atLeast, is count or more. Kinds are ignored.
  [[nodiscard]] bool match(const _window& window, bool atLeast = false) const;
};

}  // namespace velmora::slotmath
