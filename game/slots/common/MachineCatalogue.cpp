/*
 * Answers questions about a symbol by scanning the catalogue's pair lists from the front, and
 * holds the shared pay lines. If a symbol is listed twice the first entry wins; one not listed
 * gets a neutral answer.
 */
#include "game/slots/common/MachineCatalogue.hpp"

namespace velmora::slotmath {

SymbolType MachineCatalogue::kindOf(SymbolMark id) const {
  for (const auto& [s, k] : kinds) {
    if (s == id) return k;
  }
  return SYMBOL_NORMAL;
}

Counter MachineCatalogue::counterOf(SymbolMark id) const {
  for (const auto& [s, c] : counters) {
    if (s == id) return c;
  }
  return Counter::None;
}

// Being listed is enough; the kind stored beside the symbol plays no part.
bool MachineCatalogue::isDoubleNode(SymbolMark id) const {
  for (const auto& [s, k] : doubleNodes) {
    if (s == id) return true;
  }
  return false;
}

// Built on the first call and kept, so the reference stays valid. "0,1,2,1,0" runs from row 0 on
// reel 0 to row 2 on reel 2 and back.
const std::vector<std::string>& standardLines() {
  static const std::vector<std::string> lines = {
      "0,0,0,0,0", "3,3,3,3,3", "1,1,1,1,1", "2,2,2,2,2", "0,1,2,1,0", "3,2,1,2,3", "2,1,0,1,2", "1,2,3,2,1",
      "0,1,0,1,0", "3,2,3,2,3", "1,0,1,0,1", "2,3,2,3,2", "1,2,1,2,1", "2,1,2,1,2", "0,1,1,1,0", "3,2,2,2,3",
      "1,0,0,0,1", "2,3,3,3,2", "1,2,2,2,1", "2,1,1,1,2", "0,0,1,0,0", "3,3,2,3,3", "1,1,0,1,1", "2,2,3,2,2",
      "1,1,2,1,1", "2,2,1,2,2", "0,0,2,0,0", "3,3,1,3,3", "2,2,0,2,2", "1,1,3,1,1", "0,2,2,2,0", "3,1,1,1,3",
      "2,0,0,0,2", "1,3,3,3,1", "1,0,2,0,1", "2,3,1,3,2", "1,2,0,2,1", "2,1,3,1,2", "0,2,0,2,0", "3,1,3,1,3",
      "2,0,2,0,2", "1,3,1,3,1", "0,2,1,2,0", "3,1,2,1,3", "2,0,1,0,2", "1,3,2,3,1", "0,0,1,2,3", "3,3,2,1,0",
      "0,1,2,3,3", "3,2,1,0,0",
  };
  return lines;
}

}  // namespace velmora::slotmath
