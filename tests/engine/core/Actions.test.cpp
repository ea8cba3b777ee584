/*
 * Checks the timing and the results of node actions by stepping the engine frame by frame, at 60
 * frames to the second, so that 0.5 s is 30 frames. The fixture provides a running scene with one
 * child node; a test starts actions on it, advances with frames() and compares the node's state,
 * the callbacks made or the number of running actions. Some tests look one frame before an end as
 * well as on it, to catch an action that finishes early or late. Tables hold functions that make
 * actions, because an action is autoreleased and serves a single run.
 */
#include "engine/core/Actions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Animation.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Scene.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

class ActionsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = Scene::create();
    Director::shared().runWithScene(scene);
    frames(1);  // the scene enters
    node = Node::create();
    scene->addChild(node);
  }
  // Steps frame by frame and records the 1-based frame numbers at which f() first becomes true.
  int frameWhen(const std::function<bool()>& f, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (f()) return i;
    }
    // No real frame number is -1, so a condition that never comes true fails the comparison.
    return -1;
  }
  Scene* scene = nullptr;
  Node* node = nullptr;
};

TEST_F(ActionsTest, ATimedActionEndsOnTheFrameItsDurationIsReached) {
  node->runAction(MoveTo::create(0.5f, {100, 0}));
  frames(15);
  EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
  // Frame 29, one before the end: the action must still be running.
  frames(14);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(1);  // frame 30 = 0.5 s
  EXPECT_EQ(node->getPosition(), Vec2(100, 0));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ASequenceRunsItsStepsBackToBackWithoutDrift) {
  std::vector<int> calls;
  int frame = 0;
  // The counter goes up before the actions of the same frame run, so a callback on the sixth frame
  // reads 6.
  node->schedule([&](float) { ++frame; }, "count", 0);
  // 7 steps of 0.1 s would each lose a frame if unused time were dropped.
  std::vector<FiniteTimeAction*> steps;
  for (int i = 0; i < 7; ++i) {
    steps.push_back(MoveBy::create(0.1f, {10, 0}));
    steps.push_back(CallFunc::create([&] { calls.push_back(frame); }));
  }
  node->runAction(Sequence::create(steps));
  frames(60);
  // 0.1 s is 6 frames, so the steps end at multiples of 6; a frame lost at each step would give 7,
  // 14, 21 and so on.
  EXPECT_EQ(calls, (std::vector<int>{6, 12, 18, 24, 30, 36, 42}));
  EXPECT_NEAR(node->getPositionX(), 70, 1e-3);
}

TEST_F(ActionsTest, DelaysAndCallbacksFireAtTheExpectedFrame) {
  bool called = false;
  node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { called = true; })));
  EXPECT_EQ(frameWhen([&] { return called; }), 60);
}

