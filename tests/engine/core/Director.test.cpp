/*
 * Steps a Director one frame at a time and checks scene lifecycle order, touch delivery, drawn
 * vertices and the order of work within a frame. Scene changes are requests until frames() runs,
 * so the tests ask, step, then compare. LogScene and its child write their events into the
 * fixture's log, and take() returns what was gathered since the previous take and empties it.
 * Frame counts stand for time: a step is 1/60 s, so 60 of them make one second.
 */
#include "engine/core/Director.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/MainQueue.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TouchDispatcher.hpp"
#include "engine/core/Transition.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

using testing::EngineTest;

// A scene with one child that logs the lifecycle as "scene:event" / "scene.child:event".
class LogScene : public Scene {
 public:
  // The scene is autoreleased and the pool drains at the end of a frame, so hand it to the
  // director before stepping. The log is borrowed and has to outlive the callbacks that write to
  // it.
  static LogScene* create(std::string name, std::vector<std::string>* log) {
    auto* s = initAndAutorelease(new LogScene);
    s->name_ = std::move(name);
    s->log_ = log;
    auto* child = initAndAutorelease(new LogChild);
    child->name = s->name_ + ".child";
    child->log = log;
    s->addChild(child);
    return s;
  }
  // The base onEnter is not called here, yet the tests expect the child's enter too, so reaching
  // the children does not depend on this override.
  void onEnter() override { log_->push_back(name_ + ":enter"); }
  void onEnterTransitionDidFinish() override { log_->push_back(name_ + ":ready"); }
  void onExitTransitionDidStart() override { log_->push_back(name_ + ":leaving"); }
  void onExit() override { log_->push_back(name_ + ":exit"); }
  void cleanup() override {
    log_->push_back(name_ + ":cleanup");
    Scene::cleanup();
  }

 private:
  struct LogChild : Node {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void onEnter() override { log->push_back(name + ":enter"); }
    void onExit() override { log->push_back(name + ":exit"); }
  };
  std::string name_;
  std::vector<std::string>* log_ = nullptr;
};

class DirectorTest : public EngineTest {
 protected:
  std::vector<std::string> log;
  // Bound while the fixture is constructed, before SetUp() calls freshDirector(), so it relies on
  // shared() still naming the same object afterwards.
  Director& d = Director::shared();
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
};

TEST_F(DirectorTest, RunPushPopAndReplaceEnterAndExitInOrder) {
  LogScene* a = LogScene::create("A", &log);
  d.runWithScene(a);
  EXPECT_TRUE(take().empty());  // takes effect in the next frame
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"A:enter", "A.child:enter", "A:ready"}));
  EXPECT_EQ(d.getRunningScene(), a);

  d.pushScene(LogScene::create("B", &log));
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"A:leaving", "A.child:exit", "A:exit", "B:enter", "B.child:enter",
                                             "B:ready"}));  // A is kept: no cleanup
  EXPECT_EQ(d.getSceneCount(), 2u);

  d.popScene();
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"B:leaving", "B.child:exit", "B:exit", "B:cleanup", "A:enter",
                                             "A.child:enter", "A:ready"}));

  // Replacing swaps the top entry, so A now gets the cleanup that the push spared it, and the
  // count stays at 1.
  d.replaceScene(LogScene::create("C", &log));
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"A:leaving", "A.child:exit", "A:exit", "A:cleanup", "C:enter",
                                             "C.child:enter", "C:ready"}));
  EXPECT_EQ(d.getSceneCount(), 1u);

  d.popScene();  // the last scene: the game ends
  frames(1);
  EXPECT_TRUE(d.isEnded());
  EXPECT_EQ(take(), (std::vector<std::string>{"C:leaving", "C.child:exit", "C:exit", "C:cleanup"}));
  EXPECT_EQ(d.getRunningScene(), nullptr);
}

