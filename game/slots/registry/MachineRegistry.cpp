#include "game/slots/registry/MachineRegistry.hpp"

#include "game/slots/slots1/SlotLogic.hpp"
#include "game/slots/slots2/SlotLogic.hpp"
#include "game/slots/slots3/SlotLogic.hpp"
#include "game/slots/slots4/SlotLogic.hpp"
#include "game/slots/slots5/SlotLogic.hpp"
#include "game/slots/slots6/SlotLogic.hpp"
#include "game/slots/slots7/SlotLogic.hpp"
#include "game/slots/slotsaethra/SlotLogic.hpp"
#include "game/slots/slotsares/SlotLogic.hpp"
#include "game/slots/slotshera/SlotLogic.hpp"
#include "game/slots/slotszeus/SlotLogic.hpp"

namespace velmora::slotmath {
namespace {

struct Entry {
  std::string_view name;
  const MachineCatalogue& (*catalogue)();
  SlotLogic* (*create)(SpinAccount*, Random&);
};

template <typename Logic>
SlotLogic* make(SpinAccount* account, Random& rng) {
  return Logic::create(account, rng);
}

const std::vector<Entry>& entries() {
  static const std::vector<Entry> list = {
      {"slotsaethra", &slotsaethra::catalogue, &make<slotsaethra::SlotLogic>},
      {"slotshera", &slotshera::catalogue, &make<slotshera::SlotLogic>},
      {"slotszeus", &slotszeus::catalogue, &make<slotszeus::SlotLogic>},
      {"slotsares", &slotsares::catalogue, &make<slotsares::SlotLogic>},
      {"slots5", &slots5::catalogue, &make<slots5::SlotLogic>},
      {"slots6", &slots6::catalogue, &make<slots6::SlotLogic>},
      {"slots7", &slots7::catalogue, &make<slots7::SlotLogic>},
      {"slots1", &slots1::catalogue, &make<slots1::SlotLogic>},
      {"slots2", &slots2::catalogue, &make<slots2::SlotLogic>},
      {"slots3", &slots3::catalogue, &make<slots3::SlotLogic>},
      {"slots4", &slots4::catalogue, &make<slots4::SlotLogic>},
  };
  return list;
}

const Entry* find(std::string_view name) {
  for (const Entry& e : entries()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string_view>& machineNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const Entry& e : entries()) n.push_back(e.name);
    return n;
  }();
  return names;
}

const MachineCatalogue* findCatalogue(std::string_view name) {
  const Entry* e = find(name);
  return e ? &e->catalogue() : nullptr;
}

std::unique_ptr<SlotLogic> createMachine(std::string_view name, SpinAccount* account, Random& rng) {
  const Entry* e = find(name);
  return e ? std::unique_ptr<SlotLogic>(e->create(account, rng)) : nullptr;
}

}  // namespace velmora::slotmath
