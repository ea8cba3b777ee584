// Every record of the machine registry is complete: its identity, its catalogue and slot logic, its
// presentation record and game scene (looked up by namespace in the tables of their own folders),
// its pay-table pages as the pay-table screens show them, and its content in assets/manifest. And
// nothing in those tables names a machine the registry lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/dialogs/PaytableLayer.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/ex/ExtendedGames.hpp"
#include "game/slots/present/Presentation.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "tools/assetgen/Manifest.hpp"
#include "tests/support/Registry.hpp"
#include "tools/assetgen/PayTables.hpp"

namespace velmora::slotmath {
namespace {

// Checks each machine record against the tables that other folders keep about it. The
// parameterised suite receives namespaces, record() turns each into its registry entry, and every
// case compares that entry with one table: catalogue, presentation, scenes, pay-table pages or
// manifest. The plain tests at the end take the registry as a whole and go the other way, from the
// screens' tables back to it. The manifest is parsed on first use and then shared by the cases
// that run in the same process.
const assetgen::Manifest& manifest() {
  static const assetgen::Manifest m = [] {
    // The path starts at the source folder, so the working directory doesn't matter.
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/assets/manifest");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = assetgen::parseManifest(text.str(), "assets/manifest");
    // EXPECT_TRUE evaluates its message on failure only, so front() is not called on an empty
    // list. An ASSERT would not compile here, as the lambda returns a value.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    return parsed.manifest;
  }();
  return m;
}

class EveryRecord : public testing::TestWithParam<std::string> {
 protected:
  // The pointer is dereferenced without a check, so the parameter must be a namespace the registry
  // knows.
  const MachineRecord& record() const { return *machineBySpace(GetParam()); }
};

TEST_P(EveryRecord, NamesTheMachineThreeWaysAndOpensFromALevel) {
  EXPECT_GE(record().number, 1);
  EXPECT_EQ(record().space.substr(0, 5), "slots");
  EXPECT_FALSE(record().title.empty());
  EXPECT_EQ(findMachine(record().title), &record()) << "its on-screen name finds it";
  EXPECT_EQ(findMachine(shortName(record())), &record()) << "so does the name a person types";
  EXPECT_GE(record().unlockLevel, 1);
  EXPECT_FALSE(record().content.empty());
}

TEST_P(EveryRecord, ReachesItsOwnCatalogueAndSlotLogic) {
  // Asserted rather than expected, because the function is called through this pointer below.
  ASSERT_NE(record().catalogue, nullptr);
  ASSERT_NE(record().create, nullptr);
  const MachineCatalogue& cat = record().catalogue();
  EXPECT_EQ(cat.name, record().space);
  EXPECT_EQ(cat.extended, !record().classic());
  auto logic = createMachine(record().space);
  ASSERT_NE(logic, nullptr);
  // The slot logic must refer to the very same catalogue object, not to an equal copy.
  EXPECT_EQ(&logic->catalogue(), &cat);
}

TEST_P(EveryRecord, HasAPresentationRecordOfItsGeneration) {
  const present::Presentation* p = present::findPresentation(record().space);
  ASSERT_NE(p, nullptr) << "no presentation record in game/slots/present/Presentation.cpp";
  EXPECT_EQ(p->classic(), record().classic());
  EXPECT_NE(p->makeMachine, nullptr) << "the record builds no reel machine";
}

TEST_P(EveryRecord, HasAGameSceneOfItsGeneration) {
  const bool classic = record().classic();
  // Comparing with the flag checks both directions: an extended machine such as slots1 must be
  // missing from the classic table as well as present in the extended one.
  EXPECT_EQ(scenes::classicSceneMaker(record().space) != nullptr, classic)
      << "the classic scene table (game/scenes/GameScenes.cpp)";
  EXPECT_EQ(scenesex::extendedSceneMaker(record().space) != nullptr, !classic)
      << "the extended scene table (game/scenes/ex/ExtendedGames.cpp)";
}

TEST_P(EveryRecord, ListsThePagesItsPayTableScreenShows) {
  // Copied into strings to compare with the screen's list, where the order of the pages counts
  // too.
  std::vector<std::string> pages(record().payTablePages.begin(), record().payTablePages.end());
  EXPECT_GE(pages.size(), 3u);
  // Numbers repeat between generations (slotsaethra and slots1 are both number 1), so the
  // generation picks the class to ask.
  EXPECT_EQ(record().classic() ? PaytableLayer::pagesFor(record().number) : PaytableLayerEx::pagesFor(record().number),
            pages);
}

TEST_P(EveryRecord, HasItsContentInTheManifest) {
  // The errors cover the whole manifest; the loop reports those of this machine, so a failure
  // shows up under the machine it belongs to.
  const auto errors = assetgen::machineContentErrors(manifest(), "assets/manifest");
  // The closing space keeps slots1 from also matching a longer namespace that begins with it.
  const std::string mine = "machine " + std::string(record().space) + " ";
  for (const std::string& e : errors) {
    if (e.find(mine) != std::string::npos) ADD_FAILURE() << e;
  }
  // Its own pages name it, so their titles and pay rows come from this record and its catalogue.
  for (std::string_view page : record().payTablePages) {
    for (const assetgen::Entry& e : manifest().entries) {
      if (e.path != page || e.look != "paytable") continue;
      // The "titles" value stands in when the entry has no "machine". An entry with neither is
      // accepted.
      const std::string named = e.get("machine", e.get("titles"));
      if (!named.empty()) {
        EXPECT_EQ(named, record().space) << page;
      }
    }
  }
}

// Runs every TEST_P above once for each namespace in the list; the last argument supplies the
// function that names the cases.
INSTANTIATE_TEST_SUITE_P(MachineRegistry, EveryRecord, testing::ValuesIn(testsupport::everyMachine()),
                         testsupport::machineName);

TEST(MachineRegistry, NumbersAndNamespacesAreUnique) {
  // The generation is part of the key because a number is unique only within it.
  std::set<std::pair<Generation, int>> numbers;
  std::set<std::string_view> spaces;
  std::set<std::string_view> palettes;
  for (const MachineRecord& r : machines()) {
    EXPECT_TRUE(numbers.insert({r.generation, r.number}).second) << r.space;
    EXPECT_TRUE(spaces.insert(r.space).second) << r.space;
    EXPECT_TRUE(palettes.insert(r.content).second) << r.space << ": a content section of its own";
  }
}

TEST(MachineRegistry, NoTableOfTheScreensNamesAMachineItLacks) {
  // EveryRecord would not notice a leftover entry here, since it starts from the registered
  // machines.
  for (const present::Presentation& p : present::presentations()) EXPECT_NE(machineBySpace(p.name), nullptr) << p.name;
  for (std::string_view s : scenes::classicSceneSpaces()) EXPECT_NE(machineBySpace(s), nullptr) << s;
  for (std::string_view s : scenesex::extendedSceneSpaces()) EXPECT_NE(machineBySpace(s), nullptr) << s;
  // Comparing whole vectors requires the same order as well as the same names.
  std::vector<std::string> names(machineNames().begin(), machineNames().end());
  EXPECT_EQ(present::presentationNames(), names) << "the presentation list follows the registry";
}

}  // namespace
}  // namespace velmora::slotmath
