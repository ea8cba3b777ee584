// The catalogue of the machine: symbols, pay tables, window combinations, strip tables and gates.
#include "game/slots/slotsares/SlotLogic.hpp"

#include "game/slots/common/CatalogueBuilders.hpp"

namespace velmora::slotsares {

using namespace slotmath;
using namespace slotmath::build;

// Runs the lambda on the first call only; later calls return the same const object. Symbols 1 to 8
// pay on lines and 10 is the wild, and these nine are the ones with strips. The window symbols 9,
// 11 and 12 appear only in their rows, the kinds, the counters and the gate.
const MachineCatalogue& catalogue() {
  static const MachineCatalogue cat = [] {
    MachineCatalogue c;
    c.name = "slotsares";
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
        pay(10, SYMBOL_WILD, "0", "0", 0),
    };
    // Window combinations in list order; each value equals its count.
    c.windowRows = {
        pay(9, SYMBOL_NORMAL, "1, 2", "1, 2", 2),
        pay(11, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
        pay(12, SYMBOL_NORMAL, "1", "1", 1),
    };
    c.lines = standardLines();
    // Copies per reel 0..4.
    c.strips = {
        strip(1, 15, 15, 15, 15, 15),
        strip(2, T),
        strip(3, 15, 15, 15, 15, 15),
        strip(4, T),
        strip(5, 15, 15, 15, 15, 15),
        strip(6, 15, 15, 15, 15, 15),
        strip(7, 15, 15, 15, 15, 15),
        strip(8, T),
        strip(10, C(3), C(5), C(8), T, C(0)),
    };
    // The kinds repeat those of the pay rows, so a symbol added to a row needs an entry here too.
    c.kinds = {{1, SYMBOL_NORMAL}, {2, SYMBOL_NORMAL}, {3, SYMBOL_NORMAL}, {4, SYMBOL_NORMAL}, {5, SYMBOL_NORMAL}, {6, SYMBOL_NORMAL}, {7, SYMBOL_NORMAL}, {8, SYMBOL_NORMAL}, {9, SYMBOL_NORMAL}, {10, SYMBOL_WILD}, {11, SYMBOL_NORMAL}, {12, SYMBOL_NORMAL}};
    c.hasThreshold = true;
    // The second numbers fall, 15, 6, 5, 4, as the first ones rise, and the closing 3 is below
    // them all.
    c.threshold = ThresholdTable{{{30, 15}, {32, 6}, {34, 5}, {36, 4}}, 3};
    // Symbol 12 feeds the Puzzle counter, and no symbol here feeds a Bonus counter. Its window row
    // has the single count 1 with the value 1.
    c.counters = {{11, Counter::Scatter}, {9, Counter::Exp}, {12, Counter::Puzzle}};
    c.injection = InjectionGate::NotFree;
    // The 3 matches the lowest count in the window row of symbol 11; symbols 9 and 12 are counted
    // without a gate.
    c.symbolGates = {{11, SymbolGate::Kind::ScatterCheck, 3}};
    return c;
  }();
  return cat;
}

}  // namespace velmora::slotsares
