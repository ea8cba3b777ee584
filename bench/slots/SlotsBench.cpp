// Spins per second of every machine on one core, on the simulator's evaluation and on the machine's
// own (the path the game uses), with the allocations a warmed-up spin makes; the rtp run over 1 to
// all threads; and a long check that both evaluations agree spin by spin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/FastMachine.hpp"
#include "tools/sim/Machines.hpp"
#include "tools/sim/SpinRunner.hpp"

namespace {

std::atomic<uint64_t> gAllocations{0};

}  // namespace

// Every allocation of the program is counted, so that a benchmark can report those of its loop.
// Sanitizer builds keep their own allocator (and report no count: -1).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using namespace velmora;
using namespace velmora::sim;

struct Machine {
  std::unique_ptr<SimAccount> account;
  std::unique_ptr<slotmath::SlotLogic> logic;
  MachineModel model;
};

Machine build(const std::string& name) {
  Machine m;
  m.account = std::make_unique<SimAccount>(1, false);
  Random rng(1);
  m.logic = buildMachine(name, *m.account, rng);
  m.logic->setLogging(false);
  m.model = modelOf(*m.logic);
  return m;
}

void fastPath(benchmark::State& state, const std::string& name) {
  Machine m = build(name);
  FastMachine fast(m.model);
  Lrand48 g;
  g.seed(2);
  for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(fast.spin(g, false).winUnits);
  for (auto _ : state) benchmark::DoNotOptimize(fast.spin(g, false).winUnits);
  state.SetItemsProcessed(state.iterations());
  // Allocations of warmed-up spins, counted outside the timed loop (the framework allocates in it).
  const uint64_t before = gAllocations.load();
  for (int i = 0; i < 100000; ++i) benchmark::DoNotOptimize(fast.spin(g, false).winUnits);
  state.counters["allocs/spin"] =
      benchmark::Counter(kCountsAllocations ? static_cast<double>(gAllocations.load() - before) / 100000.0 : -1.0);
}

void fullPath(benchmark::State& state, const std::string& name) {
  Machine m = build(name);
  Random rng(2);
  slotmath::SpinResult result;
  for (int i = 0; i < 10000; ++i) m.logic->spin(1, slotmath::kLines, false, result, rng);
  for (auto _ : state) {
    m.logic->spin(1, slotmath::kLines, false, result, rng);
    benchmark::DoNotOptimize(result.totalWin);
  }
  state.SetItemsProcessed(state.iterations());
  const uint64_t before = gAllocations.load();
  for (int i = 0; i < 100000; ++i) m.logic->spin(1, slotmath::kLines, false, result, rng);
  state.counters["allocs/spin"] =
      benchmark::Counter(kCountsAllocations ? static_cast<double>(gAllocations.load() - before) / 100000.0 : -1.0);
}

// The PAR-sheet run of one machine on `threads` threads (items/s is the aggregate rate).
void rtpRun(benchmark::State& state) {
  Machine m = build("slotszeus");
  const auto threads = static_cast<unsigned>(state.range(0));
  RunSettings s;
  s.seed = 1;
  s.threads = threads;
  s.plan = ChunkPlan{ChunkPlan::kChunkSpins * 4 * threads, ChunkPlan::kChunkSpins};
  s.empty = ParAccumulator(m.model.lineCombos.size(), MachineModel::kLines);
  for (auto _ : state) {
    ParAccumulator acc = runSpins(s, [&] { return std::make_unique<FastPlayer>(m.model, false); });
    benchmark::DoNotOptimize(acc.winSum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.plan.spins));
  state.counters["spins/s/thread"] = benchmark::Counter(static_cast<double>(s.plan.spins) / static_cast<double>(threads),
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

// The default PAR-sheet run: the strips built again for every chunk, each thread building the
// arrangements of the chunks it takes; with state.range(1) the RNG checks on as well.
void rtpArrangedRun(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  const bool checks = state.range(1) != 0;
  Machine m = build("slotszeus");
  RunSettings s;
  s.seed = 1;
  s.threads = threads;
  s.plan = ChunkPlan{ChunkPlan::kChunkSpins * 4 * threads, ChunkPlan::kChunkSpins};
  s.empty = ParAccumulator(m.model.lineCombos.size(), MachineModel::kLines);
  if (checks) {
    std::array<int32_t, 5> lengths{};
    for (int r = 0; r < 5; ++r) lengths[static_cast<size_t>(r)] = static_cast<int32_t>(m.model.strips[static_cast<size_t>(r)].size());
    s.empty.checkStops(lengths);
  }
  const ArrangementPlan plan;
  for (auto _ : state) {
    ParAccumulator acc = runSpins(s, [&] {
      auto own = std::make_shared<SimAccount>(1, false);
      ModelSource source = [own, &plan](uint64_t a) { return modelOf(*buildArrangement("slotszeus", *own, 1, plan, a)); };
      return std::make_unique<FastPlayer>(std::move(source), plan, false);
    });
    benchmark::DoNotOptimize(acc.winSum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.plan.spins));
}

// Plays a million spins on both paths and counts the spins that differ (must be 0).
void pathsAgree(benchmark::State& state, const std::string& name) {
  constexpr uint64_t kSpins = 1000000;
  uint64_t mismatches = 0;
  for (auto _ : state) {
    Machine m = build(name);
    FastMachine fast(m.model);
    Random rng(9);
    Lrand48 g;
    g.seed(9);
    slotmath::SpinResult result;
    for (uint64_t i = 0; i < kSpins; ++i) {
      const bool freeSpin = i % 11 == 10;
      m.logic->spin(2, slotmath::kLines, freeSpin, result, rng);
      const FastSpin& s = fast.spin(g, freeSpin);
      if (!(recordOf(result, 0) == recordOf(fast, s, 2, 0))) ++mismatches;
    }
  }
  state.counters["spins"] = benchmark::Counter(static_cast<double>(kSpins));
  state.counters["mismatches"] = benchmark::Counter(static_cast<double>(mismatches));
  if (mismatches != 0) state.SkipWithError("the two evaluations disagree");
}

const bool registered = [] {
  for (const std::string& name : machineNames()) {
    benchmark::RegisterBenchmark(("SimulatorPath/" + name).c_str(), fastPath, name)->MinTime(0.5);
    benchmark::RegisterBenchmark(("FullPath/" + name).c_str(), fullPath, name)->MinTime(0.5);
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto* rtp = benchmark::RegisterBenchmark("RtpRun/slotszeus/threads", rtpRun)->UseRealTime()->Unit(benchmark::kMillisecond);
  for (int t = 1; t < cores; t *= 2) rtp->Arg(t);
  rtp->Arg(cores);
  auto* arranged = benchmark::RegisterBenchmark("RtpRunArranged/slotszeus/threads/checks", rtpArrangedRun)
                       ->UseRealTime()
                       ->Unit(benchmark::kMillisecond);
  for (int checks : {0, 1}) {
    arranged->Args({1, checks});
    arranged->Args({cores, checks});
  }
  for (const std::string& name : machineNames()) {
    benchmark::RegisterBenchmark(("PathsAgree/" + name).c_str(), pathsAgree, name)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
