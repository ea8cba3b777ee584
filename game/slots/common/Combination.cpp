/*
 * Turns the comma lists of a pay table into combinations, and applies them to an outcome's flags
 * or a window's cells. Both create functions go through one template, so line and window tables
 * are read alike.
 */
#include "game/slots/common/Combination.hpp"

#include <algorithm>

#include "game/util/UtilConversions.hpp"

namespace velmora::slotmath {
namespace {

template <typename C>
void appendFromText(std::vector<C>& list, SymbolMark id, SymbolType type, const std::string& counts,
                    const std::string& pays, int n) {
  const std::vector<int> c = UtilConversions::string2VecInt(counts);
  const std::vector<int> p = UtilConversions::string2VecInt(pays);
  const int available = static_cast<int>(std::min(c.size(), p.size()));
  // Counts "3,4,5" with pays "5,20" and n 3 append two entries: 3 pays 5 and 4 pays 20.
  for (int i = 0; i < n && i < available; ++i) {
    list.emplace_back(Symbol{id, type}, c[static_cast<size_t>(i)], p[static_cast<size_t>(i)]);
  }
}

}  // namespace

void Combination::create(std::vector<Combination>& list, SymbolMark id, SymbolType type, std::string counts,
                         std::string pays, int n) {
  appendFromText(list, id, type, counts, pays, n);
}

bool Combination::greatThan(const Combination& other) const {
  if (count > other.count) return true;
  return pay > other.pay;
}

void Combination::setLooks(Outcome* outcome) const {
  // A count of 3 over five flags gives 1,1,1,0,0; flags from looks.count on keep their old values.
  for (int i = 0; i < outcome->looks.count && i < kReels; ++i) {
    outcome->looks.lit[static_cast<size_t>(i)] = i < count ? 1 : 0;
  }
}

void WindowCombination::create(std::vector<WindowCombination>& list, SymbolMark id, SymbolType type,
                               std::string counts, std::string values, int n) {
  appendFromText(list, id, type, counts, values, n);
}

bool WindowCombination::match(const _window& window, bool atLeast) const {
  int n = 0;
  for (int r = 0; r < window.rowCount && r < kRows; ++r) {
    const auto& row = window.rows[static_cast<size_t>(r)];
    for (int c = 0; c < row.columnCount && c < kReels; ++c) {
      if (row.ids[static_cast<size_t>(c)] == symbol.id) ++n;
    }
  }
  // Four matching cells satisfy a count of 3 only with atLeast.
  return atLeast ? n >= count : n == count;
}

}  // namespace velmora::slotmath
