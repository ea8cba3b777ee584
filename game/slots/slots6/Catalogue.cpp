// The catalogue of the machine: symbols, pay tables, window combinations, strip tables and gates.
#include "game/slots/slots6/SlotLogic.hpp"

#include "game/slots/common/CatalogueBuilders.hpp"

namespace velmora::slots6 {

using namespace slotmath;
using namespace slotmath::build;

// Built on the first call and kept for the whole run, so callers share one const object and the
// returned reference stays valid. In the pay rows the counts and values are parallel lists: for
// symbol 1, a count of 2 goes with 2, 3 with 5, 4 with 20 and 5 with 100. The last argument is the
// number of entries in those lists, except for the wild, which has 0.
const MachineCatalogue& catalogue() {
  static const MachineCatalogue cat = [] {
    MachineCatalogue c;
    c.name = "slots6";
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
        pay(12, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
    };
    c.lines = standardLines();
    // Copies per reel 0..4.
    c.strips = {
        strip(1, 20, 20, 20, 20, 20),
        strip(2, 20, 20, 20, 20, 20),
        strip(3, 20, 20, 20, 20, 20),
        strip(4, T, T2, T, T2, T4),
        strip(5, 20, 20, 20, 20, 20),
        strip(6, 20, 20, 20, 20, 20),
        strip(7, 20, 20, 20, 20, 20),
        strip(8, T, T2, T, T2, T4),
        strip(10, C(3), C(5), C(8), T, C(0)),
    };
    // Has one entry for each symbol id in the pay rows, with the same kind as there. Rows, strips,
    // counters and gates refer to symbols by bare number, so a renumbered symbol has to change in
    // all of them.
    c.kinds = {{1, SYMBOL_NORMAL}, {2, SYMBOL_NORMAL}, {3, SYMBOL_NORMAL}, {4, SYMBOL_NORMAL}, {5, SYMBOL_NORMAL}, {6, SYMBOL_NORMAL}, {7, SYMBOL_NORMAL}, {8, SYMBOL_NORMAL}, {9, SYMBOL_NORMAL}, {10, SYMBOL_WILD}, {11, SYMBOL_NORMAL}, {12, SYMBOL_NORMAL}};
    c.hasThreshold = true;
    c.threshold = ThresholdTable{{{50, 20}, {51, 10}, {52, 16}, {53, 12}}, 8};
    // The three counted symbols are those of the window rows; none of them has a strip above.
    c.counters = {{12, Counter::Bonus}, {11, Counter::Scatter}, {9, Counter::Exp}};
    c.injection = InjectionGate::NotFree;
    // The 3 in both gates equals the smallest count in the window rows of 11 and 12.
    c.symbolGates = {{11, SymbolGate::Kind::ScatterCheck, 3}, {12, SymbolGate::Kind::SixtyPercent, 3}};
    return c;
  }();
  return cat;
}

}  // namespace velmora::slots6
