/*
 * Runs whole frames against a recording backend and inspects the draw calls that come out: their
 * order, batching, vertices, blend and scissor. The fixture installs the backend and starts a
 * scene; a test adds nodes to it, steps a frame and reads the recorded calls. Consecutive quads
 * share a call while texture, blend and scissor stay the same, so both call counts and vertex
 * positions within a call carry meaning. The table tests use the same scene but feed queued
 * touches and wheel events, which are delivered when the next frame runs.
 */
#include "engine/core/Renderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ClippingRectangleNode.hpp"
#include "engine/core/DrawNode.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/ParallaxNode.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TableView.hpp"
#include "engine/core/Texture.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

// A node drawing its content rectangle with a texture: what a sprite does.
class TexturedQuad : public Node {
 public:
  // The content size is taken from the texture, so the drawn rectangle and the area used for
  // anchoring agree.
  static TexturedQuad* create(Texture* t, BlendFunc blend = BlendFunc::alpha()) {
    auto* q = initAndAutorelease(new TexturedQuad);
    q->texture_ = t;
    q->blend_ = blend;
    q->setContentSize(t->contentSize());
    return q;
  }
  void draw(const RenderContext& ctx) override {
    Size s = getContentSize();
    Color4B c = ctx.modulate();
    // Corners run bottom-left, bottom-right, top-left, top-right, and tests index them in that
    // order. Node y grows upwards while the texture's v grows downwards, hence v = 1 on the bottom
    // corners. Positions are transformed here, so quads of differently placed nodes can share one
    // batch.
    Vertex v[4] = {{ctx.transform.apply({0, 0}), c, {0, 1}},
                   {ctx.transform.apply({s.width, 0}), c, {1, 1}},
                   {ctx.transform.apply({0, s.height}), c, {0, 0}},
                   {ctx.transform.apply({s.width, s.height}), c, {1, 0}}};
    ctx.renderer->addQuad(texture_.get(), blend_, v);
  }

 private:
  // A counted reference keeps the texture alive as long as the node, even after the pool has
  // dropped it.
  RefPtr<Texture> texture_;
  BlendFunc blend_;
};

class RenderTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The director is given the address, so the backend is a fixture member that outlives the
    // individual frames.
    Director::shared().setBackend(&backend);
    scene = Scene::create();
    Director::shared().runWithScene(scene);
    frames(1);
  }
  NullBackend backend;
  Scene* scene = nullptr;
};

TEST_F(RenderTest, QuadsOnOneTextureGoOutAsOneDrawCall) {
  Texture* coin = Texture::createFilled(8, 8, {255, 200, 0, 255}, "coin");
  Texture* other = Texture::createFilled(8, 8, {0, 0, 0, 255}, "other");
  for (int i = 0; i < 120; ++i) scene->addChild(TexturedQuad::create(coin));
  scene->addChild(TexturedQuad::create(other));
  scene->addChild(TexturedQuad::create(other, BlendFunc::additive()));
  frames(1);
  // The first call holds the 120 coins at 6 indices per quad, 720 in total. Changing the texture
  // starts the second call; changing just the blend, with the texture kept, starts the third.
  ASSERT_EQ(backend.calls().size(), 3u);
  EXPECT_EQ(backend.calls()[0].texture.get(), coin);
  EXPECT_EQ(backend.calls()[0].indices.size(), 120u * 6);
  EXPECT_EQ(backend.calls()[2].blend, BlendFunc::additive());
  EXPECT_EQ(Director::shared().getLastDrawCalls(), 3);
}

TEST_F(RenderTest, ChildrenDrawInZOrderAroundTheirParent) {
  LayerColor* parent = LayerColor::create({0, 0, 255, 255}, 10, 10);
  parent->addChild(LayerColor::create({255, 0, 0, 255}, 10, 10), -1);
  parent->addChild(LayerColor::create({0, 255, 0, 255}, 10, 10), 1);
  scene->addChild(parent);
  frames(1);
  ASSERT_EQ(backend.calls().size(), 1u);
  // Untextured layers share one batch, so paint order shows as vertex order. At 4 vertices per
  // layer, the layers start at 0, 4 and 8.
  const auto& v = backend.calls()[0].vertices;
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].color.r, 255);  // below
  EXPECT_EQ(v[4].color.b, 255);  // the parent
  EXPECT_EQ(v[8].color.g, 255);  // above
}

