/*
 * Fills a strip by giving each copy a random free position, then draws from it.
 * setupSymbolContainer comes before the pushes, as they fail without free positions; it does not
 * empty an old strip.
 */
#include "game/slots/common/Reel.hpp"

namespace velmora::slotmath {

void Reel::setupSymbolContainer(int32_t n) {
  freePositions.clear();
  for (int32_t i = 0; i < n; ++i) freePositions.push_back(i);
}

bool Reel::_pushSymboEx(SymbolMark id, SymbolType type, Random& rng) {
  if (freePositions.empty()) return false;
  const auto i = static_cast<size_t>(rng.draw() % static_cast<long>(freePositions.size()));
  const int32_t p = freePositions[i];
  // Taken out of the list so that no later copy overwrites this one.
  freePositions.erase(freePositions.begin() + static_cast<std::ptrdiff_t>(i));
  // Position 7 on an empty strip makes eight cells, seven still default symbols.
  if (strip.size() <= static_cast<size_t>(p)) strip.resize(static_cast<size_t>(p) + 1);
  strip[static_cast<size_t>(p)] = Symbol{id, type};
  return true;
}

bool Reel::pushSymboEx(SymbolMark id, SymbolType type, int32_t n, Random& rng) {
  for (int32_t i = 0; i < n; ++i) {
    if (!_pushSymboEx(id, type, rng)) return false;
  }
  return true;
}

Symbol Reel::genOneSymbol(Random& rng) const {
  if (strip.empty()) return Symbol{};
  return strip[static_cast<size_t>(rng.draw() % static_cast<long>(strip.size()))];
}

}  // namespace velmora::slotmath
