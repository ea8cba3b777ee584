// The stage of the reel machine tests: the headless harness (tests/support) with a null render
// backend, the built content, a rich account over a store of the test's own and the recorded sounds,
// and an observer that writes down every event of every form with the time it arrived.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/present/Machines.hpp"
#include "game/slots/present/MachineDemo.hpp"
#include "tests/support/SceneHarness.hpp"

namespace velmora::present::test {

constexpr float kFrame = testsupport::kFrame;

// One event as the observer received it.
struct Event {
  std::string name;
  double t = 0;          // seconds since the spin was accepted
  int64_t amount = 0;    // onWin / onEachWin
  int count = 0;         // onFreeSpin / onUpdatMultiple
  float delay = 0;       // onWin
  std::vector<slotmath::SlotCell> cells;
  stage::Vec2 from, to;
  bool withCells = false;  // onBonus(cells), not onBonus()
  bool withDelay = false;  // onWin(amount, delay), not onWin(amount)
};

// Records the events of every observer form.
class Recorder : public ObserverAdapter {
 public:
  virtual ~Recorder() = default;

  std::vector<Event> events;
  double origin = 0;

  [[nodiscard]] double now() const { return stage::Director::shared().getTotalTime() - origin; }
  Event& add(const std::string& name) {
    Event e;
    e.name = name;
    e.t = now();
    events.push_back(e);
    return events.back();
  }
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.name);
    return out;
  }
  [[nodiscard]] std::vector<Event> all(const std::string& name) const {
    std::vector<Event> out;
    for (const Event& e : events) {
      if (e.name == name) out.push_back(e);
    }
    return out;
  }
  [[nodiscard]] const Event* first(const std::string& name) const {
    for (const Event& e : events) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }

  void onFive() override { add("onFive"); }
  void onSpinOver() override { add("onSpinOver"); }
  void onFreeSpinOver() override { add("onFreeSpinOver"); }
  void onAutoSpinOver() override { add("onAutoSpinOver"); }
  void onFireSpinOver() override { add("onFireSpinOver"); }
  void onGetDiamond(stage::Vec2 from, stage::Vec2 to) override {
    Event& e = add("onGetDiamond");
    e.from = from;
    e.to = to;
  }
  void onGetXP(stage::Vec2 from, stage::Vec2 to) override {
    Event& e = add("onGetXP");
    e.from = from;
    e.to = to;
  }
  void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) override {
    Event& e = add("onGetPuzzle");
    e.from = from;
    e.to = to;
  }
  void onBonus(std::vector<slotmath::SlotCell> cells) override {
    Event& e = add("onBonus");
    e.cells = std::move(cells);
    e.withCells = true;
  }
  void onBonus() override { add("onBonus"); }
  void onFreeSpin(int count) override { add("onFreeSpin").count = count; }
  void onGetChest() override { add("onGetChest"); }
  void onWin(int64_t amount, float delay) override {
    Event& e = add("onWin");
    e.amount = amount;
    e.delay = delay;
    e.withDelay = true;
  }
  void onWin(int64_t amount) override { add("onWin").amount = amount; }
  void onEachWin(int64_t amount) override { add("onEachWin").amount = amount; }
  void onUpdatMultiple(int count) override { add("onUpdatMultiple").count = count; }
  void onFireSpin() override { add("onFireSpin"); }
};

// Sets the machine's observer.
inline void observe(SlotMachineBase* machine, Recorder* recorder) { machine->observer = recorder; }

class MachineStage : public testsupport::SceneHarness {
 protected:
  void SetUp() override {
    stopDirector();
    useNullBackend();
    useBuiltContent();
    freshAccountOnOwnStore();
    skipInstallerScripts();
    give(1000000, 100);
    recordSounds();
    seed(7);
  }

  // A running scene with the machine of a namespace at the origin, observed by `recorder`.
  SlotMachineBase* show(const std::string& name) {
    SlotMachineBase* machine = createReelMachine(name);
    EXPECT_NE(machine, nullptr) << name;
    stage::Scene* scene = stage::Scene::create();
    scene->addChild(machine);
    stage::Director::shared().runWithScene(scene);
    step();
    observe(machine, &recorder);
    return machine;
  }

  // Marks the moment of the spin.
  void startClock() { recorder.origin = stage::Director::shared().getTotalTime(); }
  [[nodiscard]] double now() const { return recorder.now(); }

  static void step(int count = 1) { frames(count); }
  // Steps until `seconds` have passed since the spin.
  void runUntil(double seconds) {
    while (now() < seconds - 1e-6) step();
  }
  // The names of the sounds played so far.
  [[nodiscard]] std::vector<std::string> played() const { return sounds->played(); }

  stage::NullBackend& backend = backend_;
  std::unique_ptr<stage::KeyValueStore>& store = store_;
  stage::RecordingSoundBackend*& sounds = sound_;
  Recorder recorder;
};

// The timing tolerance. A step lands on a frame boundary, and a delay started by a callback counts
// the frame it was started in, so a chain of two timed steps may land up to two frames early.
constexpr double kSlack = 2.5 * kFrame;

#define EXPECT_AT(actual, expected) EXPECT_NEAR((actual), (expected), ::velmora::present::test::kSlack)

// The items of a reel show the window's column: getItem(3 - r) shows row r.
inline ::testing::AssertionResult itemsShowWindow(const SlotMachineBase& machine) {
  for (int c = 0; c < slotmath::kReels; ++c) {
    const SlotReel* reel = machine.reels[static_cast<std::size_t>(c)];
    for (int r = 0; r < slotmath::kRows; ++r) {
      const SlotItem* item = reel->getItem(static_cast<std::size_t>(3 - r));
      if (!item) return ::testing::AssertionFailure() << "reel " << c << " has no item " << 3 - r;
      if (item->symbol.id != machine.result.at(r, c)) {
        return ::testing::AssertionFailure() << "reel " << c << " row " << r << " shows " << item->symbol.id
                                             << ", the window holds " << machine.result.at(r, c);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace velmora::present::test