TEST_F(ActionsTest, ASpawnLastsAsLongAsItsLongestPart) {
  bool done = false;
  node->runAction(Sequence::create(
      Spawn::create(MoveTo::create(0.8f, {0, -100}), RotateBy::create(0.5f, 45)),
      CallFunc::create([&] { done = true; })));
  // 0.5 s: the rotation is complete while the 0.8 s move still holds the sequence back.
  frames(30);
  EXPECT_FLOAT_EQ(node->getRotation(), 45);
  EXPECT_FALSE(done);
  EXPECT_EQ(frameWhen([&] { return done; }), 18);  // 48 frames = 0.8 s in all
  EXPECT_NEAR(node->getPositionY(), -100, 1e-3);
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
  int count = 0;
  // One round is 0.25 s, or 15 frames: nothing at frame 14, the first call at 15 and the third at
  // 45.
  node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++count; })), 3));
  frames(14);
  EXPECT_EQ(count, 0);
  frames(1);
  EXPECT_EQ(count, 1);
  frames(30);
  EXPECT_EQ(count, 3);
  // One more second shows that no fourth round follows.
  frames(60);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesTheLeftoverIntoEachRound) {
  std::vector<int> calls;
  int frame = 0;
  node->schedule([&](float) { ++frame; }, "count", 0);
  // 1 s turn then 3 s still, forever: callbacks at exactly 4 s steps.
  node->runAction(RepeatForever::create(Sequence::create(
      OrbitCamera::create(1, 1, 0, 0, 360, 0, 0), DelayTime::create(3), CallFunc::create([&] { calls.push_back(frame); }))));
  // Three rounds of 240 frames, and one frame more so that a callback due at the very end is not
  // missed.
  frames(60 * 12 + 1);
  EXPECT_EQ(calls, (std::vector<int>{240, 480, 720}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, OrbitCameraNarrowsTheNodeByTheCosineOfTheTurn) {
  node->runAction(OrbitCamera::create(1, 1, 0, 0, 360, 0, 0));
  frames(15);  // a quarter turn
  // The cosine of 90 degrees is 0: the node is seen edge on.
  EXPECT_NEAR(node->getOrbitScaleX(), 0, 1e-3);
  frames(15);
  EXPECT_NEAR(node->getOrbitScaleX(), -1, 1e-3);  // seen from behind: mirrored
  frames(30);
  EXPECT_NEAR(node->getOrbitScaleX(), 1, 1e-3);
}

TEST_F(ActionsTest, MovesJumpsAndBeziersEndExactlyOnTheirTarget) {
  struct Case {
    const char* name;
    std::function<FiniteTimeAction*()> make;  // autoreleased: made when used
    Vec2 end;
  };
  // Every row starts at (10, 20). The "By" rows add to that, as in (10 + 5, 20 - 7) = (15, 13) or
  // 20 - 512 = -492, while the "To" rows end at the given point wherever they start.
  const Case cases[] = {
      {"MoveBy", [] { return MoveBy::create(0.3f, {5, -7}); }, {15, 13}},
      {"JumpTo", [] { return JumpTo::create(0.3f, {40, 0}, 40, 1); }, {40, 0}},
      {"JumpBy", [] { return JumpBy::create(0.5f, {0, -512}, 20, 2); }, {10, -492}},
      {"BezierTo", [] { return BezierTo::create(0.8f, {{0, 100}, {200, 100}, {300, 0}}); }, {300, 0}},
      {"BezierBy", [] { return BezierBy::create(0.8f, {{0, 100}, {200, 100}, {300, 0}}); }, {310, 20}},
  };
  for (const Case& c : cases) {
    node->setPosition(10, 20);
    node->runAction(c.make());
    // One second outlasts the longest row, 0.8 s, so each action is over before the next row moves
    // the node back.
    frames(60);
    EXPECT_NEAR(node->getPositionX(), c.end.x, 1e-3) << c.name;
    EXPECT_NEAR(node->getPositionY(), c.end.y, 1e-3) << c.name;
  }
}

TEST_F(ActionsTest, AJumpRisesToItsHeightHalfwayThroughAHop) {
  node->setPosition(0, 0);
  node->runAction(JumpBy::create(1.0f, {0, 0}, 40, 1));
  // Half of the single one-second hop, where the arc is highest.
  frames(30);
  EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
}

TEST_F(ActionsTest, ScaleRotateFadeAndTintReachTheirValues) {
  node->setScale(2);
  node->setRotation(350);
  node->runAction(Spawn::create({ScaleTo::create(0.2f, 1.1f, 0.5f), RotateTo::create(0.2f, 10), FadeTo::create(0.2f, 150),
                                 TintTo::create(0.2f, 90, 90, 90)}));
  frames(6);
  // Halfway from 2 to 1.1 after 6 of 12 frames.
  EXPECT_NEAR(node->getScaleX(), 1.55f, 1e-4);
  EXPECT_NEAR(node->getRotation(), 360, 1e-3);  // the short way round: forwards through 360
  frames(6);
  EXPECT_FLOAT_EQ(node->getScaleX(), 1.1f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
  // From 350 the short way to 10 is 20 degrees forwards, and the angle is left at 370 instead of
  // being brought back to 10.
  EXPECT_NEAR(node->getRotation(), 370, 1e-3);
  EXPECT_EQ(node->getOpacity(), 150);
  EXPECT_EQ(node->getColor(), (Color3B{90, 90, 90}));
  // ScaleBy multiplies what is there: 1.1 and 0.5 become 2.2 and 1.0.
  node->runAction(Sequence::create(ScaleBy::create(0.1f, 2), FadeOut::create(0.1f), FadeIn::create(0.1f)));
  frames(6);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2.2f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
  frames(6);
  EXPECT_EQ(node->getOpacity(), 0);
  frames(6);
  // FadeIn ends at full opacity, not at the 150 the node had before FadeOut.
  EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionsTest, ShowHideAndRemoveSelfActOnTheTarget) {
  node->setVisible(false);
  node->runAction(Sequence::create(Show::create(), DelayTime::create(0.1f), Hide::create(), DelayTime::create(0.1f),
                                   RemoveSelf::create()));
  // Show and the start of the first delay share this frame. Hide falls due at frame 6 and the
  // removal at frame 12; the checks at frames 7 and 13 come one frame later.
  frames(1);
  EXPECT_TRUE(node->isVisible());
  frames(6);
  EXPECT_FALSE(node->isVisible());
  // Hidden is not removed: the node is still a child until the last step.
  EXPECT_EQ(node->getParent(), scene);
  frames(6);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, StoppingActionsFromTheirOwnCallbackIsSafe) {
  int after = 0;
  node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                   CallFunc::create([&] { ++after; }), DelayTime::create(1)));
  // A second node shows that the other actions keep moving when one node stops its own in
  // mid-step: half of 60 units after 30 frames.
  Node* other = Node::create();
  scene->addChild(other);
  other->runAction(MoveBy::create(1, {60, 0}));
  frames(30);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_NEAR(other->getPositionX(), 30, 1e-3);
}

TEST_F(ActionsTest, AnActionStartedDuringTheActionStepFirstMovesOnTheNextFrame) {
  // The inner move covers 60 units in a second, one unit a frame. Had it already been stepped in
  // the frame that started it, the node would stand at 1 after the first frame.
  node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(1, {60, 0})); }));
  frames(1);
  EXPECT_FLOAT_EQ(node->getPositionX(), 0);
  frames(1);
  EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
  Node* loose = Node::create();
  // No parent holds the node yet, so this reference keeps it alive through the frames below; it is
  // released once the scene has taken the node as a child.
  loose->retain();
  loose->runAction(MoveBy::create(0.5f, {10, 0}));
  frames(10);
  EXPECT_FLOAT_EQ(loose->getPositionX(), 0);
  scene->addChild(loose);
  loose->release();
  // The ten frames outside the scene do not count: the full 0.5 s is still needed.
  frames(30);
  EXPECT_NEAR(loose->getPositionX(), 10, 1e-4);
}

