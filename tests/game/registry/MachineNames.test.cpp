// The three names of a machine in its registry record: number, namespace and on-screen name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/slots/registry/MachineRegistry.hpp"

namespace velmora::slotmath {
namespace {

// Looks machines up by typed name, namespace and number, and holds the answers against tables
// written out here. The lookups must agree with one another down to the address of the record, so
// a lookup that returned a copy would fail. A machine added, renamed or renumbered in the registry
// needs its row changed here as well.
TEST(MachineNames, APersonsNameForAMachineFindsItsNamespace) {
  // On-screen names match whatever their case and with a space, hyphen, underscore or nothing
  // between words. A namespace must match exactly: "ZEUS" is found but "SLOTSZEUS" is not, and a
  // beginning such as "zeu" isn't enough.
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
    const MachineRecord* m = findMachine(c.given);
    // Rows without a machine are split off so that the record is read only after it is known to
    // exist.
    if (c.space == nullptr) {
      EXPECT_EQ(m, nullptr) << c.given;
    } else {
      ASSERT_NE(m, nullptr) << c.given;
      EXPECT_EQ(m->space, c.space) << c.given;
    }
  }
  // Only the namespace itself, never the on-screen name, is a namespace.
  EXPECT_EQ(machineBySpace("zeus"), nullptr);
  EXPECT_EQ(machineBySpace("slotszeus"), findMachine("zeus"));
}

TEST(MachineNames, EveryMachineHasOneRecordWithItsNumberAndLevel) {
  const auto& all = machines();
  // An assertion, because the loop indexes both lists with the same i.
  ASSERT_EQ(all.size(), machineNames().size());
  std::set<std::string> shortNames;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].space, machineNames()[i]) << "the same order as the names";
    EXPECT_TRUE(shortNames.insert(shortName(all[i])).second) << "two machines named " << shortName(all[i]);
    // Compares addresses, which is why the list is bound by reference above.
    EXPECT_EQ(machineByNumber(all[i].generation, all[i].number), &all[i]);
  }
  // The lobbies' levels: classic 1, 10, 20 ... 60 by type, extended 70 ... 100.
  const int classic[] = {1, 10, 20, 30, 40, 50, 60};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(machineByNumber(Generation::Classic, n)->unlockLevel, classic[n - 1]) << n;
  // Gives 70 for n = 1 and 100 for n = 4.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(machineByNumber(Generation::Extended, n)->unlockLevel, 60 + 10 * n) << n;
  // One past the last classic number and one below the first extended number must find nothing.
  EXPECT_EQ(machineByNumber(Generation::Classic, 8), nullptr);
  EXPECT_EQ(machineByNumber(Generation::Extended, 0), nullptr);
  EXPECT_EQ(shortName(*findMachine("slots2")), "night-fortune");
  EXPECT_STREQ(generationName(Generation::Classic), "classic");
  EXPECT_STREQ(generationName(Generation::Extended), "extended");
}

TEST(MachineNames, TheTypesOfTheClassicMachinesAreTheirSceneNumbers) {
  // SM_TYPE: 1 athena, 2 zeus, 3 hera, 4 ares, 5 .. 7 slots5 .. slots7; extended 1 .. 4 slots1 .. 4.
  const char* classic[] = {"slotsaethra", "slotszeus", "slotshera", "slotsares", "slots5", "slots6", "slots7"};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(machineByNumber(Generation::Classic, n)->space, classic[n - 1]) << n;
  // The digit in a namespace doesn't tell the generation: slots1 to slots4 are extended, slots5 to
  // slots7 classic.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(machineByNumber(Generation::Extended, n)->space, "slots" + std::to_string(n)) << n;
}

}  // namespace
}  // namespace velmora::slotmath
