#include "tools/sim/SpinRunner.hpp"

#include <gtest/gtest.h>

namespace velmora::sim {
namespace {

// A machine with varied strips, wins and an injection, so that spins differ from draw to draw.
MachineModel variedMachine() {
  MachineModel m;
  m.name = "varied";
  m.lines = standardLines();
  for (int r = 0; r < 5; ++r) {
    for (int i = 0; i < 23 + r; ++i) m.strips[static_cast<size_t>(r)].push_back(Cell{1 + (i * 7 + r) % 5, 1});
    if (r < 4) m.strips[static_cast<size_t>(r)].push_back(Cell{9, 2});
  }
  m.lineCombos = {{1, 1, 3, 5}, {1, 1, 4, 20}, {1, 1, 5, 100}, {2, 1, 3, 10}, {3, 1, 3, 15}, {3, 1, 5, 200}};
  m.windowCombos = {{12, 1, 3, 3}, {12, 1, 4, 4}, {12, 1, 5, 5}, {11, 1, 1, 1}};
  m.counterOf[12] = Counter::Scatter;
  m.counterOf[11] = Counter::Exp;
  m.gate = InjectionGate::NoLineWin;
  m.symbolGates = {{12, 3, 10, 1, 1}};
  return m;
}

ParAccumulator run(const MachineModel& model, unsigned threads, uint64_t spins, uint64_t chunk) {
  RunSettings s;
  s.seed = 11;
  s.threads = threads;
  s.plan = ChunkPlan{spins, chunk};
  s.empty = ParAccumulator(model.lineCombos.size(), 50);
  return runSpins(s, [&] { return std::make_unique<FastPlayer>(model, false); });
}

TEST(SpinRunner, GivesTheSameCountsForAnyNumberOfThreads) {
  const MachineModel model = variedMachine();
  const ParAccumulator one = run(model, 1, 20500, 1000);
  EXPECT_EQ(one.spins, 20500u);
  EXPECT_GT(one.hitSpins, 0u);
  EXPECT_GT(one.counterValues[static_cast<int>(Counter::Scatter)][3], 0u);
  for (unsigned threads : {2u, 4u, 15u}) EXPECT_EQ(run(model, threads, 20500, 1000), one) << threads << " threads";
}

TEST(SpinRunner, PlaysEachChunkFromItsOwnGenerator) {
  const MachineModel model = variedMachine();
  ParAccumulator expect(model.lineCombos.size(), 50);
  FastMachine machine(model);
  const ChunkPlan plan{2500, 1000};
  for (uint64_t c = 0; c < plan.chunks(); ++c) {
    Lrand48 g = chunkGenerator(11, c);
    const uint64_t before = expect.winSum;
    const Uint128 squares = expect.winSquares;
    for (uint64_t i = 0; i < plan.spinsOf(c); ++i) expect.add(machine.spin(g, false));
    expect.addChunk(c, plan.spinsOf(c), expect.winSum - before, expect.winSquares - squares);
  }
  EXPECT_EQ(run(model, 3, 2500, 1000), expect);
}

TEST(SpinRunner, ReportsProgressUpToTheLastSpin) {
  const MachineModel model = variedMachine();
  RunSettings s;
  s.threads = 2;
  s.plan = ChunkPlan{5000, 1000};
  s.empty = ParAccumulator(model.lineCombos.size(), 50);
  uint64_t last = 0;
  uint64_t total = 0;
  s.progress = [&](uint64_t done, uint64_t all) {
    EXPECT_GE(done, last);
    last = done;
    total = all;
  };
  runSpins(s, [&] { return std::make_unique<FastPlayer>(model, false); });
  EXPECT_EQ(last, 5000u);
  EXPECT_EQ(total, 5000u);
}

}  // namespace
}  // namespace velmora::sim
