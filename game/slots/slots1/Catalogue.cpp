// The catalogue of the machine: symbols, pay tables, window combinations, strip tables and gates.
#include "game/slots/slots1/SlotLogic.hpp"

#include "game/slots/common/CatalogueBuilders.hpp"

namespace velmora::slots1 {

using namespace slotmath;
using namespace slotmath::build;

// The lambda builds the record once, on the first call, and later calls return the same object.
// The reference therefore stays valid for the rest of the program, and callers such as SlotLogic
// constructors can be handed it without a copy being made here.
const MachineCatalogue& catalogue() {
  static const MachineCatalogue cat = [] {
    MachineCatalogue c;
    c.name = "slots1";
    // Agrees with featuresOf, which sets classic to false for "slots1"; change both together.
    c.extended = true;
    // Line combinations, appended in this order.
    c.lineRows = {
        pay(1, SYMBOL_NORMAL, "2, 3, 4, 5", "5, 10, 20, 50", 4),
        pay(2, SYMBOL_NORMAL, "3, 4, 5", "5, 100, 400", 3),
        pay(3, SYMBOL_NORMAL, "3, 4, 5", "15, 30, 200", 3),
        pay(4, SYMBOL_NORMAL, "3, 4, 5", "30, 100, 500", 3),
        pay(5, SYMBOL_NORMAL, "3, 4, 5", "20, 50, 100", 3),
        pay(6, SYMBOL_NORMAL, "3, 4, 5", "15, 30, 100", 3),
        pay(7, SYMBOL_NORMAL, "3, 4, 5", "30, 50, 200", 3),
        pay(8, SYMBOL_NORMAL, "3, 4, 5", "10, 50, 100", 3),
        pay(14, SYMBOL_NORMAL, "5", "50", 1),
        pay(11, SYMBOL_WILD, "5", "500", 1),
    };
    // Window combinations in list order; each value equals its count.
    c.windowRows = {
        pay(10, SYMBOL_NORMAL, "1, 2", "1, 2", 2),
        pay(12, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
        pay(9, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
        pay(13, SYMBOL_NORMAL, "1, 2, 3", "1, 2, 3", 3),
    };
    c.lines = standardLines();
    // Copies per reel 0..4.
    c.strips = {
        strip(1, 30, 30, 30, 30, 30),
        strip(2, 30, 1, 30, 30, 30),
        strip(3, 30, 30, 30, 30, 30),
        strip(4, 30, 30, 1, 30, 30),
        strip(5, 30, 30, 30, 30, 30),
        strip(6, 30, 30, 30, 30, 30),
        strip(7, 30, 30, 30, 30, 30),
        strip(8, 30, 30, 30, 30, 30),
        strip(11, 1, 1, 1, 1, 0),
    };
    // Symbols 12 and 13 are listed here although no strip row above holds them, so their place in
    // a window does not come from the strip tables.
    c.kinds = {{1, SYMBOL_NORMAL}, {2, SYMBOL_NORMAL}, {3, SYMBOL_NORMAL}, {4, SYMBOL_NORMAL}, {5, SYMBOL_NORMAL}, {6, SYMBOL_NORMAL}, {7, SYMBOL_NORMAL}, {8, SYMBOL_NORMAL}, {11, SYMBOL_WILD}, {12, SYMBOL_NORMAL}, {13, SYMBOL_NORMAL}};
    c.hasThreshold = false;
    c.threshold = ThresholdTable{{}, 30};
    // These link symbols to the counters that triggersOf reads. The window rows give each count as
    // its own value, so three of symbol 12 stand for a scatter of 3, which freeSpinsAwarded turns
    // into 10 free spins on an extended machine; two of them have no row.
    c.counters = {{13, Counter::Bonus}, {12, Counter::Scatter}, {10, Counter::Exp}, {9, Counter::Fst}};
    c.injection = InjectionGate::NotFreeOneInThree;
    // Symbol 9 has no strip row either, and it is the one tied to the Fst counter, which starts
    // this machine's fire spin.
    c.chancePlacedSymbol = 9;
    c.doubleNodes = {{11, SYMBOL_WILD}};
    return c;
  }();
  return cat;
}

}  // namespace velmora::slots1
