// Frame cost of the reel machines: one frame (update and draw through the null backend) of a
// scrolling classic machine, of a scrolling extended machine, and of a cascade step with its
// explosions; allocations per frame are reported as a counter.
#include <benchmark/benchmark.h>

// The counting operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/present/MachineDemo.hpp"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using velmora::present::SlotMachineBase;

constexpr float kFrame = 1.0f / 60.0f;

struct Stage {
  Stage() {
    stage::setLogToStderr(false);
    stage::Director::shared().reset();
    stage::Director::shared().setBackend(&backend);
    stage::FileUtils::shared().setResourceRoot(VELMORA_BINARY_DIR "/assets");
    store = stage::KeyValueStore::inMemory();
    auto center = std::make_unique<velmora::DataCenter>(*store);
    center->newInstallerSymbols.clear();
    center->info.chips = 1'000'000'000;
    velmora::DataCenter::replaceShared(std::move(center));
    stage::Audio::shared().setBackend(std::make_unique<stage::RecordingSoundBackend>());
  }
  ~Stage() {
    stage::Director::shared().reset();
    stage::Director::shared().setBackend(nullptr);
    velmora::DataCenter::replaceShared(nullptr);
  }
  SlotMachineBase* show(const char* name) {
    SlotMachineBase* machine = velmora::present::createReelMachine(name);
    stage::Scene* scene = stage::Scene::create();
    scene->addChild(machine);
    stage::Director::shared().runWithScene(scene);
    stage::Director::shared().step(kFrame);
    return machine;
  }
  stage::NullBackend backend;
  std::unique_ptr<stage::KeyValueStore> store;
};

// Frames while all five reels scroll (0.8 s to 1.5 s after the press), spin after spin. The
// allocation counters: every frame (the null backend records each draw call, which allocates), and
// the frames stepped without a backend (the machine's own work; the recycling of the items that
// leave the window, 5 x speed / cell height a frame, is all that should allocate).
void scrolling(benchmark::State& state, const char* name) {
  Stage s;
  SlotMachineBase* machine = s.show(name);
  auto& director = stage::Director::shared();
  double update = 0, draw = 0;
  long frames = 0;
  long allocated = 0, updateAllocated = 0, updateFrames = 0, stillAllocated = 0, stillFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 60 * 6 && machine->spinning; ++i) director.step(kFrame);
    for (int i = 0; i < 90; ++i) director.step(kFrame);
    if (machine->presentation().classic()) {
      machine->spinClassic(1, false);
    } else {
      machine->spinExtended(1, velmora::present::SpinType::Ordinary);
    }
    for (int i = 0; i < 48; ++i) director.step(kFrame);
    // 0.8 s .. 1.13 s: all reels scroll, nothing is drawn.
    director.setBackend(nullptr);
    const long quiet = allocations.load();
    for (int i = 0; i < 20; ++i) director.step(kFrame);
    updateAllocated += allocations.load() - quiet;
    updateFrames += 20;
    // The same frames with the strip held still: the scroll step runs but recycles nothing.
    for (auto* reel : machine->reels) reel->speed = 0;
    const long still = allocations.load();
    for (int i = 0; i < 10; ++i) director.step(kFrame);
    stillAllocated += allocations.load() - still;
    stillFrames += 10;
    for (auto* reel : machine->reels) reel->speed = machine->presentation().speed;
    director.setBackend(&s.backend);
    // 1.3 s .. 1.47 s: all reels scroll, every frame drawn (the timed frames).
    const long before = allocations.load();
    state.ResumeTiming();
    for (int i = 0; i < 10; ++i) {
      director.step(kFrame);
      update += director.getLastUpdateSeconds();
      draw += director.getLastDrawSeconds();
    }
    state.PauseTiming();
    allocated += allocations.load() - before;
    frames += 10;
    state.ResumeTiming();
  }
  state.counters["update_ms"] = update / static_cast<double>(frames) * 1000;
  state.counters["draw_ms"] = draw / static_cast<double>(frames) * 1000;
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
  state.counters["update_allocs_per_frame"] =
      static_cast<double>(updateAllocated) / static_cast<double>(std::max(1L, updateFrames));
  state.counters["still_allocs_per_frame"] =
      static_cast<double>(stillAllocated) / static_cast<double>(std::max(1L, stillFrames));
  const auto& p = machine->presentation();
  state.counters["items_recycled_per_frame"] = 5.0 * p.speed / p.cellHeight;
  state.SetItemsProcessed(frames);
}

// The frames of a cascade step from its evaluation through the explosions (1.7 s to 2.9 s after
// the press), five winning cells a step.
void cascade(benchmark::State& state) {
  Stage s;
  SlotMachineBase* machine = s.show("slotshera");
  auto& director = stage::Director::shared();
  int evaluation = 0;
  machine->setEvaluationHook([&evaluation](velmora::slotmath::SpinResult& r) {
    r.totalWin = 0;
    for (auto& o : r.outcomes) o.won = false;
    if (evaluation++ % 2 != 0) return;
    r.outcomes[0].won = true;
    r.outcomes[0].win = 10;
    r.outcomes[0].looks.lit = {1, 1, 1, 1, 1};
    r.totalWin = 10;
  });
  double update = 0, draw = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 60 * 12 && machine->spinning; ++i) director.step(kFrame);
    for (int i = 0; i < 200; ++i) director.step(kFrame);
    evaluation = 0;
    machine->spinClassic(1, false);
    for (int i = 0; i < 101; ++i) director.step(kFrame);
    state.ResumeTiming();
    for (int i = 0; i < 72; ++i) {
      director.step(kFrame);
      update += director.getLastUpdateSeconds();
      draw += director.getLastDrawSeconds();
    }
    frames += 72;
  }
  state.counters["update_ms"] = update / static_cast<double>(frames) * 1000;
  state.counters["draw_ms"] = draw / static_cast<double>(frames) * 1000;
  state.SetItemsProcessed(frames);
}

BENCHMARK_CAPTURE(scrolling, classic, "slotsaethra")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrolling, extended, "slots1")->Unit(benchmark::kMillisecond);
BENCHMARK(cascade)->Unit(benchmark::kMillisecond);

}  // namespace
