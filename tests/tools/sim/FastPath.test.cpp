// The simulator's evaluation against the machines' own spin: the same generator must give the same
// windows, stops, line wins, lit cells and counters, spin after spin, on every machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/sim/FastMachine.hpp"
#include "tools/sim/Machines.hpp"
#include "tools/sim/SpinRunner.hpp"

namespace velmora::sim {
namespace {

// Spins per machine: a few hundred thousand in an optimised build, fewer under the sanitizers.
uint64_t checkSpins() {
  // The variable overrides the figure of any build kind. Text that is not a number parses as 0: no
  // spin is then played, and the check on wins in expectSamePaths fails because 0 is not above 0 /
  // 20.
  if (const char* env = std::getenv("VELMORA_SIM_CHECK_SPINS")) return std::strtoull(env, nullptr, 10);
#if defined(__SANITIZE_ADDRESS__)
  return 20000;
#elif !defined(NDEBUG)
  return 40000;
#else
  return 300000;
#endif
}

// Members are destroyed in reverse order, so the logic goes before the account it was built with.
// Both sit on the heap, so moving a Built leaves their addresses unchanged.
struct Built {
  std::unique_ptr<SimAccount> account;
  std::unique_ptr<slotmath::SlotLogic> logic;
};

// The seed feeds a generator used for building alone and dropped on return. Spins take a generator
// from the caller, so the same name, level and seed can be played with different draws.
Built build(const std::string& name, int level, long seed) {
  Built b;
  b.account = std::make_unique<SimAccount>(level, false);
  Random rng(seed);
  b.logic = buildMachine(name, *b.account, rng);
  b.logic->setLogging(false);
  return b;
}

// Plays n spins on both paths from generators seeded alike; every seventh spin is a free spin.
void expectSamePaths(const std::string& name, int level, uint64_t n) {
  Built b = build(name, level, 4242);
  ASSERT_TRUE(b.logic) << name;
  // The model is taken from the very machine that plays the full path, so both paths read the same
  // strips and a difference can come only from the evaluation or the draws.
  FastMachine fast(modelOf(*b.logic));
  Random rng(77);
  Lrand48 g;
  g.seed(77);
  slotmath::SpinResult result;
  const int64_t bet = 3;
  uint64_t wins = 0;
  uint64_t injected = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // Spins 6, 13, 20 and so on are free, which mixes both kinds of spin within one run of the
    // generators.
    const bool freeSpin = i % 7 == 6;
    b.logic->spin(static_cast<int>(bet), slotmath::kLines, freeSpin, result, rng);
    const FastSpin& s = fast.spin(g, freeSpin);
    const SpinRecord full = recordOf(result, static_cast<int64_t>(i));
    const SpinRecord mine = recordOf(fast, s, bet, static_cast<int64_t>(i));
    // The test stops at the first difference. Both generators run on from spin to spin, so once
    // the paths have parted, later mismatches would say nothing about the cause.
    if (!(full == mine)) {
      ADD_FAILURE() << name << " level " << level << " spin " << i << "\n full: " << replayLine(full) << "\n fast: " << replayLine(mine);
      return;
    }
    wins += full.totalWin != 0;
    // The counters are joined bit by bit, so the spin counts once if at least one of them is not
    // zero.
    injected += (full.bonus | full.scatter | full.exp | full.puzzle | full.fst) != 0;
  }
  // One more draw from each generator must agree. This catches an extra or missing draw in the
  // last spin, which no later window would reveal.
  EXPECT_EQ(rng.draw(), g.next()) << name << ": the paths used different numbers of draws";
  // Two paths that both report nothing would also be equal, so the run must contain wins: with
  // 20000 spins, more than 1000 of them.
  EXPECT_GT(wins, n / 20) << name;
  EXPECT_GT(injected, 0u) << name;
}

class EveryMachine : public testing::TestWithParam<std::string> {};

TEST_P(EveryMachine, GivesTheSameSpinsOnBothPaths) { expectSamePaths(GetParam(), 1, checkSpins()); }

// A cascade's steps on the machines whose symbols fall (the classic ones, without two-cell symbols):
// after a spin, windows with some reels changed (cells moved down, strip cells and the window
// symbols' copies, wilds among them) are evaluated through evaluateChanged, step after step; each
// must read as the same window evaluated afresh.
class ClassicMachine : public testing::TestWithParam<std::string> {};

std::vector<std::string> classicMachines() {
  std::vector<std::string> out;
  for (const MachineEntry& e : machineEntries()) {
    if (e.generation == "classic") out.push_back(e.space);
  }
  return out;
}

// One machine carries its state through the steps while the other evaluates each whole window.
// Keeping them separate means the fresh evaluation cannot disturb the state that the next
// evaluateChanged builds on.
TEST_P(ClassicMachine, EvaluatesAChangedWindowAsTheSameWindowAfresh) {
  Built b = build(GetParam(), 1, 99);
  ASSERT_TRUE(b.logic);
  const MachineModel model = modelOf(*b.logic);
  ASSERT_FALSE(model.extended) << GetParam();
  FastMachine stepped(model);
  FastMachine fresh(model);
  std::vector<Cell> pool;  // what a refilled cell can show
  // Repeated cells are kept, so a symbol frequent on the strips is also frequent among the
  // refills.
  for (const auto& strip : model.strips) pool.insert(pool.end(), strip.begin(), strip.end());
  for (const WindowCombo& w : model.windowCombos) pool.push_back(Cell{w.symbol, w.type});
  Lrand48 g;
  g.seed(3);
  // The changes draw from a generator of their own, so they do not shift the spins drawn from g.
  Random pick(11);
  // Each spin is followed by three steps, each evaluated twice. A count of 20000 gives 1000 spins
  // and 3000 changed windows.
  const uint64_t n = checkSpins() / 20;
  uint64_t paying = 0;
  for (uint64_t i = 0; i < n; ++i) {
    stepped.spin(g, i % 5 == 4);
    // The window lives outside the step loop, so each step changes what the previous one left, as
    // in a real cascade.
    std::array<std::array<Cell, 4>, 5> window;
    stepped.cells(window);
    for (int step = 0; step < 3; ++step) {
      // Bit c stands for reel c: changes on reels 0 and 3 give 1 + 8 = 9. A column must not be
      // altered without its bit, since the mask is what tells evaluateChanged where to look. It
      // stays 0 if all five reels are skipped, which tests a step without changes.
      uint32_t changed = 0;
      for (int c = 0; c < 5; ++c) {
        if (pick.below(2) == 0) continue;
        changed |= 1u << c;
        auto& col = window[static_cast<size_t>(c)];
        // The copy runs from the bottom row up: row 3 takes row 2, then 2 takes 1, then 1 takes 0.
        // In the other direction row 0 would be copied over the whole column.
        for (int r = 3; r > 0; --r) col[static_cast<size_t>(r)] = col[static_cast<size_t>(r - 1)];
        auto any = [&] { return pool[static_cast<size_t>(pick.below(static_cast<long>(pool.size())))]; };
        col[0] = any();
        // About one changed column in three also gets a new cell at a random row, so the columns
        // tested are not just shifted ones. The row may be 0, replacing the cell just put there.
        if (pick.below(3) == 0) col[static_cast<size_t>(pick.below(4))] = any();
      }
      const FastSpin& a = stepped.evaluateChanged(window, changed);
      SpinDetail da;
      stepped.detail(da);
      std::array<std::array<Cell, 4>, 5> read;
      stepped.cells(read);
      const FastSpin& e = fresh.evaluateCells(window);
      SpinDetail de;
      fresh.detail(de);
      ASSERT_EQ(a.winUnits, e.winUnits) << GetParam() << " spin " << i << " step " << step;
      ASSERT_EQ(a.counters, e.counters) << GetParam() << " spin " << i << " step " << step;
      ASSERT_EQ(da.window, de.window) << GetParam() << " spin " << i << " step " << step;
      ASSERT_EQ(da.lineCombo, de.lineCombo) << GetParam() << " spin " << i << " step " << step;
      // The stepped machine must read back the window it was given, so a changed reel that it
      // failed to take over shows up even when the wins happen to agree.
      ASSERT_EQ(read, window) << GetParam() << " spin " << i << " step " << step;
      paying += a.winUnits != 0;
    }
  }
  // Up to 3n windows can pay. With n at 1000, more than 100 must, or the comparison would rest
  // almost entirely on empty results.
  EXPECT_GT(paying, n / 10) << GetParam();
}

// The machine's name becomes the end of the test's name, so a failure names its machine and one
// machine can be picked with a filter. Such names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(FastPath, EveryMachine, testing::ValuesIn(machineNames()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

INSTANTIATE_TEST_SUITE_P(FastPath, ClassicMachine, testing::ValuesIn(classicMachines()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(FastPath, GivesTheSameSpinsOnStripsOfOtherLevels) {
  // Each of the five cases plays a quarter of the usual count, 75000 spins out of 300000.
  const uint64_t n = checkSpins() / 4;
  const std::pair<const char*, int> cases[] = {{"slotsaethra", 9}, {"slotsaethra", 4}, {"slotsares", 30},
                                               {"slots6", 51}, {"slots7", 53}};
  for (const auto& [name, level] : cases) expectSamePaths(name, level, n);
}

TEST(FastPath, ModelsTheBuiltMachine) {
  Built b = build("slotsaethra", 1, 1);
  const MachineModel m = modelOf(*b.logic);
  EXPECT_EQ(m.strips[0].size(), 150u);  // 90 + 3T at T 20
  EXPECT_EQ(m.lines, standardLines());
  EXPECT_EQ(m.windowCombos.size(), 8u);
  EXPECT_EQ(m.gate, InjectionGate::Always);
  EXPECT_EQ(m.counterOf[14], Counter::Scatter);
  // The second machine covers the other branch of the model: an extended one, whose first and last
  // strips differ in length.
  Built ext = build("slots3", 1, 1);
  const MachineModel e = modelOf(*ext.logic);
  EXPECT_TRUE(e.extended);
  EXPECT_TRUE(e.windowAtLeast);
  EXPECT_EQ(e.gate, InjectionGate::EvenDraw);
  EXPECT_EQ(e.strips[0].size(), 241u);
  EXPECT_EQ(e.strips[4].size(), 240u);
}

// Runs that are compared must share the spins and the chunk size, since each chunk plays from its
// own generator and another split would give other spins. The empty accumulator fixes the sheet's
// shape from the model's line combinations.
RunSettings settingsFor(const MachineModel& model, uint64_t spins, uint64_t chunk, unsigned threads) {
  RunSettings s;
  s.seed = 5;
  s.threads = threads;
  s.plan = ChunkPlan{spins, chunk};
  s.empty = ParAccumulator(model.lineCombos.size(), MachineModel::kLines);
  return s;
}

TEST(FastPath, CountsTheSameSheetOnBothPathsAndAnyThreadCount) {
  for (const char* name : {"slotszeus", "slots1", "slotsares"}) {
    SimAccount account(1, false);
    Random rng(5);
    auto logic = buildMachine(name, account, rng);
    const MachineModel model = modelOf(*logic);
    const uint64_t spins = checkSpins() / 2;
    // Adding 1 keeps the chunk above zero and leaves the last one short: 10000 spins give chunks
    // of 2001, four full ones and one of 1996.
    const uint64_t chunk = spins / 5 + 1;
    const ParAccumulator fastOne = runSpins(settingsFor(model, spins, chunk, 1),
                                            [&] { return std::make_unique<FastPlayer>(model, false); });
    const ParAccumulator fastMany = runSpins(settingsFor(model, spins, chunk, 4),
                                             [&] { return std::make_unique<FastPlayer>(model, false); });
    // The machine's own spin, one machine and account per thread, each chunk from its own generator.
    auto fullPlayer = [&]() -> std::unique_ptr<SpinPlayer> {
      auto ownAccount = std::make_unique<SimAccount>(1, false);
      // The seed, name and level repeat those of the shared model, so each thread's machine is
      // built with the same strips.
      Random own(5);
      auto machine = buildMachine(name, *ownAccount, own);
      // The player takes over the account along with the machine built on it. Moving the pointer
      // does not move the account itself.
      return std::make_unique<FullPlayer>(std::move(machine), false, 2, std::move(ownAccount));
    };
    const ParAccumulator fullOne = runSpins(settingsFor(model, spins, chunk, 1), fullPlayer);
    const ParAccumulator fullMany = runSpins(settingsFor(model, spins, chunk, 4), fullPlayer);
    EXPECT_EQ(fastOne.spins, spins);
    // Equal sheets without a single win would prove nothing.
    EXPECT_GT(fastOne.hitSpins, 0u);
    EXPECT_EQ(fastMany, fastOne) << name;
    EXPECT_EQ(fullOne, fastOne) << name;
    EXPECT_EQ(fullMany, fastOne) << name;
  }
}

TEST(Arrangements, EveryChunkGroupPlaysItsOwnStripsOnBothPathsAndAnyThreadCount) {
  // slots3's strips are long and its sheet depends on the arrangement, so arrangements differ.
  const char* name = "slots3";
  ArrangementPlan plan;
  SimAccount account(1, false);
  const MachineModel first = modelOf(*buildArrangement(name, account, 5, plan, 0));
  const MachineModel second = modelOf(*buildArrangement(name, account, 5, plan, 1));
  EXPECT_NE(first.strips, second.strips);
  // Arrangement 1 depends on the seed and its index, not on what was built before it, so any
  // thread can build the arrangement its chunk needs.
  EXPECT_EQ(modelOf(*buildArrangement(name, account, 5, plan, 1)).strips, second.strips);  // the same draws again
  ArrangementPlan one;
  one.many = false;
  Random seeded(5);
  EXPECT_EQ(modelOf(*buildArrangement(name, account, 5, one, 3)).strips, modelOf(*buildMachine(name, account, seeded)).strips)
      << "one arrangement: the strips replay builds";

  const uint64_t spins = checkSpins() / 4;
  const uint64_t chunk = spins / 3 + 1;  // three chunks, three arrangements
  auto fast = [&] {
    // Each player gets its own account, so threads do not share one. The source holds it by value
    // and keeps it alive after this lambda returns.
    auto own = std::make_shared<SimAccount>(1, false);
    ModelSource source = [&, own](uint64_t a) { return modelOf(*buildArrangement(name, *own, 5, plan, a)); };
    return std::make_unique<FastPlayer>(std::move(source), plan, false);
  };
  auto full = [&]() -> std::unique_ptr<SpinPlayer> {
    FullPlayer::Builder builder = [&](uint64_t a, SimAccount& reads) { return buildArrangement(name, reads, 5, plan, a); };
    return std::make_unique<FullPlayer>(std::move(builder), plan, false, 3, std::make_unique<SimAccount>(1, false));
  };
  // The first model gives the sheet its shape here. The strips played come from the source,
  // arrangement by arrangement.
  const ParAccumulator fastOne = runSpins(settingsFor(first, spins, chunk, 1), fast);
  ASSERT_EQ(fastOne.chunkSums.size(), 3u);
  for (const ChunkSums& a : fastOne.chunkSums) EXPECT_GT(a.spins, 0u);
  // With 5000 spins the chunks hold 1667, 1667 and 1666, and none may be lost or counted twice.
  EXPECT_EQ(fastOne.chunkSums[0].spins + fastOne.chunkSums[1].spins + fastOne.chunkSums[2].spins, spins);
  EXPECT_EQ(runSpins(settingsFor(first, spins, chunk, 3), fast), fastOne);
  // Two threads for three chunks make at least one player go from one arrangement to another, so
  // the switch is tested too.
  EXPECT_EQ(runSpins(settingsFor(first, spins, chunk, 2), full), fastOne);
  // The first chunk played the first arrangement: the same counts as a player over that model alone.
  const ParAccumulator firstOnly = runSpins(settingsFor(first, chunk, chunk, 1), [&] { return std::make_unique<FastPlayer>(first, false); });
  EXPECT_EQ(firstOnly.chunkSums[0], fastOne.chunkSums[0]);
  // The same sums are read under both plans: as three arrangements, one a chunk, or as a single
  // one when the plan does not vary them.
  EXPECT_EQ(arrangementFiguresOf(fastOne, plan).count, 3u);
  EXPECT_EQ(arrangementFiguresOf(fastOne, one).count, 1u);
}

}  // namespace
}  // namespace velmora::sim
