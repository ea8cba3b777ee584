/*
 * Drives timers and per-frame updates with fixed time steps and checks in which frame they fire.
 * The first tests use a bare scheduler, where a target is just an address that groups callbacks
 * and, with a key, identifies one of them. The later tests go through nodes and the director,
 * where being in the running scene decides whether a node's callbacks advance. Several tests
 * change the schedule from inside a callback, which the scheduler must tolerate in the middle of a
 * tick.
 */
#include "engine/core/Scheduler.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Steps a bare scheduler and records the frame numbers (1-based) at which a key fired.
struct Recorder {
  Scheduler s;
  int frame = 0;
  std::vector<int> fired;
  // The number goes up before the update, so callbacks see the current frame. It carries on over
  // several calls, which lets a test pause or reschedule in between.
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      s.update(kFrame);
    }
  }
};

TEST(Scheduler, AnIntervalTimerFiresAtTheFirstFrameReachingEachMultiple) {
  struct Case {
    float interval;
    std::vector<int> expected;
  };
  // At 60 frames a second 0.03 s is 1.8 frames, so firings fall due at 1.8, 3.6, 5.4, 7.2 and 9
  // and round up to 2, 4, 6, 8 and 9. Restarting from zero at each firing would drift to 10
  // instead of 9. Exact multiples, such as frame 6 for 0.1 s, must not slip a frame through float
  // rounding.
  for (const Case& c : std::vector<Case>{{0.1f, {6, 12, 18, 24, 30}}, {0.25f, {15, 30}}, {0.03f, {2, 4, 6, 8, 9, 11, 13, 15, 17, 18, 20, 22, 24, 26, 27, 29}}}) {
    Recorder r;
    int target = 0;
    r.s.schedule(&target, "t", [&](float) { r.fired.push_back(r.frame); }, c.interval);
    r.run(30);
    EXPECT_EQ(r.fired, c.expected) << "interval " << c.interval;
  }
}

TEST(Scheduler, RepeatCountAndDelayGiveTheFirstFiringAndTheTotal) {
  Recorder r;
  int target = 0;
  // First after 0.5 s, then every 0.1 s, three firings in all.
  r.s.schedule(&target, "t", [&](float) { r.fired.push_back(r.frame); }, 0.1f, 2, 0.5f);
  r.run(120);
  EXPECT_EQ(r.fired, (std::vector<int>{30, 36, 42}));
  EXPECT_FALSE(r.s.isScheduled(&target, "t"));
}

TEST(Scheduler, AOneShotFiresOnceAfterItsDelay) {
  Recorder r;
  int target = 0;
  // 3.8 s * 60 = frame 228; the run goes on to 300 to catch a second firing.
  r.s.scheduleOnce(&target, "once", [&](float) { r.fired.push_back(r.frame); }, 3.8f);
  r.run(300);
  EXPECT_EQ(r.fired, (std::vector<int>{228}));
}

TEST(Scheduler, ALongFrameFiresOncePerIntervalItSpans) {
  Scheduler s;
  int target = 0, count = 0;
  s.schedule(&target, "t", [&](float dt) {
    ++count;
    // A callback gets its interval as dt, not the 0.35 s length of the frame.
    EXPECT_FLOAT_EQ(dt, 0.1f);
  }, 0.1f);
  s.update(0.35f);
  EXPECT_EQ(count, 3);
  s.update(0.05f);  // 0.05 left over + 0.05 reaches the fourth
  EXPECT_EQ(count, 4);
}

TEST(Scheduler, UnschedulingInsideTheCallbackIsSafeAndImmediate) {
  Scheduler s;
  int a = 0, b = 0, countA = 0, countB = 0;
  s.schedule(&a, "a", [&](float) {
    ++countA;
    // The closure goes on using its captures after unscheduling itself, so it has to stay alive
    // until it returns.
    s.unschedule(&a, "a");
    s.unscheduleAllForTarget(&b);  // also stops another target already due in this tick
  }, 0);
  s.schedule(&b, "b", [&](float) { ++countB; }, 0);
  s.update(kFrame);
  s.update(kFrame);
  EXPECT_EQ(countA, 1);
  EXPECT_EQ(countB, 0);
  EXPECT_EQ(s.size(), 0u);
}

TEST(Scheduler, ATimerAddedDuringATickFirstCountsTimeOnTheNext) {
  Scheduler s;
  int t = 0;
  std::vector<int> log;
  int frame = 0;
  s.schedule(&t, "outer", [&](float) {
    // Limited to the first frame, since scheduling the same key again would replace the inner
    // timer and restart it.
    if (frame == 1) s.schedule(&t, "inner", [&](float) { log.push_back(frame); }, 0);
  }, 0);
  for (frame = 1; frame <= 3; ++frame) s.update(kFrame);
  EXPECT_EQ(log, (std::vector<int>{2, 3}));
}

