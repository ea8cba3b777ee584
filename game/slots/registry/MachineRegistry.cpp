/*
 * Holds the fixed table of the eleven machines and answers every look-up by searching it in order.
 * The table is built on first use and does not change afterwards, so the record pointers handed
 * out stay valid and belong to the registry, not to the caller. Exact look-up by namespace is the
 * base of the others: findCatalogue() and createMachine() go straight through it, while
 * findMachine() tries it first and then compares titles loosely.
 */
#include "game/slots/registry/MachineRegistry.hpp"

#include <cctype>
#include <utility>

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

// Gives each machine's create() the one signature that MachineRecord::create can store. The result
// converts to the base pointer here, so callers need not know the concrete type.
template <typename Logic>
SlotLogic* make(SpinAccount* account, Random& rng) {
  return Logic::create(account, rng);
}

// A record of the machine whose catalogue Catalogue() returns; its slot logic is the namespace's
// SlotLogic, MachineLogic<Catalogue>.
template <const MachineCatalogue& (*Catalogue)()>
MachineRecord record(int number, std::string_view space, std::string_view title, Generation generation,
                     int unlockLevel, std::vector<std::string_view> pages, std::string_view content) {
  // The values are matched to the fields of MachineRecord by position, so a change in the order of
  // the fields must be repeated here. Catalogue is stored as a function and not called, so
  // building the table builds no catalogue.
  return MachineRecord{number, space, title, generation, unlockLevel, Catalogue, &make<MachineLogic<Catalogue>>,
                       std::move(pages), content};
}

// The classic pay tables: the machine's pays and features, then the shared page of the pay lines.
// The extended ones: pays, features, special symbols (not machine 4), then the shared last page.
constexpr Generation kClassic = Generation::Classic;
constexpr Generation kExtended = Generation::Extended;

// The order of the list is not the order of the numbers (HERA, 3, comes before ZEUS, 2), and
// numbers repeat between the generations. A record must therefore be searched for, not indexed by
// number. The texts are views of string literals, which last as long as the program.
const std::vector<MachineRecord>& records() {
  static const std::vector<MachineRecord> list = {
      record<&slotsaethra::catalogue>(1, "slotsaethra", "ATHENA", kClassic, 1,
                                     {"gfx/img_pt1_athena.png", "gfx/img_pt2_athena.png", "gfx/img_pt3.png"}, "athena"),
      record<&slotshera::catalogue>(3, "slotshera", "HERA", kClassic, 20,
                                   {"gfx/img_pt1_hena.png", "gfx/img_pt2_hena.png", "gfx/img_pt3.png"}, "hera"),
      record<&slotszeus::catalogue>(2, "slotszeus", "ZEUS", kClassic, 10,
                                   {"gfx/img_pt1_zeus.png", "gfx/img_pt2_zeus.png", "gfx/img_pt3.png"}, "zeus"),
      record<&slotsares::catalogue>(4, "slotsares", "ARES", kClassic, 30,
                                   {"gfx/img_pt1_ares.png", "gfx/img_pt2_ares.png", "gfx/img_pt3.png"}, "ares"),
      record<&slots5::catalogue>(5, "slots5", "ARTEMIS", kClassic, 40,
                                {"gfx/img_pt1_5.png", "gfx/img_pt2_5.png", "gfx/img_pt3.png"}, "artemis"),
      record<&slots6::catalogue>(6, "slots6", "APOLLO", kClassic, 50,
                                {"gfx/img_pt1_6.png", "gfx/img_pt2_6.png", "gfx/img_pt3.png"}, "apollo"),
      record<&slots7::catalogue>(7, "slots7", "POSEIDON", kClassic, 60,
                                {"gfx/img_pt1_7.png", "gfx/img_pt2_7.png", "gfx/img_pt3.png"}, "poseidon"),
      record<&slots1::catalogue>(1, "slots1", "DRAGON FIRE", kExtended, 70,
                                {"wm/gfx/img_pt1_1.png", "wm/gfx/img_pt2_1.png", "wm/gfx/img_pt3_1.png", "wm/gfx/img_pt4.png"},
                                "dragon"),
      record<&slots2::catalogue>(2, "slots2", "NIGHT FORTUNE", kExtended, 80,
                                {"wm/gfx/img_pt1_2.png", "wm/gfx/img_pt2_2.png", "wm/gfx/img_pt3_2.png", "wm/gfx/img_pt4.png"},
                                "night"),
      record<&slots3::catalogue>(3, "slots3", "JUNGLE QUEST", kExtended, 90,
                                {"wm/gfx/img_pt1_3.png", "wm/gfx/img_pt2_3.png", "wm/gfx/img_pt3_3.png", "wm/gfx/img_pt4.png"},
                                "jungle"),
      record<&slots4::catalogue>(4, "slots4", "MAGIC TOWER", kExtended, 100,
                                {"wm/gfx/img_pt1_4.png", "wm/gfx/img_pt2_4.png", "wm/gfx/img_pt4.png"}, "magic"),
  };
  return list;
}

