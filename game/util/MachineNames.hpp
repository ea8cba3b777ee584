// The eleven machines as a person meets them: the number of the machine in its generation, its
// namespace, the name its lobby card and pay tables show, its generation and the level from which
// its lobby card opens. The one table of these names: the lobbies, the content generator (lobby
// cards and pay-table titles) and velmora-sim read it. Order: classic 1..7, then extended 1..4,
// the order of the tools (MachineRegistry).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::slotmath {

enum class Generation { Classic, Extended };

struct MachineInfo {
  int number = 0;                // classic: the machine type 1..7; extended: 1..4
  std::string_view space;        // the namespace: "slotsaethra" ...
  std::string_view title;        // the on-screen name: "ATHENA", "DRAGON FIRE" ...
  Generation generation = Generation::Classic;
  int unlockLevel = 1;           // the level from which the lobby card opens the machine
};

// All eleven, classic first (slotsaethra, slotshera, slotszeus, slotsares, slots5, slots6, slots7,
// slots1 .. slots4).
const std::vector<MachineInfo>& machineInfos();

// The machine of that generation and number, or null.
const MachineInfo* machineByNumber(Generation generation, int number);

// The machine a person names: its namespace ("slotszeus") or its on-screen name in any case, with
// blanks, dashes or underscores or nothing between the words ("zeus", "Dragon Fire",
// "dragon-fire", "dragonfire"); null when nothing matches.
const MachineInfo* findMachine(std::string_view name);

// The on-screen name as a person types it: lower case, words joined by '-' ("dragon-fire").
std::string shortName(const MachineInfo& info);

const char* generationName(Generation generation);  // "classic", "extended"

}  // namespace velmora::slotmath
