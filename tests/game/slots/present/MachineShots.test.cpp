// Screenshots of every machine through the off-screen backend: one mid-scroll (or mid-drop) and one
// of the win display, pressed through the demonstration's spin button. The pictures go to
// <build>/shots/reels/ for a person to look at.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Director.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "tests/game/slots/present/PresentTestSupport.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::present::test {
namespace {

class MachineShots : public MachineStage {
 protected:
  void SetUp() override {
    MachineStage::SetUp();
    offscreen = stage::OffscreenBackend::create(960, 640);
    ASSERT_NE(offscreen, nullptr);
    stage::Director::shared().setFrameSize({960, 640});
    stage::Director::shared().setDesignResolutionSize({960, 640});
    // Frames are stepped without drawing; a shot draws the scene once.
    stage::Director::shared().setBackend(nullptr);
    folder = shotsFolder("reels") + "/";
    // slots3 and slots4 come in downloadable packs: extract them as the downloader does and put
    // their folders on the search path.
    ASSERT_TRUE(usePacks({"ass-wm-3", "ass-wm-4"}));
  }
  void TearDown() override {
    MachineStage::TearDown();
    offscreen.reset();
  }
  // Draws and saves the last frame; it must look drawn (not blank, not one flat colour).
  stage::Image shot(const std::string& name) { return shoot(*offscreen, folder + name, nullptr); }

  std::unique_ptr<stage::OffscreenBackend> offscreen;
  std::string folder;
};

// Run for every machine of the registry.
class ShotsOf : public MachineShots, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryMachine, ShotsOf, testing::ValuesIn(testsupport::everyMachine()), testsupport::machineName);

TEST_P(ShotsOf, SpinsFromItsButtonAndShowsItsWin) {
  const std::string& name = GetParam();
  stage::Scene* scene = MachineDemo::scene(name, 2);
  ASSERT_NE(scene, nullptr);
  stage::Director::shared().runWithScene(scene);
  step();
  auto* demo = dynamic_cast<MachineDemo*>(scene->getChildren().front()->getChildren().front());
  ASSERT_NE(demo, nullptr);
  SlotMachineBase* machine = demo->machine();
  const bool falling = machine->presentation().style == Style::FallingSymbol;
  int evaluation = 0;
  machine->setEvaluationHook([&evaluation, falling](slotmath::SpinResult& r) {
    // Two winning lines on the first evaluation; a cascade ends after it.
    r.totalWin = 0;
    for (auto& o : r.outcomes) o.won = false;
    if (evaluation++ > 0 && falling) return;
    for (std::size_t k : {0u, 1u}) {
      r.outcomes[k].won = true;
      r.outcomes[k].win = 10;
      r.outcomes[k].looks.lit = {1, 1, 1, 1, 0};
      r.totalWin += 10;
    }
  });
  const int64_t chips = account().getChips();
  const stage::Vec2 button = demo->spinButtonPosition();
  stage::Director::shared().queueTouch(stage::TouchPhase::Began, 1, button);
  stage::Director::shared().queueTouch(stage::TouchPhase::Ended, 1, button);
  step();
  startClock();
  EXPECT_EQ(account().getChips(), chips - 100) << "the spin button did not spin";
  runUntil(falling ? 0.55 : 1.2);
  const stage::Image spinning = shot(name + "-spin.png");
  runUntil(falling ? 1.7 + 0.3 : 3.8 + 0.4);
  const stage::Image win = shot(name + "-win.png");
  // The reels have stopped and the win display is up: the two pictures differ.
  EXPECT_GT(testsupport::differingShare(spinning, win), 0.02);
  runUntil(falling ? 1.7 + 0.7 : 3.8 + 0.5);
  if (falling) shot(name + "-burst.png");
  stage::Director::shared().reset();
}

}  // namespace
}  // namespace velmora::present::test
