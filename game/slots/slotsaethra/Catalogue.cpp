// The catalogue of the machine: symbols, pay tables, window combinations, strip tables and gates.
#include "game/slots/slotsaethra/SlotLogic.hpp"

#include "game/slots/common/CatalogueBuilders.hpp"

namespace velmora::slotsaethra {

using namespace slotmath;
using namespace slotmath::build;

// Fills the catalogue once, on the first call, and hands out the same const object afterwards.
// Symbols 1 to 11 pay on lines and 13 is the wild; 12, 14 and 15 pay by window and have no strip.
// The strip numbers are copies on reels 0 to 4 in that order, so symbol 1 has 3 on reel 0, 6 on
// reels 1 and 2, and 5 on reels 3 and 4.
const MachineCatalogue& catalogue() {
  static const MachineCatalogue cat = [] {
    MachineCatalogue c;
    c.name = "slotsaethra";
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
        pay(11, SYMBOL_NORMAL, "3, 4, 5", "5, 20, 200", 3),
        pay(13, SYMBOL_WILD, "0", "0", 0),
    };
    // Window combinations in list order; each value equals its count.
    c.windowRows = {
        pay(12, SYMBOL_NORMAL, "1, 2", "1, 2", 2),
        pay(14, SYMBOL_NORMAL, "3, 4, 5", "3, 4, 5", 3),
        pay(15, SYMBOL_NORMAL, "1, 2, 3", "1, 2, 3", 3),
    };
    c.lines = standardLines();
    // Copies per reel 0..4.
    c.strips = {
        strip(1, 3, 6, 6, 5, 5),
        strip(2, T),
        strip(3, 11, 11, 6, 11, 10),
        strip(4, T),
        strip(5, 11, 11, 9, 10, 10),
        strip(6, 15, 14, 7, 10, 10),
        strip(7, 14, 12, 8, 12, 10),
        strip(8, T),
        strip(9, 11, 7, 12, 12, 10),
        strip(10, 11, 7, 12, 12, 10),
        strip(11, 11, 7, 4, 11, 10),
        strip(13, C(3), C(5), C(8), T, C(0)),
    };
    // Covers ids 1 to 15 without a gap, each with the kind its pay row gives it.
    c.kinds = {{1, SYMBOL_NORMAL}, {2, SYMBOL_NORMAL}, {3, SYMBOL_NORMAL}, {4, SYMBOL_NORMAL}, {5, SYMBOL_NORMAL}, {6, SYMBOL_NORMAL}, {7, SYMBOL_NORMAL}, {8, SYMBOL_NORMAL}, {9, SYMBOL_NORMAL}, {10, SYMBOL_NORMAL}, {11, SYMBOL_NORMAL}, {12, SYMBOL_NORMAL}, {13, SYMBOL_WILD}, {14, SYMBOL_NORMAL}, {15, SYMBOL_NORMAL}};
    c.hasThreshold = true;
    // The pairs are in rising order of their first number while the second falls, 20, 16, 12, 8,
    // 6, and the separate closing 3 is lower still.
    c.threshold = ThresholdTable{{{1, 20}, {2, 16}, {4, 12}, {6, 8}, {8, 6}}, 3};
    c.counters = {{15, Counter::Bonus}, {14, Counter::Scatter}, {12, Counter::Exp}};
    // This gate names scripted play as well as free play, and goes together with scriptedWindows
    // being set below.
    c.injection = InjectionGate::NotFreeNotScripted;
    // Only the Scatter symbol is gated. The Bonus symbol 15 has none, and its window row starts at
    // a count of 1 instead of 3.
    c.symbolGates = {{14, SymbolGate::Kind::ScatterCheck, 3}};
    c.scriptedWindows = true;
    return c;
  }();
  return cat;
}

}  // namespace velmora::slotsaethra
