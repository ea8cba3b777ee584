/*
 * Checks how a node places, orders, notifies and tints its subtree. Geometry tests read their
 * results through the coordinate conversions, which combine anchor, scale, rotation and position
 * along the parent chain. Lifecycle tests first get a scene running, then attach and detach
 * subtrees, because joining or leaving a running scene is what sets the notifications off.
 * Factory-made nodes start out owned by the autorelease pool, which drains during a frame, so a
 * node that must outlast a frame needs a parent or an explicit retain.
 */
#include "engine/core/Node.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Touch.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

using testing::EngineTest;

// The tolerance absorbs float rounding: a quarter turn, for instance, does not give a cosine of
// exactly zero.
void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

// Logs its lifecycle notifications as "name:event".
class LoggingNode : public Node {
 public:
  // The log is borrowed, so the vector must exist for as long as a notification can still reach
  // the node.
  static LoggingNode* create(std::string name, std::vector<std::string>* log) {
    auto* n = initAndAutorelease(new LoggingNode);
    n->name_ = std::move(name);
    n->log_ = log;
    return n;
  }
  // These overrides skip the base versions, yet grandchildren are still notified in the tests
  // below, so the walk down the tree must not depend on a node's own hook.
  void onEnter() override { log_->push_back(name_ + ":enter"); }
  void onEnterTransitionDidFinish() override { log_->push_back(name_ + ":ready"); }
  void onExitTransitionDidStart() override { log_->push_back(name_ + ":leaving"); }
  void onExit() override { log_->push_back(name_ + ":exit"); }

 private:
  std::string name_;
  std::vector<std::string>* log_ = nullptr;
};

TEST_F(EngineTest, TheTransformAppliesAnchorScaleRotationAndPosition) {
  Node* n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 100);
  // The anchor sits at the position.
  expectNear(n->convertToWorldSpace({50, 25}), {200, 100});
  n->setScale(2, 3);
  // Offsets from the anchor point (50, 25) are scaled before the position is added: 200 - 50 * 2 =
  // 100 and 100 - 25 * 3 = 25.
  expectNear(n->convertToWorldSpace({0, 0}), {100, 25});
  n->setScale(1);
  n->setRotation(90);  // clockwise: the right edge points down
  expectNear(n->convertToWorldSpace({100, 25}), {200, 50});
  // The box is axis-aligned around the turned content, so the 100 x 50 node reports 50 x 100.
  Rect box = n->getBoundingBox();
  EXPECT_NEAR(box.size.width, 50, 1e-3);
  EXPECT_NEAR(box.size.height, 100, 1e-3);
  expectNear(n->convertToNodeSpace({200, 50}), {100, 25});
}

TEST_F(EngineTest, NestedNodesConvertBetweenWorldAndNodeSpace) {
  Node* parent = Node::create();
  parent->setContentSize({200, 200});
  parent->setAnchorPoint({0, 0});
  parent->setPosition(100, 100);
  parent->setScale(0.5f);
  Node* child = Node::create();
  child->setContentSize({40, 40});
  child->setPosition(100, 100);  // in the parent: its middle
  parent->addChild(child);
  // The AR variant measures from the anchor, so {0, 0} is the child's position carried through the
  // parent: 100 + 0.5 * 100 = 150.
  expectNear(child->convertToWorldSpaceAR({0, 0}), {150, 150});
  expectNear(child->convertToNodeSpace({150, 150}), {20, 20});
  Touch touch(0, {150, 150});
  expectNear(child->convertTouchToNodeSpace(&touch), {20, 20});
  // World distances double inside the half-scaled parent. 145 lies 5 before the anchor, giving 20
  // - 10 = 10, which is inside; 165 lies 15 after it, giving 20 + 30 = 50, beyond the 40 wide
  // content.
  EXPECT_TRUE(Rect(0, 0, 40, 40).containsPoint(child->convertToNodeSpace({145, 145})));
  EXPECT_FALSE(Rect(0, 0, 40, 40).containsPoint(child->convertToNodeSpace({165, 150})));
}

TEST_F(EngineTest, ALayerIsPlacedByItsCornerButScalesAboutItsAnchor) {
  Layer* layer = Layer::create();
  layer->setContentSize({100, 100});
  layer->setAnchorPoint({0, 0});
  layer->setPosition(10, 10);
  expectNear(layer->convertToWorldSpace({0, 0}), {10, 10});
  // Changing a layer's anchor moves only the pivot, not the corner. At scale 0 the content
  // collapses onto that pivot, 10 + 50 = 60; a plain node would collapse onto its position, 10.
  layer->setAnchorPoint({0.5f, 0.5f});
  layer->setScale(0);  // a dialog popping in from its middle
  expectNear(layer->convertToWorldSpace({0, 0}), {60, 60});
}

