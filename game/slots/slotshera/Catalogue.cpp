// The catalogue of the machine: symbols, pay tables, window combinations, strip tables and gates.
#include "game/slots/slotshera/SlotLogic.hpp"

#include "game/slots/common/CatalogueBuilders.hpp"

namespace velmora::slotshera {

using namespace slotmath;
using namespace slotmath::build;

// Created on the first call and shared by all callers as one const object. Symbol 11 has five
// equal window rows, so that list has six entries for two symbols; merging them would change its
// length and the place of symbol 13. The strips are plain copy counts that add up to 114, 120, 73,
// 95 and 124 on reels 0 to 4, so changing one count shifts the share of every symbol on that reel.
// The wild, 12, has no copy on reel 4.
const MachineCatalogue& catalogue() {
  static const MachineCatalogue cat = [] {
    MachineCatalogue c;
    c.name = "slotshera";
    c.extended = false;
    // Line combinations, appended in this order.
    c.lineRows = {
        pay(1, SYMBOL_NORMAL, "2, 3, 4, 5", "2, 5, 20, 100", 4),
        pay(2, SYMBOL_NORMAL, "2, 3, 4, 5", "3, 20, 100, 400", 4),
        pay(3, SYMBOL_NORMAL, "3, 4, 5", "10, 20, 200", 3),
        pay(4, SYMBOL_NORMAL, "3, 4, 5", "20, 100, 500", 3),
        pay(5, SYMBOL_NORMAL, "3, 4, 5", "3, 15, 100", 3),
        pay(6, SYMBOL_NORMAL, "3, 4, 5", "5, 20, 100", 3),
        pay(7, SYMBOL_NORMAL, "3, 4, 5", "5, 25, 200", 3),
        pay(8, SYMBOL_NORMAL, "3, 4, 5", "10, 30, 800", 3),
        pay(9, SYMBOL_NORMAL, "3, 4, 5", "5, 20, 200", 3),
        pay(10, SYMBOL_NORMAL, "3, 4, 5", "5, 15, 200", 3),
        pay(12, SYMBOL_WILD, "0", "0", 0),
    };
    // Window combinations in list order; each value equals its count.
    c.windowRows = {
        pay(11, SYMBOL_NORMAL, "1", "1", 1),
        pay(11, SYMBOL_NORMAL, "1", "1", 1),
        pay(11, SYMBOL_NORMAL, "1", "1", 1),
        pay(11, SYMBOL_NORMAL, "1", "1", 1),
        pay(11, SYMBOL_NORMAL, "1", "1", 1),
        pay(13, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
    };
    c.lines = standardLines();
    // Copies per reel 0..4.
    c.strips = {
        strip(1, 5, 13, 13, 11, 15),
        strip(2, 4, 11, 11, 5, 5),
        strip(3, 11, 7, 4, 11, 12),
        strip(4, 11, 7, 3, 6, 13),
        strip(5, 15, 16, 10, 13, 15),
        strip(6, 14, 14, 7, 11, 16),
        strip(7, 14, 14, 7, 9, 11),
        strip(8, 11, 7, 3, 4, 13),
        strip(9, 14, 14, 7, 11, 12),
        strip(10, 14, 14, 7, 13, 12),
        strip(12, 1, 3, 1, 1, 0),
    };
    // Symbol 11 is listed once here despite its five window rows, because the kinds go by id and
    // not by row.
    c.kinds = {{1, SYMBOL_NORMAL}, {2, SYMBOL_NORMAL}, {3, SYMBOL_NORMAL}, {4, SYMBOL_NORMAL}, {5, SYMBOL_NORMAL}, {6, SYMBOL_NORMAL}, {7, SYMBOL_NORMAL}, {8, SYMBOL_NORMAL}, {9, SYMBOL_NORMAL}, {10, SYMBOL_NORMAL}, {11, SYMBOL_NORMAL}, {12, SYMBOL_WILD}, {13, SYMBOL_NORMAL}};
    // No threshold applies to this machine; the table below is empty with a closing 0.
    c.hasThreshold = false;
    c.threshold = ThresholdTable{{}, 0};
    // Scatter and Exp are the only counters used, and their symbols 13 and 11 are the two without
    // strips.
    c.counters = {{13, Counter::Scatter}, {11, Counter::Exp}};
    c.injection = InjectionGate::NotFreeNoLineWin;
    c.symbolGates = {{13, SymbolGate::Kind::ScatterCheck, 3}};
    return c;
  }();
  return cat;
}

}  // namespace velmora::slotshera
