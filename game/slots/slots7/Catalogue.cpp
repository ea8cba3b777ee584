// The catalogue of the machine: symbols, pay tables, window combinations, strip tables and gates.
#include "game/slots/slots7/SlotLogic.hpp"

#include "game/slots/common/CatalogueBuilders.hpp"

namespace velmora::slots7 {

using namespace slotmath;
using namespace slotmath::build;

// A function-local static, so the lambda runs once, on the first call, and its result is const
// from then on. The numbering follows slots6 up to symbol 8; here 9 is one more symbol paying on
// lines, which moves the later ones up by one: the Exp symbol is 10, the wild 11, the Scatter
// symbol 12 and the Bonus symbol 13. Ids can therefore not be copied between the two catalogues
// without this shift.
const MachineCatalogue& catalogue() {
  static const MachineCatalogue cat = [] {
    MachineCatalogue c;
    c.name = "slots7";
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
        pay(9, SYMBOL_NORMAL, "3, 4, 5", "20, 50, 500", 3),
        pay(11, SYMBOL_WILD, "0", "0", 0),
    };
    // Window combinations in list order; each value equals its count.
    c.windowRows = {
        pay(10, SYMBOL_NORMAL, "1, 2", "1, 2", 2),
        pay(12, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
        pay(13, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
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
        strip(9, T, T2, T, T2, T4),
        strip(11, C(3), C(5), C(8), T, C(0)),
    };
    // Has to name the same ids and kinds as the pay rows: 1 to 9 from the line rows, 11 as the
    // wild, and 10, 12 and 13 from the window rows.
    c.kinds = {{1, SYMBOL_NORMAL}, {2, SYMBOL_NORMAL}, {3, SYMBOL_NORMAL}, {4, SYMBOL_NORMAL}, {5, SYMBOL_NORMAL}, {6, SYMBOL_NORMAL}, {7, SYMBOL_NORMAL}, {8, SYMBOL_NORMAL}, {9, SYMBOL_NORMAL}, {10, SYMBOL_NORMAL}, {11, SYMBOL_WILD}, {12, SYMBOL_NORMAL}, {13, SYMBOL_NORMAL}};
    c.hasThreshold = true;
    // These are the same pairs and the same closing 8 as in slots6.
    c.threshold = ThresholdTable{{{50, 20}, {51, 10}, {52, 16}, {53, 12}}, 8};
    c.counters = {{13, Counter::Bonus}, {12, Counter::Scatter}, {10, Counter::Exp}};
    c.injection = InjectionGate::NotFree;
    // Scatter and Bonus symbols are gated, each with the 3 that is also the lowest count in its
    // window row; the Exp symbol 10 is counted but has no gate.
    c.symbolGates = {{12, SymbolGate::Kind::ScatterCheck, 3}, {13, SymbolGate::Kind::SixtyPercent, 3}};
    return c;
  }();
  return cat;
}

}  // namespace velmora::slots7