TEST_F(ActionsTest, ActionsCanBeFoundAndStoppedByTag) {
  Action* a = MoveBy::create(1, {10, 0});
  a->setTag(7);
  node->runAction(a);
  EXPECT_EQ(node->getActionByTag(7), a);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  frames(5);
  EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionsTest, AnEasedActionFollowsItsCurveAndEndsOnTarget) {
  node->runAction(EaseSineOut::create(MoveTo::create(1, {100, 0})));
  frames(30);
  // At half time a sine-out curve has already reached about 0.707, so the node is near 70.7 and
  // not at 50.
  EXPECT_NEAR(node->getPositionX(), 100 * easing::sineOut(0.5f), 1e-3);
  frames(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionsTest, InstantStepsAllRunOnTheFirstFrame) {
  struct Case {
    const char* name;
    // The function takes the counter's address, so each row counts into a fresh n.
    std::function<Action*(int*)> make;
    int expected;
  };
  const Case cases[] = {
      {"sequence of calls", [](int* n) { return Sequence::create(act::call([n] { ++*n; }), act::call([n] { ++*n; })); }, 2},
      {"repeat of a call", [](int* n) { return Repeat::create(act::call([n] { ++*n; }), 3); }, 3},
      {"spawn of calls", [](int* n) { return Spawn::create(act::call([n] { ++*n; }), act::call([n] { *n += 10; })); }, 11},
  };
  for (const Case& c : cases) {
    int n = 0;
    node->runAction(c.make(&n));
    frames(1);
    EXPECT_EQ(n, c.expected) << c.name;
    // Two more frames catch an instant action that would run again instead of ending.
    frames(2);
    EXPECT_EQ(n, c.expected) << c.name << " ran again";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
  }
}

TEST_F(ActionsTest, ARepeatForeverOfAnInstantStepRunsOncePerFrame) {
  int n = 0;
  // A round takes no time, so looping until the frame's time is used up would never end; the
  // repeat is held to one round a frame.
  node->runAction(act::forever(act::seq(act::call([&] { ++n; }))));
  frames(5);
  EXPECT_EQ(n, 5);
}

TEST_F(ActionsTest, ABackEaseOvershootsItsTargetOnTheWay) {
  node->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
  float peak = 0;
  // The overshoot lies between start and end, so the position is sampled on each frame; the final
  // value alone would not show it.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    peak = std::max(peak, node->getPositionX());
  }
  EXPECT_GT(peak, 105);
  EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionsTest, RunningOneActionOnTwoNodesIsCaughtByTheGuard) {
  // This style starts the test program afresh for the dying statement instead of only forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Action* move = MoveBy::create(1, {10, 0});
  node->runAction(move);
  Node* other = Node::create();
  scene->addChild(other);
  // With NDEBUG the macro runs the statement in this process and expects no death. The checks
  // below then show that the second run was refused and the first one goes on.
  EXPECT_DEBUG_DEATH(other->runAction(move), "action run twice");
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-3);  // the first run is undisturbed
  EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