TEST_F(DirectorTest, AFadeReplacementKeepsTheOldSceneUntilItEnds) {
  d.runWithScene(LogScene::create("A", &log));
  frames(1);
  take();
  LogScene* b = LogScene::create("B", &log);
  // The transition wraps B and becomes the running scene itself. In its first frame A is told it
  // is leaving and B enters, but A's exit and cleanup and B's ready wait for the end of the fade.
  d.replaceScene(TransitionFade::create(1.0f, b, {255, 255, 255}));
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"A:leaving", "B:enter", "B.child:enter"}));
  EXPECT_TRUE(d.getRunningScene()->isTransition());
  // The frame above started the fade at time 0, so 59 steps reach 59/60 s and nothing may be
  // logged yet; the 60th completes the second.
  frames(59);
  EXPECT_TRUE(take().empty());
  frames(1);  // 1 s after the transition started
  EXPECT_EQ(take(), (std::vector<std::string>{"A.child:exit", "A:exit", "A:cleanup", "B:ready"}));
  EXPECT_EQ(d.getRunningScene(), b);
  EXPECT_EQ(d.getSceneCount(), 1u);
}

TEST_F(DirectorTest, AFadePushKeepsTheSceneBelowForThePop) {
  LogScene* a = LogScene::create("A", &log);
  d.runWithScene(a);
  frames(1);
  // A fade of 0.5 s takes 30 steps after the starting frame, so 32 frames leave it finished with
  // one to spare. The two scenes counted are then A and B, without the transition.
  d.pushScene(TransitionFade::create(0.5f, LogScene::create("B", &log), {255, 255, 255}));
  frames(32);
  EXPECT_EQ(d.getSceneCount(), 2u);
  take();
  d.popScene();
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"B:leaving", "B.child:exit", "B:exit", "B:cleanup", "A:enter",
                                             "A.child:enter", "A:ready"}));
  EXPECT_EQ(d.getRunningScene(), a);
}

TEST_F(DirectorTest, NoTouchReachesEitherSceneWhileAFadeRuns) {
  struct Counter : Layer {
    int* count = nullptr;
    bool onTouchBegan(Touch*) override { return ++*count, true; }
  };
  int count = 0;
  auto makeScene = [&] {
    Scene* s = Scene::create();
    auto* l = new Counter;
    l->init();
    l->autorelease();
    l->count = &count;
    l->setTouchEnabled(true);
    s->addChild(l);
    return s;
  };
  d.runWithScene(makeScene());
  frames(1);
  d.replaceScene(TransitionFade::create(0.5f, makeScene()));
  // One frame starts the fade and one advances it, so the touches below arrive well before its 30
  // steps are over.
  frames(2);
  d.queueTouch(TouchPhase::Began, 1, {10, 10});
  d.queueTouch(TouchPhase::Ended, 1, {10, 10});
  frames(1);
  EXPECT_EQ(count, 0);
  // With the 3 frames already run this makes 33, past the 31 the fade needs, so the new scene
  // takes touches.
  frames(30);
  d.queueTouch(TouchPhase::Began, 1, {10, 10});
  d.queueTouch(TouchPhase::Ended, 1, {10, 10});
  frames(1);
  EXPECT_EQ(count, 1);  // the new scene only
}