TEST_F(RenderTest, ANodeRemovingASiblingWhileDrawingDoesNotBreakTheFrame) {
  struct Remover : Node {
    Node* victim = nullptr;
    void draw(const RenderContext&) override {
      if (victim) victim->removeFromParent();
      // Cleared because the second frame draws this node again, when the detached victim may
      // already be destroyed.
      victim = nullptr;
    }
  };
  auto* remover = new Remover;
  remover->init();
  remover->autorelease();
  LayerColor* victim = LayerColor::create({255, 0, 0, 255}, 10, 10);
  remover->victim = victim;
  scene->addChild(remover);
  scene->addChild(victim);
  scene->addChild(LayerColor::create({0, 255, 0, 255}, 10, 10));
  // The first frame removes the victim in the middle of the walk over the scene's children; the
  // second walks the shortened list.
  frames(2);
  EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(RenderTest, ATransparentColourLayerDrawsNothingButItsChildren) {
  LayerColor* wrapper = LayerColor::create({0, 0, 0, 0}, 960, 640);
  wrapper->addChild(LayerColor::create({255, 255, 255, 255}, 10, 10));
  scene->addChild(wrapper);
  frames(1);
  ASSERT_EQ(backend.calls().size(), 1u);
  // Four vertices are the child's quad alone. The child stays opaque because a colour layer's
  // alpha does not cascade.
  EXPECT_EQ(backend.calls()[0].vertices.size(), 4u);
  EXPECT_EQ(backend.calls()[0].vertices[0].color.a, 255);
}

TEST_F(RenderTest, OpacityAndColourCascadeIntoVertexColours) {
  Texture* t = Texture::createFilled(4, 4, {255, 255, 255, 255});
  Node* group = Node::create();
  group->setOpacity(128);
  group->setColor({255, 0, 0});
  TexturedQuad* q = TexturedQuad::create(t);
  q->setOpacity(128);
  group->addChild(q);
  scene->addChild(group);
  frames(1);
  ASSERT_EQ(backend.calls().size(), 1u);
  // The alpha is 128 * 128 / 255, about 64, and the group's red multiplies the quad's default
  // white.
  EXPECT_EQ(backend.calls()[0].vertices[0].color, (Color4B{255, 0, 0, 64}));
}

TEST_F(RenderTest, ARotatedScaledNodesCornersLandWhereTheTransformPutsThem) {
  Texture* t = Texture::createFilled(20, 10, {255, 255, 255, 255});
  TexturedQuad* q = TexturedQuad::create(t);
  q->setPosition(100, 100);
  q->setScale(2);
  q->setRotation(90);
  scene->addChild(q);
  frames(1);
  const auto& v = backend.calls()[0].vertices;
  // 40 x 20 after scaling, turned clockwise about its middle (100, 100).
  EXPECT_NEAR(v[0].position.x, 90, 1e-3);   // bottom-left of the content
  EXPECT_NEAR(v[0].position.y, 120, 1e-3);
  EXPECT_NEAR(v[3].position.x, 110, 1e-3);  // top-right
  EXPECT_NEAR(v[3].position.y, 80, 1e-3);
}

TEST_F(RenderTest, AClippingNodeScissorsItsChildrenOnly) {
  ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 131, 512));
  clip->setPosition(133, 68);
  // Taller than the 512 high clip on purpose, so there is something for the scissor to cut off.
  clip->addChild(LayerColor::create({255, 255, 255, 255}, 131, 1000));
  scene->addChild(clip);
  scene->addChild(LayerColor::create({0, 0, 0, 255}, 5, 5));
  frames(1);
  // Both layers are untextured and would otherwise batch together; the change of scissor forces a
  // second call.
  ASSERT_EQ(backend.calls().size(), 2u);
  ASSERT_TRUE(backend.calls()[0].scissor.has_value());
  EXPECT_EQ(*backend.calls()[0].scissor, Rect(133, 68, 131, 512));
  EXPECT_FALSE(backend.calls()[1].scissor.has_value());
}

TEST_F(RenderTest, NestedClipsIntersect) {
  ClippingRectangleNode* outer = ClippingRectangleNode::create(Rect(0, 0, 100, 100));
  ClippingRectangleNode* inner = ClippingRectangleNode::create(Rect(50, 50, 100, 100));
  inner->addChild(LayerColor::create({255, 255, 255, 255}, 10, 10));
  outer->addChild(inner);
  scene->addChild(outer);
  frames(1);
  ASSERT_EQ(backend.calls().size(), 1u);
  // On both axes 0..100 meets 50..150 in 50..100, leaving a 50 x 50 square at (50, 50). A clip
  // that simply replaced the outer one would give 100 x 100.
  EXPECT_EQ(*backend.calls()[0].scissor, Rect(50, 50, 50, 50));
}

TEST_F(RenderTest, AThickPolylineCoversItsWidthAroundEachSegment) {
  DrawNode* dn = DrawNode::create();
  Vec2 pts[3] = {{0, 100}, {100, 100}, {200, 200}};
  dn->drawPolyline(pts, 10, {1, 0, 0, 1});
  scene->addChild(dn);
  frames(1);
  ASSERT_EQ(backend.calls().size(), 1u);
  const auto& c = backend.calls()[0];
  EXPECT_EQ(c.texture.get(), nullptr);
  EXPECT_EQ(c.vertices[0].color, (Color4B{255, 0, 0, 255}));
  // The first segment is a 10-wide band from y 95 to 105.
  float minY = 1e9, maxY = -1e9;
  // The first four vertices belong to the first segment, which is horizontal, so their y range is
  // its width: 100 - 5 to 100 + 5.
  for (int i = 0; i < 4; ++i) {
    minY = std::min(minY, c.vertices[static_cast<std::size_t>(i)].position.y);
    maxY = std::max(maxY, c.vertices[static_cast<std::size_t>(i)].position.y);
  }
  EXPECT_FLOAT_EQ(minY, 95);
  EXPECT_FLOAT_EQ(maxY, 105);
  EXPECT_EQ(c.indices.size(), 2u * 6 + 2 * 3);  // two segments and the join
}