TEST(Scheduler, UpdatesRunBeforeTimersInPriorityThenInsertionOrder) {
  Scheduler s;
  int a = 0, b = 0, c = 0, d = 0;
  std::vector<char> order;
  s.schedule(&d, "timer", [&](float) { order.push_back('t'); }, 0);
  s.scheduleUpdate(&a, 0, [&](float) { order.push_back('a'); });
  s.scheduleUpdate(&b, -1, [&](float) { order.push_back('b'); });
  s.scheduleUpdate(&c, 0, [&](float) { order.push_back('c'); });
  s.update(kFrame);
  EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'c', 't'}));
}

TEST(Scheduler, SchedulingAKeyAgainReplacesItAndStartsAfresh) {
  Recorder r;
  int target = 0;
  r.s.schedule(&target, "t", [&](float) { r.fired.push_back(r.frame); }, 0.5f);
  r.run(20);
  // The negative sign tells the new callback from the old. Its clock starts at frame 20, so 30
  // frames later it fires at 50; had the old clock carried on, it would fire at 30 and 60.
  r.s.schedule(&target, "t", [&](float) { r.fired.push_back(-r.frame); }, 0.5f);
  r.run(40);
  EXPECT_EQ(r.fired, (std::vector<int>{-50}));
  EXPECT_EQ(r.s.size(), 1u);
}

TEST(Scheduler, APausedTargetsClockStandsStill) {
  Recorder r;
  int target = 0;
  r.s.schedule(&target, "t", [&](float) { r.fired.push_back(r.frame); }, 0.1f);
  r.run(3);
  r.s.pauseTarget(&target);
  r.run(100);
  r.s.resumeTarget(&target);
  r.run(3);
  // Three of the six frames pass before the pause and three after it: 3 + 100 + 3 = 106.
  EXPECT_EQ(r.fired, (std::vector<int>{106}));
}

using testing::EngineTest;

TEST_F(EngineTest, ANodesCallbacksRunOnlyWhileItIsInTheRunningScene) {
  Scene* scene = Scene::create();
  Director::shared().runWithScene(scene);
  Node* node = Node::create();
  // Keeps the node alive while it has no parent, both before it is added and between removals.
  node->retain();
  int fired = 0;
  node->schedule([&](float) { ++fired; }, "tick", 0);
  frames(3);
  EXPECT_EQ(fired, 0);  // not in the tree yet
  scene->addChild(node);
  frames(3);
  EXPECT_EQ(fired, 3);
  node->removeFromParentAndCleanup(false);  // kept, paused
  frames(3);
  EXPECT_EQ(fired, 3);
  scene->addChild(node);
  frames(1);
  EXPECT_EQ(fired, 4);
  node->removeFromParent();  // cleanup drops the callback
  scene->addChild(node);
  frames(2);
  EXPECT_EQ(fired, 4);
  node->release();
}

TEST_F(EngineTest, AMemberCallbackCanBeScheduledAndUnscheduledByName) {
  struct Ticker : Layer {
    int ticks = 0;
    void _tick(float) {
      if (++ticks == 2) unschedule(&Ticker::_tick);
    }
  };
  auto* t = new Ticker;
  t->init();
  t->autorelease();
  Scene* scene = Scene::create();
  scene->addChild(t);
  Director::shared().runWithScene(scene);
  frames(1);
  t->schedule(&Ticker::_tick, 0.5f);
  EXPECT_TRUE(t->isScheduled(&Ticker::_tick));
  // Two seconds would allow four ticks; the callback stops itself at the second.
  frames(120);
  EXPECT_EQ(t->ticks, 2);
  EXPECT_FALSE(t->isScheduled(&Ticker::_tick));
}

TEST_F(EngineTest, ANodeMayRemoveItselfFromItsOwnCallback) {
  Scene* scene = Scene::create();
  Director::shared().runWithScene(scene);
  frames(1);
  int live = 0;
  struct Self : Node {
    int* live = nullptr;
    int ticks = 0;
    ~Self() override { --*live; }
    void update(float) override {
      ++ticks;
      removeFromParent();  // the last reference goes, yet the node lives to the end of the call
      // Reads a member after the removal, so the node must still exist here. A second update would
      // also fail this check.
      EXPECT_EQ(ticks, 1);
    }
  };
  auto* self = new Self;
  self->init();
  self->live = &live;
  ++live;
  scene->addChild(self);
  // Gives up the creator's reference, leaving the scene as the sole owner.
  self->release();
  self->scheduleUpdate();
  frames(3);
  EXPECT_EQ(live, 0);
}

TEST_F(EngineTest, AStoppedFrameLoopFreezesTimeUntilStartedAgain) {
  Scene* scene = Scene::create();
  Director::shared().runWithScene(scene);
  frames(1);
  int fired = 0;
  scene->schedule([&](float) { ++fired; }, "t", 0);
  Director::shared().stopAnimation();
  frames(10);
  EXPECT_EQ(fired, 0);
  Director::shared().startAnimation();
  frames(2);
  // Exactly two firings: the ten stopped frames are not made up for.
  EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace stage
