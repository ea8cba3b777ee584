// The slot mathematics of the machine velmora::slotszeus: its catalogue and its SlotLogic, the common
// mechanism of game/slots/common run over that catalogue. The records are the common ones under the
// names the machine's code uses.
#pragma once

#include "game/slots/common/MachineLogic.hpp"

namespace velmora::slotszeus {

using namespace slotmath::machine_names;

// The machine's symbols, pay tables, strip tables, counters and gates.
const slotmath::MachineCatalogue& catalogue();

using SlotLogic = slotmath::MachineLogic<&catalogue>;

}  // namespace velmora::slotszeus