TEST_F(RenderTest, AParallaxChildMovesByItsRatioOfTheWorldMovement) {
  Node* track = Node::create();
  ParallaxNode* para = ParallaxNode::create();
  Node* bg = Node::create();
  para->addChild(bg, 0, {0.5f, 0}, {10, 20});
  track->addChild(para);
  scene->addChild(track);
  track->setPosition(-100, 0);
  frames(1);
  // Adding the anchor offset to the world position of the lower corner gives the point where the
  // node is placed, which is what the parallax offset sets.
  Vec2 world = bg->convertToWorldSpace({0, 0}) + bg->getAnchorPointInPoints();
  EXPECT_NEAR(world.x, 10 - 50, 1e-3);  // half of the -100
  EXPECT_NEAR(world.y, 20, 1e-3);
}

// One wide cell, as the lobby uses.
class WideSource : public TableViewDataSource {
 public:
  // Much wider than the 960 view, so the table can scroll between 0 and 960 - 3000 = -2040.
  Size cellSizeForTable(TableView*) override { return {3000, 640}; }
  TableViewCell* tableCellAtIndex(TableView*, std::size_t) override { return TableViewCell::create(); }
  std::size_t numberOfCellsInTableView(TableView*) override { return 1; }
};

TEST_F(RenderTest, ATableViewDragsGlidesAndStopsAtItsEnds) {
  WideSource source;
  TableView* table = TableView::create(&source, {960, 640});
  scene->addChild(table);
  Director& d = Director::shared();
  d.queueTouch(TouchPhase::Began, 1, {800, 300});
  frames(1);
  for (int i = 1; i <= 10; ++i) {
    // Ten moves of 20 to the left add up to an offset of -200. A frame is run for each, so the
    // movement is spread over time and leaves a speed for the glide.
    d.queueTouch(TouchPhase::Moved, 1, {800.0f - 20 * static_cast<float>(i), 300});
    frames(1);
  }
  EXPECT_NEAR(table->getContentOffset().x, -200, 1e-3);
  d.queueTouch(TouchPhase::Ended, 1, {600, 300});
  frames(1);
  EXPECT_TRUE(table->isScrolling());
  frames(120);
  EXPECT_FALSE(table->isScrolling());
  float glided = table->getContentOffset().x;
  EXPECT_LT(glided, -200);  // inertia carried it on...
  EXPECT_GE(glided, table->minContentOffsetX());  // ...but never past the end
  // Offsets set directly are clamped too: far left ends at -2040, and a positive one returns to 0.
  table->setContentOffset({-99999, 0});
  EXPECT_FLOAT_EQ(table->getContentOffset().x, 960 - 3000);
  table->setContentOffset({50, 0});
  EXPECT_FLOAT_EQ(table->getContentOffset().x, 0);
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

// The mouse wheel moves a table as a drag that starts under the pointer would.
TEST_F(RenderTest, TheWheelScrollsATableWhereADragWouldAndNowhereElse) {
  WideSource source;
  TableView* table = TableView::create(&source, {960, 640});
  scene->addChild(table);
  std::vector<std::string> pressed;
  Node* image = Node::create();
  image->setContentSize({100, 50});
  MenuItemSprite* button =
      MenuItemSprite::create(image, nullptr, nullptr, [&pressed](Ref*) { pressed.push_back("button"); });
  button->setPosition(100, 100);
  scene->addChild(Menu::create(button));
  frames(1);
  Director& d = Director::shared();
  const float frameH = d.getFrameSize().height;
  // Pointer positions count y down from the top of the window, so frameH - 320 is a point 320
  // above the bottom edge.
  d.queueScroll({500, frameH - 320}, -150);
  frames(1);
  EXPECT_NEAR(table->getContentOffset().x, -150, 1e-3);
  EXPECT_FALSE(table->isScrolling()) << "no glide after a wheel notch";
  d.queueScroll({100, frameH - 100}, -150);  // on the button: the button takes a drag there
  frames(1);
  EXPECT_NEAR(table->getContentOffset().x, -150, 1e-3);
  EXPECT_TRUE(pressed.empty()) << "and the wheel presses no button";
  // Starting from -150, this would run far beyond the start of the content; the offset stops at 0.
  d.queueScroll({500, frameH - 320}, 100000);
  frames(1);
  EXPECT_NEAR(table->getContentOffset().x, 0, 1e-3) << "not past the start";
  // Under a modal barrier the table takes no drag, and no wheel either.
  addModalBarrier(scene);
  // Scrolling by -150 from offset 0 is possible, as the first notch showed, so an unchanged offset
  // means the barrier blocked it.
  d.queueScroll({500, frameH - 320}, -150);
  frames(1);
  EXPECT_NEAR(table->getContentOffset().x, 0, 1e-3);
}

}  // namespace
}  // namespace stage
