/*
 * Shows a HostOverlay above a red game layer on an offscreen backend and judges it by two
 * measures: pixel colours and the layer's touch count. The fixture builds the scene, makes the
 * overlay the shared director's notification node and runs a first frame. Pixels come from the
 * last frame drawn, so a step or a tap has to come before each reading.
 */
#include "game/app/HostOverlay.hpp"

#include <gtest/gtest.h>

#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "tests/support/StageHarness.hpp"

namespace velmora::app {
namespace {

// A red game layer that counts the touches it gets.
class CountingLayer : public stage::LayerColor {
 public:
  static CountingLayer* create() {
    auto* l = new CountingLayer;
    l->init(stage::Color4B{200, 0, 0, 255}, 960, 640);
    l->setTouchEnabled(true);
    l->autorelease();
    return l;
  }
  bool onTouchBegan(stage::Touch*) override {
    ++touches;
    return true;
  }
  int touches = 0;
};

class HostOverlayTest : public velmora::testsupport::StageHarness {
 protected:
  void SetUp() override {
    offscreen_ = stage::OffscreenBackend::create(960, 640);
    ASSERT_TRUE(offscreen_);
    freshDirector();
    auto& d = stage::Director::shared();
    d.setBackend(offscreen_.get());
    auto* scene = stage::Scene::create();
    game_ = CountingLayer::create();
    scene->addChild(game_);
    d.runWithScene(scene);
    overlay_ = HostOverlay::create();
    d.setNotificationNode(overlay_);
    d.step(0);
  }
  // Detaches the overlay before the base class winds down. The backend is a member, so it still
  // exists while both steps run.
  void TearDown() override {
    stage::Director::shared().setNotificationNode(nullptr);
    StageHarness::TearDown();
  }
  // Down, a frame, up, a frame.
  static void tap(float x, float y) { StageHarness::tap({x, y}); }

  std::unique_ptr<stage::OffscreenBackend> offscreen_;
  CountingLayer* game_ = nullptr;
  HostOverlay* overlay_ = nullptr;
};

TEST_F(HostOverlayTest, DimsTheGameAndSwallowsTouchesUntilTheMessageIsClosed) {
  tap(10, 10);
  EXPECT_EQ(game_->touches, 1);

  overlay_->showMessage("Missing Coins added!", "Coins:500\nBoosters:0\nExp:100\n");
  stage::Director::shared().step(1.0f / 60);
  const stage::Color4B corner = offscreen_->pixelAt(5, 5);
  // Integer division makes 200 * 105 / 255 equal 82, so a red of 79 to 85 passes.
  EXPECT_NEAR(corner.r, 200 * 105 / 255, 3) << "the game should be dimmed";
  const stage::Color4B panel = offscreen_->pixelAt(480 - 250, 320);
  EXPECT_NEAR(panel.r, 238, 3);
  EXPECT_NEAR(panel.g, 236, 3);

  // The box uses up this tap and closes; the frames inside tap() redraw the scene, so the corner
  // is bright again below.
  tap(10, 10);
  EXPECT_EQ(game_->touches, 1) << "a touch reached the game through the message box";
  EXPECT_FALSE(overlay_->hasMessage());
  EXPECT_NEAR(offscreen_->pixelAt(5, 5).r, 200, 2);
  tap(10, 10);
  EXPECT_EQ(game_->touches, 2);
}

TEST_F(HostOverlayTest, OpensQueuedMessagesOneAfterAnother) {
  overlay_->showMessage("one", "first");
  overlay_->showMessage("two", "second");
  // The first tap closes "one" and leaves "two" open; the second closes that. Neither may reach
  // the game.
  tap(480, 320);
  EXPECT_TRUE(overlay_->hasMessage());
  tap(480, 320);
  EXPECT_FALSE(overlay_->hasMessage());
  EXPECT_EQ(game_->touches, 0);
}

TEST_F(HostOverlayTest, ShowsANoticeForItsTimeThenHidesIt) {
  overlay_->showNotice("Advertisement (pause)", 0.5);
  auto& d = stage::Director::shared();
  d.step(1.0f / 60);
  ASSERT_NE(overlay_->notice(), nullptr);
  EXPECT_TRUE(overlay_->notice()->isVisible());
  const stage::Color4B banner = offscreen_->pixelAt(480 - 150, 640 - 40);
  EXPECT_LT(banner.r, 120) << "the banner should darken the top of the screen";
  // Sixty more frames make a full second, well past the half second asked for.
  for (int i = 0; i < 60; ++i) d.step(1.0f / 60);
  EXPECT_FALSE(overlay_->notice()->isVisible());
  EXPECT_NEAR(offscreen_->pixelAt(480 - 150, 640 - 40).r, 200, 2);
  tap(480, 600);
  EXPECT_EQ(game_->touches, 1) << "a notice must not block touches";
}

}  // namespace
}  // namespace velmora::app
