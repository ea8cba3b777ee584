// The slot mathematics of the machine velmora::slots2: its catalogue and its SlotLogic, the common
// mechanism of game/slots/common run over that catalogue. The records are the common ones under the
// names the machine's code uses.
#pragma once

#include "game/slots/common/SlotLogic.hpp"

namespace velmora::slots2 {

using slotmath::_window;
using slotmath::Combination;
using slotmath::LineData;
using slotmath::Outcome;
using slotmath::Reel;
using slotmath::SlotCell;
using slotmath::SpinResult;
using slotmath::Symbol;
using slotmath::SymbolMark;
using slotmath::SymbolReel;
using slotmath::SymbolType;
using slotmath::WindowCombination;
using slotmath::SYMBOL_NORMAL;
using slotmath::SYMBOL_WILD;

// The machine's symbols, pay tables, strip tables, counters and gates.
const slotmath::MachineCatalogue& catalogue();

class SlotLogic : public slotmath::SlotLogic {
 public:
  // A ready machine (strips built with draws from rng); the caller owns it. A null account means the
  // shared one (slotmath::SpinAccount::shared()).
  static SlotLogic* create(slotmath::SpinAccount* account = nullptr, Random& rng = Random::process());

 private:
  explicit SlotLogic(slotmath::SpinAccount* account) : slotmath::SlotLogic(velmora::slots2::catalogue(), account) {}
};

}  // namespace velmora::slots2
