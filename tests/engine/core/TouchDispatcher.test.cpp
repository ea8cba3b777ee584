/*
 * Checks who receives a touch and for how long. A handler is offered the start of a touch in
 * priority order, lowest number first, and its answer decides whether the later phases of that
 * touch reach it; a swallowing claimer also ends the offering. The first tests call the dispatcher
 * directly with probes that log what they get. The layer tests go through the director's input
 * queue or a scene, showing that registration follows membership of the running scene. Back-key
 * routing and the mapping from window to design coordinates complete the input path.
 */
#include "engine/core/TouchDispatcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

// A handler that claims touches when told to and logs what it receives.
class Probe : public TouchHandler {
 public:
  Probe(std::string name, bool claims, std::vector<std::string>* log) : name_(std::move(name)), claims_(claims), log_(log) {}
  bool onTouchBegan(Touch*) override {
    log_->push_back(name_ + ":began");
    // Runs after logging but before the answer is given, so a test can change the registrations
    // while the touch is still being offered.
    if (onBegan) onBegan();
    return claims_;
  }
  void onTouchMoved(Touch*) override { log_->push_back(name_ + ":moved"); }
  void onTouchEnded(Touch*) override { log_->push_back(name_ + ":ended"); }
  void onTouchCancelled(Touch*) override { log_->push_back(name_ + ":cancelled"); }
  std::function<void()> onBegan;

 private:
  std::string name_;
  bool claims_;
  std::vector<std::string>* log_;
};

class TouchTest : public testing::EngineTest {
 protected:
  // The shared dispatcher is also the one layers register with, so the layer tests can query it
  // through the same reference.
  TouchDispatcher& d = TouchDispatcher::shared();
  std::vector<std::string> log;
};

TEST_F(TouchTest, HandlersAreOfferedTouchesByPriorityThenRegistrationOrder) {
  Probe a("a", false, &log), b("b", false, &log), c("c", false, &log), m("menu", false, &log);
  d.addTargetedHandler(&a, 0, false);
  d.addTargetedHandler(&b, -129, false);
  d.addTargetedHandler(&c, 0, false);
  d.addTargetedHandler(&m, -128, false);
  // Nobody claims the touch, so the offer travels through the whole list: -129, -128, then the two
  // at 0 as registered.
  d.touchBegan(1, {10, 10});
  EXPECT_EQ(log, (std::vector<std::string>{"b:began", "menu:began", "a:began", "c:began"}));
}

TEST_F(TouchTest, ASwallowingClaimerKeepsTheTouchFromLaterHandlers) {
  Probe barrier("barrier", true, &log), menu("menu", true, &log), below("below", true, &log);
  // The last argument makes a handler swallow what it claims. The menu is registered before the
  // barrier, so priority, not registration, must put the barrier in front.
  d.addTargetedHandler(&menu, -128, true);
  d.addTargetedHandler(&barrier, -129, true);
  d.addTargetedHandler(&below, 0, true);
  d.touchBegan(1, {0, 0});
  d.touchMoved(1, {1, 1});
  d.touchEnded(1, {2, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"barrier:began", "barrier:moved", "barrier:ended"}));
}

TEST_F(TouchTest, ATouchClaimedByNonSwallowingHandlersGoesToEachClaimerOnly) {
  Probe first("first", true, &log), skip("skip", false, &log), last("last", true, &log);
  d.addTargetedHandler(&first, 1, false);
  d.addTargetedHandler(&skip, 2, false);
  d.addTargetedHandler(&last, 3, false);
  d.touchBegan(4, {0, 0});
  // The refusing handler drops out after the start, while the two claimers share the rest of the
  // touch.
  d.touchMoved(4, {5, 0});
  d.touchCancelled(4);
  EXPECT_EQ(log, (std::vector<std::string>{"first:began", "skip:began", "last:began", "first:moved", "last:moved",
                                            "first:cancelled", "last:cancelled"}));
}

