/*
 * Builds the registered machines and compares their lines, pay tables, strips and window counters
 * with tables written out by hand. Building runs from createMachine through the account's level to
 * the number of copies of each symbol; the generator decides only where those copies land, so
 * counts and lengths can be compared without knowing the seed. Parameterized tests run once per
 * machine name, while the plain ones pick machines and levels where the rules differ. A change to
 * a machine therefore has to be matched by a change to the tables here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "game/slots/registry/MachineRegistry.hpp"
#include "game/slots/slots3/SlotLogic.hpp"
#include "game/slots/slots4/SlotLogic.hpp"
#include "game/slots/slotszeus/SlotLogic.hpp"
#include "tests/game/slots/SlotTestSupport.hpp"
#include "tests/game/slots/machines/MachineTables.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::slotmath {
namespace {

using slottest::drawsConsumed;
using slottest::kMachines;
using slottest::LogLines;
using slottest::N;
using slottest::TestAccount;

// The machine keeps using the account after this returns, for instance when it reloads its strips,
// so the account must outlive it. The generator is needed only while building.
std::unique_ptr<SlotLogic> build(const std::string& name, TestAccount& account, long seed = 1) {
  Random rng(seed);
  auto logic = createMachine(name, &account.account, rng);
  EXPECT_NE(logic, nullptr) << name;
  return logic;
}

int copies(const Reel& reel, int symbol) {
  // Matches by id alone; the kind is left to a test of its own.
  return static_cast<int>(std::count_if(reel.strip.begin(), reel.strip.end(), [&](const Symbol& s) { return s.id == symbol; }));
}

// Gives the copies in reel order, so one comparison covers a symbol on all five reels.
std::array<int, 5> copiesPerReel(const SlotLogic& logic, int symbol) {
  std::array<int, 5> out{};
  for (int r = 0; r < 5; ++r) out[static_cast<size_t>(r)] = copies(logic.reels[static_cast<size_t>(r)], symbol);
  return out;
}

std::array<int, 5> lengths(const SlotLogic& logic) {
  std::array<int, 5> out{};
  for (int r = 0; r < 5; ++r) out[static_cast<size_t>(r)] = logic.reels[static_cast<size_t>(r)].length();
  return out;
}

TEST(MachineRegistry, KnowsTheElevenMachinesByNamespace) {
  std::vector<std::string> names;
  for (auto n : machineNames()) names.emplace_back(n);
  EXPECT_EQ(names, kMachines);
  // A name the registry does not know yields null, both for the catalogue and for the machine.
  EXPECT_EQ(findCatalogue("slots8"), nullptr);
  TestAccount account;
  EXPECT_EQ(createMachine("slotsnone", &account.account), nullptr);
  for (const auto& name : kMachines) EXPECT_EQ(findCatalogue(name)->name, name);
  // create hands back a raw pointer, so this test owns the machine and deletes it itself.
  auto* zeus = slotszeus::SlotLogic::create(&account.account);
  // Compares addresses, so the machine must refer to the one shared catalogue and not to an equal
  // copy.
  EXPECT_EQ(&zeus->catalogue(), &slotszeus::catalogue());
  delete zeus;
}

// Machine-wide checks, each run for every machine of the registry against the tables written out
// here (a machine the tables lack fails).
class CatalogueOf : public testing::TestWithParam<std::string> {};
class StripsOf : public testing::TestWithParam<std::string> {};
// The names come from the registry and not from the tables, so a newly registered machine is
// tested at once.
INSTANTIATE_TEST_SUITE_P(EveryMachine, CatalogueOf, testing::ValuesIn(testsupport::everyMachine()), testsupport::machineName);
INSTANTIATE_TEST_SUITE_P(EveryMachine, StripsOf, testing::ValuesIn(testsupport::everyMachine()), testsupport::machineName);

using PayEntry = std::tuple<int, int, int, int>;  // symbol, kind, count, pay

// Builds the expected pays from a part shared by the classic machines plus entries for higher ids.
// Those differ since the same id plays different roles: 11 pays on lines for slotsaethra and
// slotszeus, but feeds the exp counter on slotshera. The entry {8, 1, 4, 30} means that four
// normal 8s pay 30 times the bet.
std::set<PayEntry> classicPays(const std::string& machine) {
  std::set<PayEntry> p = {
      {1, 1, 2, 2},   {1, 1, 3, 5},   {1, 1, 4, 20},  {1, 1, 5, 100}, {2, 1, 2, 3},   {2, 1, 3, 20},  {2, 1, 4, 100},
      {2, 1, 5, 400}, {3, 1, 3, 10},  {3, 1, 4, 20},  {3, 1, 5, 200}, {4, 1, 3, 20},  {4, 1, 4, 100}, {4, 1, 5, 500},
      {5, 1, 3, 3},   {5, 1, 4, 15},  {5, 1, 5, 100}, {6, 1, 3, 5},   {6, 1, 4, 20},  {6, 1, 5, 100}, {7, 1, 3, 5},
      {7, 1, 4, 25},  {7, 1, 5, 200}, {8, 1, 3, 10},  {8, 1, 4, 30},  {8, 1, 5, 800},
  };
  if (machine == "slotsaethra" || machine == "slotszeus" || machine == "slotshera") {
    p.insert({{9, 1, 3, 5}, {9, 1, 4, 20}, {9, 1, 5, 200}, {10, 1, 3, 5}, {10, 1, 4, 15}, {10, 1, 5, 200}});
  }
  if (machine == "slotsaethra" || machine == "slotszeus") p.insert({{11, 1, 3, 5}, {11, 1, 4, 20}, {11, 1, 5, 200}});
  if (machine == "slots7") p.insert({{9, 1, 3, 20}, {9, 1, 4, 50}, {9, 1, 5, 500}});
  return p;
}

// The same for the extended machines. Only symbol 1 pays from two cells here, and the wild has an
// entry of its own with kind 2, under id 11 on slots1 and slots2 and id 10 on the others. slots2
// also pays less for four and five 8s.
std::set<PayEntry> extendedPays(const std::string& machine) {
  std::set<PayEntry> p = {
      {1, 1, 2, 5},   {1, 1, 3, 10},  {1, 1, 4, 20},  {1, 1, 5, 50},  {2, 1, 3, 5},  {2, 1, 4, 100}, {2, 1, 5, 400},
      {3, 1, 3, 15},  {3, 1, 4, 30},  {3, 1, 5, 200}, {4, 1, 3, 30},  {4, 1, 4, 100}, {4, 1, 5, 500}, {5, 1, 3, 20},
      {5, 1, 4, 50},  {5, 1, 5, 100}, {6, 1, 3, 15},  {6, 1, 4, 30},  {6, 1, 5, 100}, {7, 1, 3, 30}, {7, 1, 4, 50},
      {7, 1, 5, 200},
  };
  if (machine == "slots2") {
    p.insert({{8, 1, 3, 10}, {8, 1, 4, 20}, {8, 1, 5, 50}});
  } else {
    p.insert({{8, 1, 3, 10}, {8, 1, 4, 50}, {8, 1, 5, 100}});
  }
  if (machine == "slots1" || machine == "slots2") {
    p.insert({{14, 1, 5, 50}, {11, 2, 5, 500}});
  } else {
    p.insert({{10, 2, 5, 500}});
  }
  return p;
}

TEST_P(CatalogueOf, PaysLinesAsTheTablesSayInDescendingOrderOfPay) {
  const std::string& name = GetParam();
  TestAccount account;
  auto logic = build(name, account);
  std::set<PayEntry> got;
  // The set alone would swallow a repeated combination. Comparing its size with that of the
  // multiset brings one to light.
  std::multiset<PayEntry> all;
  for (const Combination& c : logic->lineCombinations) {
    got.insert({c.symbol.id, c.symbol.type, c.count, c.pay});
    all.insert({c.symbol.id, c.symbol.type, c.count, c.pay});
  }
  EXPECT_EQ(all.size(), got.size()) << name << ": no combination twice";
  EXPECT_EQ(got, logic->catalogue().extended ? extendedPays(name) : classicPays(name)) << name;
  // Entries that compare equal may stand in either order; the check fails only where an entry is
  // greater than the one before it.
  EXPECT_TRUE(std::is_sorted(logic->lineCombinations.begin(), logic->lineCombinations.end(),
                             [](const Combination& a, const Combination& b) { return a > b; }))
      << name;
}

TEST_P(CatalogueOf, ListsTheWindowCombinationsInOrderWithValuesEqualToCounts) {
  const std::string& name = GetParam();
  TestAccount account;
  auto logic = build(name, account);
  slottest::Entries got;
  for (const WindowCombination& w : logic->windowCombinations) {
    // Collected as a sequence, so the order of the combinations counts as well as their content.
    got.emplace_back(w.symbol.id, w.count);
    // A matched combination hands its value to a counter, so this equality is why three scatter
    // symbols give a scatter of 3.
    EXPECT_EQ(w.pay, w.count) << name;
    EXPECT_EQ(w.symbol.type, SYMBOL_NORMAL) << name;
  }
  EXPECT_EQ(got, slottest::windowEntries().at(name)) << name;
}

TEST_P(CatalogueOf, SharesTheFiftyLines) {
  const std::string& name = GetParam();
  TestAccount account;
  const std::map<int, std::array<int, 5>> spot = {
      {0, {0, 0, 0, 0, 0}},  {1, {3, 3, 3, 3, 3}},  {4, {0, 1, 2, 1, 0}},  {7, {1, 2, 3, 2, 1}},
      {19, {2, 1, 1, 1, 2}}, {27, {3, 3, 1, 3, 3}}, {33, {1, 3, 3, 3, 1}}, {42, {0, 2, 1, 2, 0}},
      {46, {0, 0, 1, 2, 3}}, {47, {3, 3, 2, 1, 0}}, {48, {0, 1, 2, 3, 3}}, {49, {3, 2, 1, 0, 0}},
  };
  auto logic = build(name, account);
  ASSERT_EQ(logic->lines.size(), 50U) << name;
  std::set<std::array<int, 5>> distinct;
  for (const LineData& line : logic->lines) {
    EXPECT_EQ(line.count, 5);
    // Two lines with equal rows would pay the same cells twice, and would leave this set with
    // fewer than 50 entries.
    distinct.insert(line.rows);
  }
  EXPECT_EQ(distinct.size(), 50U) << name;
  for (const auto& [id, rows] : spot) EXPECT_EQ(logic->lines[static_cast<size_t>(id)].rows, rows) << name << " line " << id;
}

TEST_P(StripsOf, HaveTheLengthsOfTheTablesAtLevelOne) {
  const std::string& name = GetParam();
  const std::map<std::string, std::array<int, 5>> expected = {
      {"slotsaethra", {150, 140, 132, 163, 135}}, {"slotszeus", {128, 134, 80, 108, 136}},
      {"slotshera", {114, 120, 73, 95, 124}},     {"slotsares", {87, 89, 92, 87, 84}},
      {"slots5", {86, 92, 59, 71, 100}},          {"slots6", {139, 133, 144, 136, 124}},
      {"slots7", {147, 137, 152, 140, 126}},      {"slots1", {241, 212, 212, 241, 240}},
      {"slots2", {212, 212, 241, 241, 240}},      {"slots3", {241, 212, 212, 241, 240}},
      {"slots4", {241, 212, 212, 241, 240}},
  };
  // The level is fixed at 1 because the lengths grow with the threshold. Reel 0 of slotsaethra,
  // for example, has 90 fixed copies and three symbols with 20 each, 150 in all.
  TestAccount account(1);
  Random rng(3);
  auto logic = createMachine(name, &account.account, rng);
  EXPECT_EQ(lengths(*logic), expected.at(name)) << name;
  int total = 0;
  for (int l : expected.at(name)) total += l;
  // The five reels share one generator, so the draws add up over their lengths: 150 + 140 + 132 +
  // 163 + 135 = 720 for slotsaethra.
  EXPECT_EQ(drawsConsumed(rng, 3, total + 5), total) << name << ": one draw per copy";
  // No free position may be left, so the copies pushed must fill exactly the length that was set
  // up.
  for (const Reel& reel : logic->reels) EXPECT_TRUE(reel.freePositions.empty()) << name;
}

TEST(MachineStrips, FollowTheLevelThreshold) {
  struct Case {
    const char* machine;
    int level;
    int symbol;
    std::array<int, 5> copies;
  };
  // The threshold does not simply rise with the level: slotsaethra has 20, 16, 3 and 12 at levels
  // 1 to 4. Some machines scale it by reel: slots6 at level 51 has 10 and gives 10, 5, 10, 5, 2,
  // that is whole, half, whole, half and a quarter rounded down. On slots1 a symbol that follows
  // the threshold has 30 copies on most reels but 1 on reel 1. Wilds are absent from the last reel
  // in each wild case listed.
  const Case cases[] = {
      {"slotsaethra", 1, 2, {20, 20, 20, 20, 20}}, {"slotsaethra", 2, 4, {16, 16, 16, 16, 16}},
      {"slotsaethra", 3, 8, {3, 3, 3, 3, 3}},      {"slotsaethra", 4, 8, {12, 12, 12, 12, 12}},
      {"slotsaethra", 7, 2, {3, 3, 3, 3, 3}},      {"slotsaethra", 8, 2, {6, 6, 6, 6, 6}},
      {"slotsaethra", 1, 13, {3, 5, 8, 20, 0}},    {"slotsaethra", 1, 1, {3, 6, 6, 5, 5}},
      {"slotsares", 1, 4, {3, 3, 3, 3, 3}},        {"slotsares", 30, 4, {15, 15, 15, 15, 15}},
      {"slotsares", 31, 2, {3, 3, 3, 3, 3}},       {"slotsares", 32, 8, {6, 6, 6, 6, 6}},
      {"slotsares", 36, 10, {3, 5, 8, 4, 0}},      {"slotsares", 30, 5, {15, 15, 15, 15, 15}},
      {"slots6", 51, 4, {10, 5, 10, 5, 2}},        {"slots6", 51, 8, {10, 5, 10, 5, 2}},
      {"slots6", 53, 8, {12, 6, 12, 6, 3}},        {"slots6", 50, 10, {3, 5, 8, 20, 0}},
      {"slots6", 1, 4, {8, 4, 8, 4, 2}},           {"slots6", 1, 9, {0, 0, 0, 0, 0}},
      {"slots7", 52, 9, {16, 8, 16, 8, 4}},        {"slots7", 50, 11, {3, 5, 8, 20, 0}},
      {"slots7", 1, 1, {20, 20, 20, 20, 20}},      {"slotszeus", 40, 13, {1, 3, 1, 1, 0}},
      {"slotshera", 1, 12, {1, 3, 1, 1, 0}},       {"slotshera", 1, 11, {0, 0, 0, 0, 0}},
      {"slots5", 1, 10, {1, 3, 1, 1, 0}},          {"slots5", 1, 9, {0, 0, 0, 0, 0}},
      {"slots1", 50, 2, {30, 1, 30, 30, 30}},      {"slots2", 1, 4, {30, 1, 30, 30, 30}},
      {"slots2", 1, 11, {1, 1, 1, 1, 0}},          {"slots4", 60, 10, {1, 1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    // Each case gets its own account, because the level is read while the strips are built.
    TestAccount account(c.level);
    auto logic = build(c.machine, account);
    EXPECT_EQ(copiesPerReel(*logic, c.symbol), c.copies) << c.machine << " level " << c.level << " symbol " << c.symbol;
  }
}

TEST_P(StripsOf, CarryTheKindsOfTheKindsTable) {
  const std::string& name = GetParam();
  TestAccount account;
  // The wild's id differs from machine to machine, and no other id may carry the wild kind. An
  // ordinary symbol marked wild would substitute on lines and raise the wins.
  const std::map<std::string, int> wilds = {{"slotsaethra", 13}, {"slotshera", 12}, {"slotszeus", 13},
                                            {"slotsares", 10},   {"slots5", 10},    {"slots6", 10},
                                            {"slots7", 11},      {"slots1", 11},    {"slots2", 11},
                                            {"slots3", 10},      {"slots4", 10}};
  auto logic = build(name, account);
  for (const Reel& reel : logic->reels) {
    for (const Symbol& s : reel.strip) {
      EXPECT_EQ(s.type, s.id == wilds.at(name) ? SYMBOL_WILD : SYMBOL_NORMAL) << name << " symbol " << s.id;
      EXPECT_GE(s.id, 1) << name;
    }
  }
}

TEST(MachineStrips, AreRebuiltWithTheNewLevelsThreshold) {
  TestAccount account(8);
  auto aethra = build("slotsaethra", account);
  EXPECT_EQ(copiesPerReel(*aethra, 4), (std::array<int, 5>{6, 6, 6, 6, 6}));
  account.setLevel(9);
  // Opened after the first build, so the single threshold line counted below comes from the
  // reload.
  LogLines log;
  // Changing the level is not enough for this test; the strips take the new threshold when they
  // are loaded again. From level 8 to 9 it falls from 6 to 3, and reel 0 goes from 108 to 90 + 3 *
  // 3 = 99.
  aethra->loadSymbol();
  EXPECT_EQ(copiesPerReel(*aethra, 4), (std::array<int, 5>{3, 3, 3, 3, 3}));
  EXPECT_EQ(aethra->reels[0].length(), 99);
  EXPECT_EQ(log.count("slots threehold:3"), 1);

  TestAccount aresAccount(30);
  auto ares = build("slotsares", aresAccount);
  // Three symbols with 15 copies each stand on top of 78 fixed ones.
  EXPECT_EQ(ares->reels[0].length(), 78 + 45);
  aresAccount.setLevel(33);
  ares->loadSymbol();
  EXPECT_EQ(ares->reels[0].length(), 78 + 9) << "a level the table does not list uses 3";
}

TEST(MachineStrips, LogTheThresholdOnlyWhereTheyHaveOne) {
  struct Case {
    const char* machine;
    int level;
    const char* line;  // null: no threshold line
  };
  const Case cases[] = {{"slotsaethra", 1, "slots threehold:20"}, {"slots6", 52, "slots threehold:16"},
                        {"slots7", 2, "slots threehold:8"},       {"slots3", 1, "slots threehold:30"},
                        {"slots1", 40, "slots threehold:30"},     {"slotszeus", 1, nullptr},
                        {"slotshera", 1, nullptr},                {"slots5", 1, nullptr}};
  for (const auto& c : cases) {
    TestAccount account(c.level);
    // Must exist before the machine is built, because the threshold is logged during the build.
    LogLines log;
    auto logic = build(c.machine, account);
    // The prefix counts threshold lines with whatever value and the full text below checks the
    // value. Together they allow exactly one line, and the right one.
    EXPECT_EQ(log.count("slots threehold:"), c.line ? 1 : 0) << c.machine;
    if (c.line) {
      EXPECT_EQ(log.count(c.line), 1) << c.machine;
    }
  }
}

// The counters a window of `copies` cells of `symbol` (row 0 first, the rest 3) gives.
struct CounterCase {
  const char* machine;
  int symbol;
  int copies;
  int bonus, scatter, exp, puzzle, fst;
};

TEST(MachineCounters, TakeTheValueOfTheMatchedWindowCombination) {
  // Most machines need a combination with exactly the count shown: six 14s on slotsaethra give no
  // scatter although five would be near. slots3 accepts more than the count and takes the highest
  // value reached, so six 11s still give 5 and three 9s give 2. A count below the smallest entry
  // gives 0, as one 15 does on slotszeus. Symbols that pay on lines only, such as 9 on slots7,
  // move no counter.
  const CounterCase cases[] = {
      {"slotsaethra", 14, 3, 0, 3, 0, 0, 0}, {"slotsaethra", 14, 6, 0, 0, 0, 0, 0},
      {"slotsaethra", 12, 1, 0, 0, 1, 0, 0}, {"slotsaethra", 12, 2, 0, 0, 2, 0, 0},
      {"slotsaethra", 12, 3, 0, 0, 0, 0, 0}, {"slotsaethra", 15, 1, 1, 0, 0, 0, 0},
      {"slotsaethra", 15, 3, 3, 0, 0, 0, 0}, {"slotsaethra", 15, 4, 0, 0, 0, 0, 0},
      {"slotszeus", 12, 1, 0, 0, 1, 0, 0},   {"slotszeus", 12, 2, 0, 0, 0, 0, 0},
      {"slotszeus", 14, 5, 0, 5, 0, 0, 0},   {"slotszeus", 15, 3, 3, 0, 0, 0, 0},
      {"slotszeus", 15, 1, 0, 0, 0, 0, 0},   {"slotshera", 11, 1, 0, 0, 1, 0, 0},
      {"slotshera", 11, 2, 0, 0, 0, 0, 0},   {"slotshera", 13, 4, 0, 4, 0, 0, 0},
      {"slotshera", 15, 3, 0, 0, 0, 0, 0},   {"slotsares", 9, 2, 0, 0, 2, 0, 0},
      {"slotsares", 11, 3, 0, 3, 0, 0, 0},   {"slotsares", 12, 1, 0, 0, 0, 1, 0},
      {"slotsares", 12, 2, 0, 0, 0, 0, 0},   {"slots5", 9, 1, 0, 0, 1, 0, 0},
      {"slots5", 11, 4, 0, 4, 0, 0, 0},      {"slots5", 12, 5, 5, 0, 0, 0, 0},
      {"slots5", 12, 2, 0, 0, 0, 0, 0},      {"slots6", 9, 2, 0, 0, 2, 0, 0},
      {"slots6", 11, 5, 0, 5, 0, 0, 0},      {"slots6", 12, 3, 3, 0, 0, 0, 0},
      {"slots7", 10, 1, 0, 0, 1, 0, 0},      {"slots7", 12, 3, 0, 3, 0, 0, 0},
      {"slots7", 13, 4, 4, 0, 0, 0, 0},      {"slots7", 9, 3, 0, 0, 0, 0, 0},
      {"slots1", 10, 2, 0, 0, 2, 0, 0},      {"slots1", 12, 3, 0, 3, 0, 0, 0},
      {"slots1", 9, 4, 0, 0, 0, 0, 4},       {"slots1", 9, 2, 0, 0, 0, 0, 0},
      {"slots1", 13, 1, 1, 0, 0, 0, 0},      {"slots2", 13, 1, 0, 0, 0, 0, 0},
      {"slots2", 13, 3, 3, 0, 0, 0, 0},      {"slots2", 9, 5, 0, 0, 0, 0, 5},
      {"slots3", 11, 4, 0, 4, 0, 0, 0},      {"slots3", 11, 6, 0, 5, 0, 0, 0},
      {"slots3", 13, 1, 0, 0, 0, 1, 0},      {"slots3", 13, 3, 0, 0, 0, 1, 0},
      {"slots3", 9, 3, 0, 0, 2, 0, 0},       {"slots3", 12, 2, 0, 0, 0, 0, 0},
      {"slots4", 11, 4, 0, 4, 0, 0, 0},      {"slots4", 11, 6, 0, 0, 0, 0, 0},
      {"slots4", 9, 1, 0, 0, 1, 0, 0},       {"slots4", 9, 3, 0, 0, 0, 0, 0},
      {"slots4", 12, 3, 3, 0, 0, 0, 0},
  };
  TestAccount account;
  for (const auto& c : cases) {
    auto logic = build(c.machine, account);
    // 3 is a plain line symbol on these machines, so the background adds nothing to the counters.
    for (auto& reel : logic->symbolReels) reel.symbols.fill(N(3));
    for (int i = 0; i < c.copies; ++i) {
      // Fills row 0 from left to right before starting row 1, so the sixth copy lands on reel 0,
      // row 1. Up to five copies stay in row 0, where a two-cell symbol cannot spread and change
      // the count.
      logic->symbolReels[static_cast<size_t>(i % 5)].symbols[static_cast<size_t>(i / 5)] = N(c.symbol);
    }
    SpinResult result;
    logic->calcSpinResult(1, logic->linePointers(), 50, &result);
    // Names the machine, the copies and the symbol in a failure, since the cases all run inside
    // one test.
    const std::string what = std::string(c.machine) + " " + std::to_string(c.copies) + " x " + std::to_string(c.symbol);
    EXPECT_EQ(result.bonus, c.bonus) << what;
    EXPECT_EQ(result.scatter, c.scatter) << what;
    EXPECT_EQ(result.exp, c.exp) << what;
    EXPECT_EQ(result.puzzle, c.puzzle) << what;
    EXPECT_EQ(result.fst, c.fst) << what;
    EXPECT_EQ(result.diamond + result.chest, 0) << what;
  }
}

TEST(MachineCounters, APuzzleSymbolInTheBottomRowCoversTwoCells) {
  TestAccount account;
  auto logic = build("slots3", account);
  for (auto& reel : logic->symbolReels) reel.symbols.fill(N(3));
  // The bottom row has a cell above it, so the 13 spreads into row 2 and the evaluated window
  // holds two of them.
  logic->symbolReels[2].symbols[3] = N(13);
  SpinResult result;
  logic->calcSpinResult(1, logic->linePointers(), 50, &result);
  EXPECT_EQ(result.at(2, 2), 13);
  EXPECT_EQ(result.at(3, 2), 13);
  // Two cells of one symbol still give a puzzle of 1, not 2.
  EXPECT_EQ(result.puzzle, 1);
  // doubleRows names the upper of the two cells, hence 2 and not 3.
  EXPECT_EQ(logic->reels[2].doubleRows, (std::vector<int32_t>{2}));
  // Each machine has its own set of two-cell symbols, so the same id may answer differently in
  // another namespace.
  EXPECT_TRUE(slots3::isDoubleNode(13));
  EXPECT_TRUE(slots4::isDoubleNode(7));
  EXPECT_FALSE(slots4::isDoubleNode(8));
}

TEST(MachineCounters, TheFireSpinPaysEveryLineAndSetsNoCounter) {
  TestAccount account;
  // Only these two machines have a line entry for symbol 14, five of them paying 50.
  for (const char* name : {"slots1", "slots2"}) {
    auto logic = build(name, account);
    for (auto& reel : logic->symbolReels) reel.symbols.fill(N(14));
    SpinResult result;
    logic->calcSpinResult(3, logic->linePointers(), 50, &result);
    // All 50 lines read five 14s and pay 50 each, so the pays add up to 2500 before the bet of 3
    // is applied, 7500 in all.
    EXPECT_EQ(result.totalWin, 2500 * 3) << name;
    // Twenty equal cells fill the window, yet 14 has no counter on these machines, so the win
    // comes from the lines alone.
    EXPECT_EQ(result.bonus + result.scatter + result.exp + result.puzzle + result.fst, 0) << name;
    for (const Outcome& o : result.outcomes) EXPECT_EQ(o.litCount(), 5) << name;
  }
}

}  // namespace
}  // namespace velmora::slotmath
