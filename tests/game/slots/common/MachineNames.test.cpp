/*
 * Checks the lookup of slot machines by typed name and by number, and that the machine table
 * agrees with the registry. Names lead to a namespace or to no machine at all, while the table is
 * walked entry by entry against the registry's order, catalogue and numbering.
 */
#include "game/util/MachineNames.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/slots/registry/MachineRegistry.hpp"

namespace velmora::slotmath {
namespace {

// Short names ignore case and separators, so "Dragon Fire", "dragon-fire" and "dragonfire" all
// give slots1. A namespace must be typed exactly, which is why "ZEUS" is found and "SLOTSZEUS" is
// not. Partial names such as "zeu" find nothing.
TEST(MachineNames, APersonsNameForAMachineFindsItsNamespace) {
  const struct {
    const char* given;
    const char* space;  // nullptr: no machine
  } cases[] = {
      {"slotszeus", "slotszeus"},   {"zeus", "slotszeus"},         {"ZEUS", "slotszeus"},
      {"athena", "slotsaethra"},    {"slotsaethra", "slotsaethra"}, {"Dragon Fire", "slots1"},
      {"dragon-fire", "slots1"},    {"dragonfire", "slots1"},      {"night_fortune", "slots2"},
      {"magic-tower", "slots4"},    {"poseidon", "slots7"},        {"artemis", "slots5"},
      {"zeu", nullptr},             {"", nullptr},                 {"-", nullptr},
      {"slots", nullptr},           {"slots8", nullptr},           {"SLOTSZEUS", nullptr},
  };
  for (const auto& c : cases) {
    const MachineInfo* m = findMachine(c.given);
    if (c.space == nullptr) {
      EXPECT_EQ(m, nullptr) << c.given;
    } else {
      ASSERT_NE(m, nullptr) << c.given;
      EXPECT_EQ(m->space, c.space) << c.given;
    }
  }
}

TEST(MachineNames, EveryMachineOfTheRegistryHasOneEntryWithItsNumberAndLevel) {
  const auto& infos = machineInfos();
  ASSERT_EQ(infos.size(), machineNames().size());
  std::set<std::string> shortNames;
  for (size_t i = 0; i < infos.size(); ++i) {
    EXPECT_EQ(infos[i].space, machineNames()[i]) << "the same order as the registry";
    EXPECT_NE(findCatalogue(infos[i].space), nullptr);
    EXPECT_EQ(findCatalogue(infos[i].space)->extended, infos[i].generation == Generation::Extended) << infos[i].space;
    EXPECT_TRUE(shortNames.insert(shortName(infos[i])).second) << "two machines named " << shortName(infos[i]);
    // Compares addresses, so the lookup must return the table's own entry, and two machines of one
    // generation cannot share a number.
    EXPECT_EQ(machineByNumber(infos[i].generation, infos[i].number), &infos[i]);
  }
  // The lobbies' levels: classic 1, 10, 20 ... 60 by type, extended 70 ... 100.
  const int classic[] = {1, 10, 20, 30, 40, 50, 60};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(machineByNumber(Generation::Classic, n)->unlockLevel, classic[n - 1]) << n;
  // Machine 1 opens at 60 + 10 = 70 and machine 4 at 100.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(machineByNumber(Generation::Extended, n)->unlockLevel, 60 + 10 * n) << n;
  EXPECT_EQ(machineByNumber(Generation::Classic, 8), nullptr);
  EXPECT_EQ(machineByNumber(Generation::Extended, 0), nullptr);
  EXPECT_EQ(shortName(*findMachine("slots2")), "night-fortune");
}

}  // namespace
}  // namespace velmora::slotmath