TEST_F(EngineTest, ChildrenAreOrderedByZThenByInsertion) {
  Node* p = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  p->addChild(a, 1);
  p->addChild(b, -1);
  p->addChild(c, 1, 42);
  p->addChild(d, 0);
  EXPECT_EQ(p->getChildren(), (std::vector<Node*>{b, d, a, c}));
  EXPECT_EQ(p->getChildByTag(42), c);
  // Passing the z the child already has is not a no-op: a is taken out and put back behind c.
  p->reorderChild(a, 1);  // goes on top of its z group again
  EXPECT_EQ(p->getChildren(), (std::vector<Node*>{b, d, c, a}));
  p->removeChildByTag(42);
  EXPECT_EQ(p->getChildByTag(42), nullptr);
  EXPECT_EQ(p->getChildrenCount(), 3u);
}

TEST_F(EngineTest, EnterRunsParentFirstAndExitRunsChildrenFirst) {
  std::vector<std::string> log;
  Scene* scene = Scene::create();
  Director::shared().runWithScene(scene);
  frames(1);
  LoggingNode* parent = LoggingNode::create("p", &log);
  parent->addChild(LoggingNode::create("c1", &log));
  parent->getChildren()[0]->addChild(LoggingNode::create("g", &log));
  parent->addChild(LoggingNode::create("c2", &log));
  scene->addChild(parent);
  // Ready notifications form a second pass that starts only after the whole subtree has entered.
  // Removal mirrors this: the leaving pass finishes before the first exit.
  EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "c1:enter", "g:enter", "c2:enter", "p:ready", "c1:ready",
                                            "g:ready", "c2:ready"}));
  log.clear();
  parent->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"g:leaving", "c1:leaving", "c2:leaving", "p:leaving", "g:exit", "c1:exit",
                                            "c2:exit", "p:exit"}));
}

TEST_F(EngineTest, ChildrenRemovedOrAddedDuringExitDoNotDisturbTheTraversal) {
  std::vector<std::string> log;
  struct Remover : Node {
    Node* victim = nullptr;
    // Changes the parent's child list twice while the parent is walking it: a later sibling
    // disappears and a new child is appended. An iterator held over the live list would be
    // invalidated here.
    void onExit() override {
      if (victim && victim->getParent()) victim->removeFromParent();
      getParent()->addChild(Node::create());
    }
  };
  Scene* scene = Scene::create();
  Director::shared().runWithScene(scene);
  frames(1);
  Node* holder = Node::create();
  auto* remover = new Remover;
  remover->init();
  remover->autorelease();
  LoggingNode* victim = LoggingNode::create("v", &log);
  remover->victim = victim;
  holder->addChild(remover);
  holder->addChild(victim);
  scene->addChild(holder);
  holder->removeFromParent();
  EXPECT_FALSE(victim->isRunning());
  EXPECT_FALSE(remover->isRunning());
  // Lets the pool drain, so the detached nodes are destroyed within the test.
  frames(1);
}

TEST_F(EngineTest, OpacityAndColourCascadeToChildrenUnlessTurnedOff) {
  Node* p = Node::create();
  Node* c = Node::create();
  p->addChild(c);
  p->setOpacity(128);
  p->setColor({255, 0, 128});
  c->setOpacity(128);
  // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64. With the cascade off, the
  // child shows its own 128 again.
  EXPECT_EQ(c->getDisplayedOpacity(), 64);
  EXPECT_EQ(c->getDisplayedColor(), (Color3B{255, 0, 128}));
  p->setCascadeOpacityEnabled(false);
  EXPECT_EQ(c->getDisplayedOpacity(), 128);
  LayerColor* dim = LayerColor::create({0, 0, 0, 150});
  Node* panel = Node::create();
  dim->addChild(panel);
  EXPECT_EQ(panel->getDisplayedOpacity(), 255);  // a colour layer's alpha is its own
}

TEST_F(EngineTest, VisibilityOfAnAncestorHidesTheSubtree) {
  Node* p = Node::create();
  Node* c = Node::create();
  p->addChild(c);
  EXPECT_TRUE(c->isVisibleInTree());
  p->setVisible(false);
  EXPECT_FALSE(c->isVisibleInTree());
}

TEST_F(EngineTest, AUserObjectIsRetainedWhileSet) {
  Node* n = Node::create();
  // Without this the drain in the frame below would destroy the node, which has no parent to hold
  // it.
  n->retain();
  Node* obj = Node::create();
  n->setUserObject(obj);
  EXPECT_EQ(obj->referenceCount(), 2u);  // the pool's and the node's
  frames(1);
  EXPECT_EQ(obj->referenceCount(), 1u);
  EXPECT_EQ(n->getUserObject(), obj);
  n->release();  // the node goes and releases the object with it (checked by the leak checker)
}

}  // namespace
}  // namespace stage