// Lower case letters and digits only: "Dragon Fire", "dragon-fire" and "DRAGONFIRE" all give
// "dragonfire".
std::string folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    // std::isalnum and std::tolower are undefined for negative values, which a plain char may hold
    // for bytes above 127.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) out += static_cast<char>(std::tolower(u));
  }
  return out;
}

}  // namespace

const std::vector<MachineRecord>& machines() { return records(); }

const std::vector<std::string_view>& machineNames() {
  // Built once from records(), so entry i here names entry i of machines().
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const MachineRecord& m : records()) n.push_back(m.space);
    return n;
  }();
  return names;
}

const MachineRecord* machineByNumber(Generation generation, int number) {
  for (const MachineRecord& m : records()) {
    // Both keys are needed: number 1 is slotsaethra among the classic machines and slots1 among
    // the extended ones.
    if (m.generation == generation && m.number == number) return &m;
  }
  return nullptr;
}

const MachineRecord* machineBySpace(std::string_view space) {
  for (const MachineRecord& m : records()) {
    // The match is exact, including case: "slotszeus" is found, "SlotsZeus" is not.
    if (m.space == space) return &m;
  }
  return nullptr;
}

const MachineRecord* findMachine(std::string_view name) {
  if (const MachineRecord* m = machineBySpace(name)) return m;
  // Both sides are folded before they are compared, so "Night_Fortune" becomes "nightfortune" and
  // finds slots2. Only titles are compared this way; a namespace in the wrong case still gives
  // null.
  const std::string key = folded(name);
  // A name without letters or digits, such as "--", folds to nothing and can name no machine.
  if (key.empty()) return nullptr;
  for (const MachineRecord& m : records()) {
    if (folded(m.title) == key) return &m;
  }
  return nullptr;
}

std::string shortName(const MachineRecord& record) {
  std::string out;
  for (char c : record.title) {
    // Only blanks become dashes, so "MAGIC TOWER" gives "magic-tower". findMachine() accepts that
    // form again, because folding drops the dash.
    out += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

const char* generationName(Generation generation) { return generation == Generation::Classic ? "classic" : "extended"; }

const MachineCatalogue* findCatalogue(std::string_view name) {
  const MachineRecord* m = machineBySpace(name);
  // The catalogue function runs only now, for the one machine asked for. The caller gets the
  // address of what it returns and must not delete it.
  return m ? &m->catalogue() : nullptr;
}

std::unique_ptr<SlotLogic> createMachine(std::string_view name, SpinAccount* account, Random& rng) {
  const MachineRecord* m = machineBySpace(name);
  // create() returns a raw pointer, and the unique_ptr takes it over at once. Only a namespace
  // works here; a typed name such as "Zeus" must first go through findMachine(), whose record
  // gives the space to pass.
  return m ? std::unique_ptr<SlotLogic>(m->create(account, rng)) : nullptr;
}

}  // namespace velmora::slotmath
