// What every machine namespace (velmora::slotszeus, velmora::slots1, …) exposes of the slot
// mathematics: the common records under the names the machine's code uses, and its SlotLogic, the one
// mechanism of SlotLogic.hpp bound to that machine's catalogue. A machine header brings the records in
// with `using namespace slotmath::machine_names;` and names `using SlotLogic = MachineLogic<&catalogue>;`.
#pragma once

#include "game/slots/common/MachineCatalogue.hpp"
#include "game/slots/common/SlotLogic.hpp"

namespace velmora::slotmath {

namespace machine_names {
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
}  // namespace machine_names

// The SlotLogic of the machine whose catalogue Catalogue() returns; one type per machine.
template <const MachineCatalogue& (*Catalogue)()>
class MachineLogic : public SlotLogic {
 public:
  // A ready machine (strips built with draws from rng); the caller owns it. A null account means the
  // shared one (SpinAccount::shared()).
  static MachineLogic* create(SpinAccount* account = nullptr, Random& rng = Random::process()) {
    auto* logic = new MachineLogic(account);
    logic->_build(rng);
    return logic;
  }

 private:
  explicit MachineLogic(SpinAccount* account) : SlotLogic(Catalogue(), account) {}
};

}  // namespace velmora::slotmath