TEST_F(DirectorTest, TheFadeDrawsTheOldSceneThenTheColourThenTheNewScene) {
  NullBackend backend;
  d.setBackend(&backend);
  Scene* a = Scene::create();
  a->addChild(LayerColor::create({255, 0, 0, 255}));
  d.runWithScene(a);
  frames(1);
  Scene* b = Scene::create();
  b->addChild(LayerColor::create({0, 0, 255, 255}));
  d.replaceScene(TransitionFade::create(1.0f, b, {255, 255, 255}));
  // Both fills are untextured with one blend: they go out as one batch of two quads.
  frames(16);  // a quarter: red under a half-opaque white
  ASSERT_EQ(backend.calls().size(), 1u);
  // Vertices 0 to 3 are the scene's quad and 4 to 7 the colour laid over it. After the starting
  // frame, 15 steps give 0.25 s, halfway through the half second in which the white comes in: 255
  // * 0.5 = 127.5, rounded to 128.
  ASSERT_EQ(backend.calls()[0].vertices.size(), 8u);
  EXPECT_EQ(backend.calls()[0].vertices[0].color, (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(backend.calls()[0].vertices[4].color, (Color4B{255, 255, 255, 128}));
  frames(30);  // three quarters: blue under the fading white
  ASSERT_EQ(backend.calls()[0].vertices.size(), 8u);
  EXPECT_EQ(backend.calls()[0].vertices[0].color, (Color4B{0, 0, 255, 255}));
  // At 0.75 s the white is halfway out again; the tolerance of 1 allows 127 as well as 128.
  EXPECT_NEAR(backend.calls()[0].vertices[4].color.a, 128, 1);
  frames(30);
  ASSERT_EQ(backend.calls()[0].vertices.size(), 4u);
  EXPECT_EQ(backend.calls()[0].vertices[0].color, (Color4B{0, 0, 255, 255}));
}

TEST_F(DirectorTest, AFrameRunsInputSchedulerActionsQueueAndPoolInThatOrder) {
  std::vector<std::string> order;
  struct Probe : Layer {
    std::vector<std::string>* order = nullptr;
    bool onTouchBegan(Touch*) override {
      order->push_back("input");
      return false;
    }
    ~Probe() override { order->push_back("pool"); }
  };
  Scene* scene = Scene::create();
  d.runWithScene(scene);
  frames(1);
  auto* probe = new Probe;
  probe->init();
  probe->order = &order;
  probe->setTouchEnabled(true);
  scene->addChild(probe);
  probe->release();  // only the scene holds it now
  probe->scheduleOnce([&](float) { order.push_back("scheduler"); }, "s", 0);
  probe->runAction(CallFunc::create([&] {
    order.push_back("actions");
    // Posted during the actions step and still expected in the same frame, which holds because the
    // queue is drained after the actions.
    MainQueue::shared().post([&] { order.push_back("queue"); });
    probe->removeFromParent();   // dies...
    probe->retain();
    probe->autorelease();        // ...when the pool drains
  }));
  d.queueTouch(TouchPhase::Began, 1, {1, 1});
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "scheduler", "actions", "queue", "pool"}));
}

TEST_F(DirectorTest, ShowAllLetterboxesTheDesignAreaAndClipsToIt) {
  NullBackend backend;
  d.setBackend(&backend);
  d.setFrameSize({1136, 640});
  // The scale is the smaller of 1136 / 960 and 640 / 640, which is 1. The spare width of 1136 -
  // 960 = 176 is split into two bars of 88, so the design origin lands at x = 88.
  d.setDesignResolutionSize({960, 640});
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({0, 255, 0, 255}, 10, 10));
  d.runWithScene(scene);
  frames(1);
  EXPECT_EQ(backend.frameSize(), Size(1136, 640));
  ASSERT_EQ(backend.calls().size(), 1u);
  ASSERT_TRUE(backend.calls()[0].scissor.has_value());
  EXPECT_EQ(*backend.calls()[0].scissor, Rect(88, 0, 960, 640));
  EXPECT_EQ(backend.calls()[0].vertices[0].position, Vec2(88, 0));
  d.setFrameSize({1920, 1280});  // scale 2, exact fit of the aspect: no bars
  frames(1);
  EXPECT_FALSE(backend.calls()[0].scissor.has_value());
  EXPECT_EQ(backend.calls()[0].vertices[2].position, Vec2(20, 20));
}

TEST_F(DirectorTest, EndStopsTheFrameLoopAndReleasesEveryScene) {
  d.runWithScene(LogScene::create("A", &log));
  d.pushScene(LogScene::create("B", &log));
  frames(1);
  d.end();
  frames(1);
  EXPECT_TRUE(d.isEnded());
  EXPECT_EQ(d.getSceneCount(), 0u);
  // The total must stand still over the next three steps, which shows that an ended director
  // counts no more frames.
  std::uint64_t before = d.getTotalFrames();
  frames(3);
  EXPECT_EQ(d.getTotalFrames(), before);
}

}  // namespace
}  // namespace stage