TEST_F(TouchTest, AHandlerRemovedDuringDispatchReceivesNothingMore) {
  Probe a("a", true, &log), b("b", true, &log);
  // Removes b while the start is still on its way to it. Since a does not swallow, b would
  // otherwise have been offered the touch next.
  a.onBegan = [&] { d.removeHandler(&b); };
  d.addTargetedHandler(&a, 0, false);
  d.addTargetedHandler(&b, 1, false);
  d.touchBegan(1, {0, 0});
  d.touchEnded(1, {0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended"}));
}

TEST_F(TouchTest, TwoFingersAreRoutedIndependently) {
  Probe a("a", true, &log);
  d.addTargetedHandler(&a, 0, true);
  d.touchBegan(1, {0, 0});
  d.touchBegan(2, {0, 0});
  d.touchEnded(1, {0, 0});
  d.touchMoved(2, {3, 3});
  d.touchEnded(2, {0, 0});
  // Claims are kept per touch id, so ending touch 1 leaves touch 2 active, and a late move for
  // touch 1 finds no claimer.
  d.touchMoved(1, {3, 3});  // already ended: dropped
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:began", "a:ended", "a:moved", "a:ended"}));
}

TEST_F(TouchTest, TheBackKeyGoesToTheLatestHandler) {
  int first = 0, second = 0;
  int id1 = d.addBackKeyHandler([&] { ++first; });
  int id2 = d.addBackKeyHandler([&] { ++second; });
  EXPECT_TRUE(d.backKey());
  d.removeBackKeyHandler(id2);
  EXPECT_TRUE(d.backKey());
  d.removeBackKeyHandler(id1);
  // With no handler left the call reports false, so the caller can tell that the key went
  // unhandled.
  EXPECT_FALSE(d.backKey());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// A touch-enabled layer that logs.
class TouchLayer : public Layer {
 public:
  // The layer is enabled before it has a parent; touches start to arrive once it joins a running
  // scene.
  static TouchLayer* create(std::vector<std::string>* log, int priority) {
    auto* l = initAndAutorelease(new TouchLayer);
    l->log_ = log;
    l->setTouchPriority(priority);
    l->setTouchEnabled(true);
    return l;
  }
  bool onTouchBegan(Touch* t) override {
    // Logging x shows which coordinates arrive; the cast to int keeps decimals out of the expected
    // string.
    log_->push_back("layer:began@" + std::to_string(static_cast<int>(t->getLocation().x)));
    return true;
  }
  void onTouchEnded(Touch*) override {
    log_->push_back("layer:ended");
    removeFromParent();  // the layer may remove itself while it handles the touch
  }
  void keyBackClicked() override { log_->push_back("layer:back"); }

 private:
  std::vector<std::string>* log_ = nullptr;
};

TEST_F(TouchTest, ALayerReceivesTouchesOnlyWhileInTheRunningScene) {
  Scene* scene = Scene::create();
  Director::shared().runWithScene(scene);
  frames(1);
  TouchLayer* layer = TouchLayer::create(&log, 0);
  // The layer must survive a frame without a parent and its own removal later, as the test still
  // asks about it afterwards.
  layer->retain();
  layer->setKeypadEnabled(true);
  Director::shared().queueTouch(TouchPhase::Began, 1, {5, 5});
  frames(1);
  EXPECT_TRUE(log.empty());
  scene->addChild(layer);
  // These three events are handled in one frame in the order they were queued. The end of the
  // touch removes the layer, so by the time the back key is handled its handler is gone.
  Director::shared().queueTouch(TouchPhase::Began, 1, {480, 320});
  Director::shared().queueTouch(TouchPhase::Ended, 1, {480, 320});
  Director::shared().queueBackKey();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"layer:began@480", "layer:ended"}));  // gone before the back key
  EXPECT_FALSE(d.isRegistered(layer));
  layer->release();
}

TEST_F(TouchTest, ALayerRegistersEvenWhenItsOnEnterSkipsTheBase) {
  struct Forgetful : Layer {
    int began = 0;
    // Registration therefore cannot live in this hook, nor deregistration in onExit, or a subclass
    // that skips the base would miss touches or stay registered.
    void onEnter() override {}  // no call to the base
    void onExit() override {}
    bool onTouchBegan(Touch*) override { return ++began, true; }
  };
  Scene* scene = Scene::create();
  Director::shared().runWithScene(scene);
  frames(1);
  auto* layer = new Forgetful;
  layer->init();
  layer->setTouchEnabled(true);
  scene->addChild(layer);
  d.touchBegan(1, {1, 1});
  d.touchEnded(1, {1, 1});
  EXPECT_EQ(layer->began, 1);
  layer->removeFromParent();
  EXPECT_FALSE(d.isRegistered(layer));
  layer->release();
}

TEST_F(TouchTest, WindowPositionsMapThroughTheLetterboxIntoDesignSpace) {
  Director& dir = Director::shared();
  dir.setFrameSize({1136, 640});
  dir.setDesignResolutionSize({960, 640});
  // The scale is the smaller of 1136 / 960 and 640 / 640, so 1, and the spare width leaves bars of
  // (1136 - 960) / 2 = 88. Window y runs down and design y up, so the top edge maps to 640.
  Vec2 p = dir.convertToGL({88, 0});  // top-left corner of the centred area
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 640, 1e-3);
  dir.setFrameSize({960, 1280});  // portrait: bars above and below, scale 1
  // The bars are now (1280 - 640) / 2 = 320 high, so the middle of the window is the middle of the
  // design area.
  p = dir.convertToGL({480, 640});
  EXPECT_NEAR(p.x, 480, 1e-3);
  EXPECT_NEAR(p.y, 320, 1e-3);
  Rect v = dir.getViewport();
  EXPECT_EQ(v, Rect(0, 320, 960, 640));
}

}  // namespace
}  // namespace stage
