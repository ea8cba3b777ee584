/*
 * Checks what a spin draws, injects and reports by working out each outcome a second time from the
 * tables in MachineTables.hpp. predict() replays a seed through its own draws and yields the
 * expected cells and draw count; the tests then run the real spin with a fresh generator on the
 * same seed and compare. Both use the same logic object, and predict() overwrites its symbolReels,
 * so anything needed from an earlier spin must be read before the next prediction. findSeed()
 * searches for a seed that reaches a wanted branch, so the tests need no fixed seeds. The
 * remaining tests cover the scripted windows, the reuse of outcome storage and the independence of
 * spins from logging.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/slots/registry/MachineRegistry.hpp"
#include "game/slots/slotsaethra/SlotLogic.hpp"
#include "game/util/UtilConversions.hpp"
#include "tests/game/slots/SlotTestSupport.hpp"
#include "tests/game/slots/machines/MachineTables.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::slotmath {
namespace {

using slottest::Check;
using slottest::Draws;
using slottest::drawsConsumed;
using slottest::Gate;
using slottest::LogLines;
using slottest::N;
using slottest::TestAccount;

using Cells = std::array<SymbolReel, 5>;

// What a spin with this seed should do, worked out from the machine's rules and strips.
struct Prediction {
  // Holds the final window, after any injection, together with the stop of each reel.
  Cells cells{};
  // Total numbers taken from the generator. Comparing it catches a draw that is added or left out
  // even where the window happens to match.
  int draws = 0;
  bool injected = false;   // the gate opened and a, b were drawn
  int checkedSymbol = 0;   // a symbol check was made for this symbol
  bool refused = false;    // ... and it refused
  // The number of symbols drawn for injection. placed can be lower, after a refusal or when the
  // chance symbol fails its roll for a cell.
  int k = 0;
  int placed = 0;
};

// The order of draws is the contract under test: five stops, the gate's draw if it has one, a and
// b, the check's draw, then the cells. As a side effect logic.symbolReels is left holding the
// cells before injection.
Prediction predict(SlotLogic& logic, const std::string& name, long seed, bool freeSpin) {
  const slottest::Rules& rules = slottest::machineRules().at(name);
  const slottest::Entries& entries = slottest::windowEntries().at(name);
  auto isDouble = [&](int id) { return std::find(rules.doubleNodes.begin(), rules.doubleNodes.end(), id) != rules.doubleNodes.end(); };
  Prediction p;
  Draws d(seed);
  for (int c = 0; c < 5; ++c) {
    const Reel& reel = logic.reels[static_cast<size_t>(c)];
    const long length = reel.length();
    const long stop = d.next() % length;
    p.cells[static_cast<size_t>(c)].stop = static_cast<int32_t>(stop);
    bool seen = false;
    for (int r = 0; r < 4; ++r) {
      // The strip is circular. With length 30 and stop 28 the four rows show positions 28, 29, 0
      // and 1.
      Symbol s = reel.strip[static_cast<size_t>((stop + r) % length)];
      if (isDouble(s.id)) {
        // One flag serves all ids of the list, so in slots3 a 10 below an 8 is replaced as well.
        // It starts afresh for each column.
        if (seen) s = N(1);
        seen = true;
      }
      p.cells[static_cast<size_t>(c)].symbols[static_cast<size_t>(r)] = s;
    }
  }
  // The first evaluation, for the gate that needs its win.
  logic.symbolReels = p.cells;
  // Just whether totalWin is zero is read from this result, by the NotFreeNoWin gate.
  SpinResult first;
  logic.calcSpinResult(1, logic.linePointers(), 50, &first);

  bool open = !freeSpin;
  // A free spin skips the gate's draw too, which leaves exactly the five stop draws.
  if (open) {
    switch (rules.gate) {
      case Gate::NotFreeNotScripted: break;
      case Gate::NotFreeNoWin: open = first.totalWin == 0; break;
      case Gate::NotFree: break;
      // The gate's draw is spent even when the gate stays closed, so such a spin of slots1 or
      // slots2 uses 6 draws.
      case Gate::OneInThree: open = d.next() % 3 == 0; break;
      case Gate::Even: open = d.next() % 2 == 0; break;
    }
  }
  if (open) {
    p.injected = true;
    // Both are drawn before either is used, so an injection that places nothing still costs two
    // draws.
    const long a = d.next();
    const long b = d.next();
    // For slotsares, with six entries, a = 9 gives index 3, the entry (11, 4). With b = 14, k is
    // 14 % 5 = 4, which is enough for the check on symbol 11.
    const auto [symbol, count] = entries[static_cast<size_t>(a % static_cast<long>(entries.size()))];
    p.k = static_cast<int>(b % (count + 1));
    bool refused = false;
    const auto check = rules.checks.find(symbol);
    // Below three symbols no check is made and no draw is spent on one.
    if (check != rules.checks.end() && p.k >= 3) {
      p.checkedSymbol = symbol;
      const long v = d.next();
      switch (check->second) {
        case Check::Scatter: refused = v % 10 != 1; break;
        case Check::OneInThree: refused = v % 3 != 1; break;
        case Check::Sixty: refused = v % 100 > 59; break;
      }
    }
    p.refused = refused;
    if (!refused) {
      // Cells are numbered row by row, so cell 13 is column 3, row 2. Choosing from a shrinking
      // list keeps a cell from being picked twice, and k is at most 5, so the list of 20 cannot
      // run out.
      std::vector<int> free(20);
      for (int i = 0; i < 20; ++i) free[static_cast<size_t>(i)] = i;
      for (int i = 0; i < p.k; ++i) {
        const auto j = static_cast<size_t>(d.next() % static_cast<long>(free.size()));
        const int cell = free[j];
        // erase keeps the remaining cells in order. Swapping with the last element would make
        // later indexes point at other cells than expected.
        free.erase(free.begin() + static_cast<long>(j));
        // The cell is already removed from the list at this point, so a failed roll uses it up.
        // Remainders 0 to 20 place the symbol, which is 21 of 100.
        if (symbol == rules.chanceSymbol && d.next() % 100 > 20) continue;
        p.cells[static_cast<size_t>(cell % 5)].symbols[static_cast<size_t>(cell / 5)] = N(symbol);
        ++p.placed;
      }
    }
  }
  p.draws = d.used;
  return p;
}

// Machine-wide checks of the spin, each run for every machine of the registry.
class SpinOf : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryMachine, SpinOf, testing::ValuesIn(testsupport::everyMachine()), testsupport::machineName);

// Counts how often each branch was reached over all seeds. Without it the comparisons could pass
// although no seed ever injected or was refused.
struct Coverage {
  int injections = 0, refusals = 0, checks = 0, placements = 0, zeroK = 0, closedGates = 0;
};

// The prediction is made first and the spin then starts again from the same seed. The cells
// compared are those the spin left in symbolReels.
TEST_P(SpinOf, DrawsAndInjectsInTheOrderOfEachMachinesRules) {
  const std::string& name = GetParam();
  TestAccount account;
  Random build(5);
  auto logic = createMachine(name, &account.account, build);
  logic->setLogging(false);
  Coverage seen;
  for (long seed = 1; seed <= 300; ++seed) {
    const Prediction p = predict(*logic, name, seed, false);
    Random rng(seed);
    SpinResult result;
    logic->spin(2, 50, false, result, rng);
    ASSERT_EQ(drawsConsumed(rng, seed), p.draws) << name << " seed " << seed;
    for (int c = 0; c < 5; ++c) {
      ASSERT_EQ(logic->symbolReels[static_cast<size_t>(c)].symbols, p.cells[static_cast<size_t>(c)].symbols)
          << name << " seed " << seed << " reel " << c;
      ASSERT_EQ(result.stops[static_cast<size_t>(c)], p.cells[static_cast<size_t>(c)].stop);
    }
    // The result is the evaluation of the final cells.
    SpinResult again;
    // Evaluates the cells the spin left behind, with the same arguments as the spin, so a result
    // kept from before the injection would show up as a difference.
    logic->calcSpinResult(2, logic->linePointers(), 50, &again);
    ASSERT_EQ(result.totalWin, again.totalWin) << name << " seed " << seed;
    ASSERT_EQ(std::tie(result.bonus, result.scatter, result.exp, result.puzzle, result.fst),
              std::tie(again.bonus, again.scatter, again.exp, again.puzzle, again.fst));
    seen.injections += p.injected;
    seen.closedGates += !p.injected;
    seen.checks += p.checkedSymbol != 0;
    seen.refusals += p.refused;
    seen.placements += p.placed;
    seen.zeroK += p.injected && p.k == 0;
  }
  EXPECT_GT(seen.injections, 0) << name;
  EXPECT_GT(seen.placements, 0) << name;
  EXPECT_GT(seen.zeroK, 0) << name;
  // The gates of these four machines open on each paid, unscripted spin, so for them the count of
  // closed gates stays zero.
  if (name != "slotsaethra" && name != "slotsares" && name != "slots6" && name != "slots7") {
    EXPECT_GT(seen.closedGates, 0) << name;
  }
  // slots1 to slots4 have no checks in the table, so there is nothing to count for them.
  if (!slottest::machineRules().at(name).checks.empty()) {
    EXPECT_GT(seen.checks, 0) << name;
    EXPECT_GT(seen.refusals, 0) << name;
    EXPECT_GT(seen.checks, seen.refusals) << name << ": some checks pass";
  }
}

// With freeSpin set, predict() stops after the reels, so its cells are the bare strip windows with
// repeated double nodes replaced.
TEST_P(SpinOf, AFreeSpinIsThePlainDrawInEveryMachine) {
  const std::string& name = GetParam();
  TestAccount account;
  Random build(5);
  auto logic = createMachine(name, &account.account, build);
  logic->setLogging(false);
  for (long seed = 1; seed <= 40; ++seed) {
    const Prediction p = predict(*logic, name, seed, true);
    Random rng(seed);
    SpinResult result;
    logic->spin(1, 50, true, result, rng);
    EXPECT_EQ(drawsConsumed(rng, seed), 5) << name << " seed " << seed;
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(logic->symbolReels[static_cast<size_t>(c)].symbols, p.cells[static_cast<size_t>(c)].symbols) << name;
    }
  }
}

// The first seed whose prediction satisfies the condition.
template <typename Condition>
long findSeed(SlotLogic& logic, const std::string& name, Condition condition) {
  // Each candidate costs a full prediction and overwrites logic.symbolReels. The bound ends the
  // search if the condition can never hold.
  for (long seed = 1; seed < 200000; ++seed) {
    if (condition(predict(logic, name, seed, false))) return seed;
  }
  // Marks the test as failed but does not stop it; the caller carries on with seed 1.
  ADD_FAILURE() << "no seed found for " << name;
  return 1;
}

// A checkedSymbol of 14 already implies that at least three were to be placed, since smaller
// counts are not checked.
TEST(SlotSpin, RefusesAThirdScatterWhenTheAccountSaysNo) {
  TestAccount account;
  Random build(5);
  auto logic = createMachine("slotsaethra", &account.account, build);
  const long seed = findSeed(*logic, "slotsaethra", [](const Prediction& p) { return p.checkedSymbol == 14 && p.refused; });
  LogLines log;
  Random rng(seed);
  SpinResult result;
  logic->spin(1, 50, false, result, rng);
  EXPECT_EQ(log.count("can not place scatter any more"), 1);
  EXPECT_EQ(result.scatter, 0);
  // Five stops, a and b, and the check. A refusal comes before any cell is drawn.
  EXPECT_EQ(drawsConsumed(rng, seed), 5 + 2 + 1);

  // Symbols 12 and 15 can also be injected twice, so the condition asks in addition for a 14
  // showing in some column.
  const long twoScatters = findSeed(*logic, "slotsaethra", [&](const Prediction& p) {
    return p.injected && p.k == 2 && p.checkedSymbol == 0 && p.placed == 2 &&
           std::count_if(p.cells.begin(), p.cells.end(), [](const SymbolReel& r) {
             return std::count(r.symbols.begin(), r.symbols.end(), N(14)) > 0;
           }) > 0;
  });
  LogLines quiet;
  Random rng2(twoScatters);
  logic->spin(1, 50, false, result, rng2);
  EXPECT_EQ(quiet.count("can not place"), 0);
  // Here the last two draws choose the two cells; there is no draw for a check.
  EXPECT_EQ(drawsConsumed(rng2, twoScatters), 5 + 2 + 2) << "two scatters never consult the account";
}

// Remainders 60 to 99 refuse, 40 of 100. The symbol differs by machine, 12 in slots6 and 13 in
// slots7, as in their Sixty rows of the table.
TEST(SlotSpin, RefusesBonusSymbolsFortyPercentOfTheTimeWithALogLine) {
  TestAccount account;
  for (const char* name : {"slots6", "slots7"}) {
    Random build(5);
    auto logic = createMachine(name, &account.account, build);
    const int bonus = std::string(name) == "slots6" ? 12 : 13;
    const long seed = findSeed(*logic, name, [&](const Prediction& p) { return p.checkedSymbol == bonus && p.refused; });
    LogLines log;
    Random rng(seed);
    SpinResult result;
    logic->spin(1, 50, false, result, rng);
    EXPECT_EQ(log.count("can not place BONUS any more"), 1) << name;
    EXPECT_EQ(result.bonus, 0) << name;
  }
}

// Both checked symbols of slots5, 11 and 12, use the one-in-three check, and either may be the one
// found here.
TEST(SlotSpin, Machine5RefusesSilently) {
  TestAccount account;
  Random build(5);
  auto logic = createMachine("slots5", &account.account, build);
  const long seed = findSeed(*logic, "slots5", [](const Prediction& p) { return p.checkedSymbol != 0 && p.refused; });
  LogLines log;
  Random rng(seed);
  SpinResult result;
  logic->spin(1, 50, false, result, rng);
  EXPECT_EQ(log.count("can not place"), 0);
  EXPECT_EQ(result.scatter + result.bonus, 0);
}

// Looks for spins whose first window already wins, which must keep the gate closed.
TEST(SlotSpin, NoInjectionAfterALineWinWhereTheGateAsksForNone) {
  TestAccount account;
  for (const char* name : {"slotshera", "slotszeus", "slots5"}) {
    Random build(5);
    auto logic = createMachine(name, &account.account, build);
    int wins = 0;
    for (long seed = 1; seed <= 200 && wins < 10; ++seed) {
      Random rng(seed);
      SpinResult result;
      logic->spin(1, 50, false, result, rng);
      // The prediction below may overwrite symbolReels freely, because the win has been read from
      // result by now.
      if (result.totalWin == 0) continue;
      // A won spin that injected would have drawn a and b.
      const Prediction p = predict(*logic, name, seed, false);
      if (p.injected) continue;  // the win came from the injection's own second evaluation
      ++wins;
      // This gate decides from the win alone and draws nothing, so a closed one leaves just the
      // five stops.
      EXPECT_EQ(p.draws, 5) << name << " seed " << seed;
    }
    // Requires ten such wins within the 200 seeds, so the loop cannot pass by finding none.
    EXPECT_EQ(wins, 10) << name;
  }
}

// With k == 0 the gate opens and a and b are drawn, but no cell changes. The draws are therefore 5
// + 2 = 7, and the second evaluation must equal the plain one.
TEST(SlotSpin, AZeroCountInjectionEvaluatesAgainToTheSameResult) {
  TestAccount account;
  Random build(5);
  auto logic = createMachine("slotsaethra", &account.account, build);
  const long seed = findSeed(*logic, "slotsaethra", [](const Prediction& p) { return p.injected && p.k == 0; });
  const Prediction p = predict(*logic, "slotsaethra", seed, false);
  logic->symbolReels = p.cells;
  SpinResult plain;
  logic->calcSpinResult(1, logic->linePointers(), 50, &plain);
  Random rng(seed);
  SpinResult result;
  logic->spin(1, 50, false, result, rng);
  EXPECT_EQ(drawsConsumed(rng, seed), 7);
  EXPECT_EQ(result.totalWin, plain.totalWin);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(result.window.rows[static_cast<size_t>(r)].ids, plain.window.rows[static_cast<size_t>(r)].ids);
}

TEST(SlotSpin, TheFirstMachineShowsTheScriptedWindowsOfAFreshInstall) {
  TestAccount account(1, true);
  ASSERT_EQ(account.center.newInstallerSymbols.size(), 4U);
  // A copy is needed because the account's own list loses one window with each spin.
  const std::vector<std::string> scripted = account.center.newInstallerSymbols;
  auto* logic = slotsaethra::SlotLogic::create(&account.account);
  LogLines log;
  Random rng(11);
  SpinResult result;
  int consumed = 0;
  for (size_t i = 0; i < scripted.size(); ++i) {
    logic->spin(1, 50, false, result, rng);
    // A scripted spin still draws its five stops, although the window shown comes from the script.
    consumed += 5;
    EXPECT_EQ(log.count(">> symbols from new installers:" + scripted[i]), 1);
    const std::vector<int> ids = UtilConversions::string2symbols(scripted[i]);
    for (int cell = 0; cell < 20; ++cell) {
      // The script lists cells row by row, so cell 7 is row 1, column 2.
      EXPECT_EQ(result.at(cell / 5, cell % 5), ids[static_cast<size_t>(cell)]) << "window " << i << " cell " << cell;
      EXPECT_EQ(logic->symbolReels[static_cast<size_t>(cell % 5)].symbols[static_cast<size_t>(cell / 5)].type, SYMBOL_NORMAL);
    }
    EXPECT_EQ(account.center.newInstallerSymbols.size(), scripted.size() - i - 1);
    if (i == 0) {
      // 1 1 1 3 4 / 2 2 2 5 6 / 3 3 3 7 8 / 4 4 4 4 4
      auto lineWin = [&](int id) {
        for (const Outcome& o : result.outcomes) {
          if (o.lineId == id) return o.win;
        }
        // A missing line gives -1, which matches none of the wins expected below.
        return int64_t{-1};
      };
      EXPECT_EQ(lineWin(0), 5);
      EXPECT_EQ(lineWin(1), 500);
      EXPECT_EQ(lineWin(2), 20);
      EXPECT_EQ(lineWin(3), 10);
    }
    if (i == 1) {
      // 15 at the top left counts for the bonus; the 13s are ordinary cells here.
      EXPECT_EQ(result.bonus, 1);
      EXPECT_EQ(logic->symbolReels[3].symbols[1], N(13));
    }
  }
  // Four windows at five draws each make 20. An injection would have added at least a and b.
  EXPECT_EQ(drawsConsumed(rng, 11, 100), consumed) << "a scripted spin never injects";
  // The fifth spin is drawn and may inject.
  Random fifth(11);
  logic->spin(1, 50, false, result, fifth);
  // With the script used up, the gate of this machine opens on a paid spin, so a and b follow the
  // five stops. Checks and cells can add more.
  EXPECT_GE(drawsConsumed(fifth, 11, 100), 7);
  // Still four lines in total, so the fifth spin logged no scripted window.
  EXPECT_EQ(log.count(">> symbols from new installers:"), 4);
  // create() returns a raw pointer here, and this test owns it.
  delete logic;
}

// An unchanged data pointer shows that the vector was not reallocated between spins. One spin has
// to be enough to warm it up.
TEST_P(SpinOf, AllocatesNoNewOutcomeStorageOnceWarm) {
  const std::string& name = GetParam();
  TestAccount account;
  Random build(5);
  auto logic = createMachine(name, &account.account, build);
  logic->setLogging(false);
  Random rng(8);
  SpinResult result;
  logic->spin(1, 50, false, result, rng);
  const Outcome* storage = result.outcomes.data();
  for (int i = 0; i < 200; ++i) logic->spin(1, 50, i % 7 == 0, result, rng);
  EXPECT_EQ(result.outcomes.data(), storage) << name;
  EXPECT_EQ(result.outcomes.size(), 50U) << name;
}

}  // namespace
}  // namespace velmora::slotmath

namespace velmora::slotmath {
namespace {

// Two machines built from equally seeded generators run side by side on equal seeds. Logging that
// took a draw or changed state would make them drift apart.
TEST_P(SpinOf, GivesTheSameSpinsWithTheLogOnAndOff) {
  const std::string& name = GetParam();
  TestAccount account;
  Random buildA(5);
  Random buildB(5);
  auto logged = createMachine(name, &account.account, buildA);
  auto quiet = createMachine(name, &account.account, buildB);
  quiet->setLogging(false);
  Random rngA(21);
  Random rngB(21);
  SpinResult a;
  SpinResult b;
  LogLines log;  // keeps the lines off the terminal's way
  for (int i = 0; i < 150; ++i) {
    logged->spin(1, 50, false, a, rngA);
    quiet->spin(1, 50, false, b, rngB);
    ASSERT_EQ(a.totalWin, b.totalWin) << name << " spin " << i;
    ASSERT_EQ(std::tie(a.bonus, a.scatter, a.exp, a.puzzle, a.fst), std::tie(b.bonus, b.scatter, b.exp, b.puzzle, b.fst));
    for (int r = 0; r < 4; ++r) ASSERT_EQ(a.window.rows[static_cast<size_t>(r)].ids, b.window.rows[static_cast<size_t>(r)].ids);
    // Also compares state kept in the reels, which the result does not show.
    for (int c = 0; c < 5; ++c) ASSERT_EQ(logged->reels[static_cast<size_t>(c)].doubleRows, quiet->reels[static_cast<size_t>(c)].doubleRows);
  }
  // Equal next draws show that both generators are still in step after 150 spins.
  EXPECT_EQ(rngA.draw(), rngB.draw()) << name;
}

}  // namespace
}  // namespace velmora::slotmath
