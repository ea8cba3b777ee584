/*
 * Pins down reference counting: who owns an object after construction, autorelease, retain,
 * parenting and wrapping in a smart pointer. The helper classes raise an outside counter when
 * built and lower it when destroyed, so a test can see a deletion without touching the dead
 * object. A new object starts with one reference; autorelease hands that one to the pool, and a
 * drain gives it up.
 */
#include "engine/core/Ref.hpp"

#include <gtest/gtest.h>

#include "engine/core/Node.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

using testing::EngineTest;

// Counts live instances so a test sees exactly when an object dies.
class Counted : public Ref {
 public:
  explicit Counted(int* live) : live_(live) { ++*live_; }
  ~Counted() override { --*live_; }

 private:
  // Points outside the object, so the count can still be read after the object is gone.
  int* live_;
};

class TrackedNode : public Node {
 public:
  static TrackedNode* create(int* live) {
    auto* n = new TrackedNode(live);
    n->init();
    n->autorelease();
    return n;
  }
  ~TrackedNode() override { --*live_; }

 private:
  explicit TrackedNode(int* live) : live_(live) { ++*live_; }
  int* live_;
};

TEST_F(EngineTest, AnAutoreleasedObjectLivesUntilThePoolDrains) {
  int live = 0;
  auto* obj = new Counted(&live);
  obj->autorelease();
  EXPECT_EQ(live, 1);
  EXPECT_TRUE(ReleasePool::shared().contains(obj));
  ReleasePool::shared().drain();
  EXPECT_EQ(live, 0);
}

TEST_F(EngineTest, ARetainedObjectSurvivesTheDrainAndDiesOnTheLastRelease) {
  int live = 0;
  auto* obj = new Counted(&live);
  obj->autorelease();
  // The count goes to 2, the drain takes the pool's share, and the final release brings it from 1
  // to 0.
  obj->retain();
  ReleasePool::shared().drain();
  EXPECT_EQ(live, 1);
  EXPECT_EQ(obj->referenceCount(), 1u);
  obj->release();
  EXPECT_EQ(live, 0);
}

TEST_F(EngineTest, AParentKeepsItsChildrenAliveAndReleasesThemWhenRemoved) {
  int live = 0;
  Node* parent = TrackedNode::create(&live);
  parent->retain();
  Node* child = TrackedNode::create(&live);
  parent->addChild(child);
  frames(1);  // the pool drains inside the frame
  EXPECT_EQ(live, 2);
  // After the drain the parent holds the sole reference to the child, so removal destroys it at
  // once.
  parent->removeChild(child);
  EXPECT_EQ(live, 1);
  parent->addChild(TrackedNode::create(&live));
  frames(1);
  parent->release();  // the whole subtree goes
  EXPECT_EQ(live, 0);
}

TEST_F(EngineTest, ObjectsAutoreleasedWhileThePoolDrainsWaitForTheNextDrain) {
  int live = 0;
  struct Chain : Ref {
    Chain(int* l, Ref* n) : live(l), next(n) { ++*live; }
    ~Chain() override {
      --*live;
      // Passes on the creator's reference to the next link from inside the running drain. That
      // link must land in a later batch, which is why both drains report 1.
      if (next) next->autorelease();
    }
    int* live;
    Ref* next;
  };
  auto* second = new Chain(&live, nullptr);
  (new Chain(&live, second))->autorelease();
  EXPECT_EQ(ReleasePool::shared().drain(), 1u);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(ReleasePool::shared().drain(), 1u);
  EXPECT_EQ(live, 0);
}

TEST(RefPtr, HoldsOneReferenceForItsLifetime) {
  int live = 0;
  auto* obj = new Counted(&live);
  {
    RefPtr<Counted> a(obj);
    RefPtr<Counted> b = a;
    EXPECT_EQ(obj->referenceCount(), 3u);
    // Leaves 2 references, held by a and b; the end of the scope drops both.
    obj->release();  // the creator's reference
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace stage
