// The machine registry: one record per machine, the one place where a machine's identity is written
// down. A record names the machine three ways (its number in its generation, its namespace, its
// on-screen name), gives its generation and unlock level, reaches its catalogue and its slot logic,
// lists its pay-table pages and names its section of the content (assets/manifest).
//
// The screens above keep their own tables keyed by the record's namespace: the presentation record
// (game/slots/present, findPresentation) and the game scene (game/scenes, classicSceneMaker and
// extendedSceneMaker). The registry never includes them; tests/game/registry fails on a record that
// one of those tables lacks. Every dispatcher (scene factory, machine demo, presentation list, pay
// tables, lobbies' unlock levels, content generator, simulator) reads this list.
//
// Order: classic slotsaethra, slotshera, slotszeus, slotsares, slots5, slots6, slots7, then extended
// slots1 .. slots4, the order of the tools. Part of the target velmora::slots.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/slots/common/MachineCatalogue.hpp"
#include "game/slots/common/SlotLogic.hpp"

namespace velmora::slotmath {

enum class Generation { Classic, Extended };

struct MachineRecord {
  int number = 0;          // classic: the machine type 1..7; extended: 1..4
  std::string_view space;  // the namespace: "slotsaethra" ...; the key of the screens' tables
  std::string_view title;  // the on-screen name: "ATHENA", "DRAGON FIRE" ...
  Generation generation = Generation::Classic;
  int unlockLevel = 1;     // the level from which the lobby card opens the machine
  const MachineCatalogue& (*catalogue)() = nullptr;
  SlotLogic* (*create)(SpinAccount*, Random&) = nullptr;  // the namespace's SlotLogic::create
  std::vector<std::string_view> payTablePages;            // the pay-table screen's pictures in order
  std::string_view content;  // the machine's palette in assets/manifest: the section of its content

  [[nodiscard]] bool classic() const { return generation == Generation::Classic; }
};

// Every record, in the order above.
const std::vector<MachineRecord>& machines();

// The namespace names, in the same order.
const std::vector<std::string_view>& machineNames();

// The machine of that generation and number, or null.
const MachineRecord* machineByNumber(Generation generation, int number);

// The machine a person names: its namespace ("slotszeus") or its on-screen name in any case, with
// blanks, dashes or underscores or nothing between the words ("zeus", "Dragon Fire",
// "dragon-fire", "dragonfire"); null when nothing matches.
const MachineRecord* findMachine(std::string_view name);

// The record of exactly that namespace, or null.
const MachineRecord* machineBySpace(std::string_view space);

// The on-screen name as a person types it: lower case, words joined by '-' ("dragon-fire").
std::string shortName(const MachineRecord& record);

const char* generationName(Generation generation);  // "classic", "extended"

// The catalogue of the machine (by namespace), or null for an unknown name.
const MachineCatalogue* findCatalogue(std::string_view name);

// A new machine (as its namespace's SlotLogic::create() builds it), or null for an unknown name.
std::unique_ptr<SlotLogic> createMachine(std::string_view name, SpinAccount* account = nullptr,
                                         Random& rng = Random::process());

}  // namespace velmora::slotmath