// A display frame for the animation test: just a name.
class NamedFrame : public DisplayFrame {
 public:
  explicit NamedFrame(int n) : id(n) {}
  int id;
};

class FrameNode : public Node {
 public:
  static FrameNode* create() { return initAndAutorelease(new FrameNode); }
  // Records each frame set, so the history shows order and repeats, not just the last frame. The
  // cast relies on the test passing nothing but NamedFrame objects.
  void setDisplayFrame(DisplayFrame* f) override {
    shown = f;
    history.push_back(static_cast<NamedFrame*>(f)->id);
  }
  DisplayFrame* getDisplayFrame() const override { return shown; }
  DisplayFrame* shown = nullptr;
  std::vector<int> history;
};

TEST_F(ActionsTest, AnimateShowsEachFrameForItsDelayAndLoops) {
  std::vector<DisplayFrame*> list;
  for (int i = 0; i < 3; ++i) {
    auto* f = new NamedFrame(i);
    // Hands the creating reference to the autorelease pool, so the plain pointers in the list own
    // nothing.
    f->autorelease();
    list.push_back(f);
  }
  // Three frames of 0.1 s shown twice make 0.6 s, or 36 display frames.
  Animation* anim = Animation::create(list, 0.1f, 2);
  FrameNode* fn = FrameNode::create();
  scene->addChild(fn);
  fn->runAction(Animate::create(anim));
  // The first picture appears at once and stays for 6 frames, so after 5 the history holds just
  // picture 0.
  frames(5);
  EXPECT_EQ(fn->history, (std::vector<int>{0}));
  frames(1);  // 0.1 s
  EXPECT_EQ(fn->history, (std::vector<int>{0, 1}));
  frames(30);  // 0.6 s: two loops done
  // The end adds no entry: the last picture stays and the first is not set again.
  EXPECT_EQ(fn->history, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(fn->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace stage
