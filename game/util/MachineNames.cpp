/*
 * Holds the table of machines and looks entries up by generation and number or by a typed name.
 * The lookups scan the one static list and return pointers into it, which stay valid while the
 * program runs.
 */
#include "game/util/MachineNames.hpp"

#include <cctype>

namespace velmora::slotmath {

namespace {

// Lower case letters and digits only: "Dragon Fire", "dragon-fire" and "DRAGONFIRE" all give
// "dragonfire".
std::string folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The cast matters: passing a negative char to isalnum or tolower is undefined.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) out += static_cast<char>(std::tolower(u));
  }
  return out;
}

}  // namespace

const std::vector<MachineInfo>& machineInfos() {
  static const std::vector<MachineInfo> list = {
      {1, "slotsaethra", "ATHENA", Generation::Classic, 1},
      {3, "slotshera", "HERA", Generation::Classic, 20},
      {2, "slotszeus", "ZEUS", Generation::Classic, 10},
      {4, "slotsares", "ARES", Generation::Classic, 30},
      {5, "slots5", "ARTEMIS", Generation::Classic, 40},
      {6, "slots6", "APOLLO", Generation::Classic, 50},
      {7, "slots7", "POSEIDON", Generation::Classic, 60},
      {1, "slots1", "DRAGON FIRE", Generation::Extended, 70},
      {2, "slots2", "NIGHT FORTUNE", Generation::Extended, 80},
      {3, "slots3", "JUNGLE QUEST", Generation::Extended, 90},
      {4, "slots4", "MAGIC TOWER", Generation::Extended, 100},
  };
  return list;
}

const MachineInfo* machineByNumber(Generation generation, int number) {
  for (const MachineInfo& m : machineInfos()) {
    // Both fields must match, since numbers repeat across generations: 1 is ATHENA in Classic and
    // DRAGON FIRE in Extended.
    if (m.generation == generation && m.number == number) return &m;
  }
  return nullptr;
}

const MachineInfo* findMachine(std::string_view name) {
  // The namespace must match exactly; only titles are compared folded, so "Slots-Zeus" finds
  // nothing while "Zeus" does.
  for (const MachineInfo& m : machineInfos()) {
    if (m.space == name) return &m;
  }
  const std::string key = folded(name);
  // A name without letters or digits, such as "--", folds to nothing and matches no machine.
  if (key.empty()) return nullptr;
  for (const MachineInfo& m : machineInfos()) {
    if (folded(m.title) == key) return &m;
  }
  return nullptr;
}

std::string shortName(const MachineInfo& info) {
  std::string out;
  for (char c : info.title) {
    // "NIGHT FORTUNE" becomes "night-fortune", which findMachine() folds back to the same title.
    out += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Only Classic is tested, so a generation added to the enum would also be named "extended".
const char* generationName(Generation generation) { return generation == Generation::Classic ? "classic" : "extended"; }

}  // namespace velmora::slotmath
