// The eleven machines by namespace name: their catalogues and a factory. The order is that of the
// tools: slotsaethra, slotshera, slotszeus, slotsares, slots5, slots6, slots7 (classic), then
// slots1 .. slots4 (extended). Part of the target velmora::slots.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/slots/common/MachineCatalogue.hpp"
#include "game/slots/common/SlotLogic.hpp"

namespace velmora::slotmath {

// The eleven namespace names.
const std::vector<std::string_view>& machineNames();

// The catalogue of the machine, or null for an unknown name.
const MachineCatalogue* findCatalogue(std::string_view name);

// A new machine (as its namespace's SlotLogic::create() builds it), or null for an unknown name.
std::unique_ptr<SlotLogic> createMachine(std::string_view name, SpinAccount* account = nullptr,
                                         Random& rng = Random::process());

}  // namespace velmora::slotmath
