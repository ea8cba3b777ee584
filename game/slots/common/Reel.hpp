// One reel's virtual strip: a circular sequence of symbols built from a table of copies shuffled into
// random positions, and the draw of the reel's four visible cells. Five per SlotLogic, held by value;
// the reel display keeps its own copy of its column's Reel.
#pragma once

#include <cstdint>
#include <vector>

#include "game/slots/common/SlotTypes.hpp"
#include "game/util/Random.hpp"

namespace velmora::slotmath {

class Reel {
 public:
  Reel() { doubleRows.reserve(kRows); }

  // Empties freePositions, then appends 0 .. n-1.
  void setupSymbolContainer(int32_t n);
  // Places one copy at a free position chosen by one draw; false when no position is free.
  bool _pushSymboEx(SymbolMark id, SymbolType type, Random& rng = Random::process());
  // Places n copies; false as soon as one cannot be placed (the rest stay unplaced). True for n <= 0.
  bool pushSymboEx(SymbolMark id, SymbolType type, int32_t n, Random& rng = Random::process());
  // Empties the strip.
  void clearSymbols() { strip.clear(); }

  // Draws the four visible cells: one draw gives the stop, rows 0..3 show positions stop..stop+3
  // (wrapping). On a reel with two-cell symbols only the topmost one is kept; later ones show symbol 1.
  // An empty strip gives stop 0 and empty cells and consumes no draw.
  void genSymbolResultEx(SymbolReel* out, Random& rng = Random::process()) const {
    const auto length = static_cast<int32_t>(strip.size());
    if (length == 0) {
      out->stop = 0;
      out->symbols.fill(Symbol{});
      return;
    }
    const auto stop = static_cast<int32_t>(rng.draw() % length);
    out->stop = stop;
    int32_t pos = stop;
    bool doubleSeen = false;
    for (int r = 0; r < kRows; ++r) {
      Symbol s = strip[static_cast<size_t>(pos)];
      if (isDoubleNode(s.id)) {
        if (doubleSeen) {
          s = Symbol{1, SYMBOL_NORMAL};
        } else {
          doubleSeen = true;
        }
      }
      out->symbols[static_cast<size_t>(r)] = s;
      if (++pos == length) pos = 0;
    }
  }

  // One uniformly drawn strip symbol (position draw mod length); the strip is not changed.
  [[nodiscard]] Symbol genOneSymbol(Random& rng = Random::process()) const;

  // The number of strip positions.
  [[nodiscard]] int32_t length() const { return static_cast<int32_t>(strip.size()); }

  // Marks the symbol numbers (0..63) drawn two cells tall; 0 for a reel without such symbols.
  void setDoubleNodes(uint64_t mask) { doubleNodeMask = mask; }
  [[nodiscard]] bool isDoubleNode(SymbolMark id) const {
    return id >= 0 && id < 64 && ((doubleNodeMask >> static_cast<unsigned>(id)) & 1U) != 0;
  }

  // Strip position -> symbol; positions 0 .. length-1 after a build.
  std::vector<Symbol> strip;
  // Positions not yet given a symbol; only non-empty while a strip is being built.
  std::vector<int32_t> freePositions;
  // Extended machines: top rows (0..2) of the two-cell symbols of the last evaluation, ascending.
  std::vector<int32_t> doubleRows;
  // Bit n set: symbol n is drawn two cells tall.
  uint64_t doubleNodeMask = 0;
};

}  // namespace velmora::slotmath
