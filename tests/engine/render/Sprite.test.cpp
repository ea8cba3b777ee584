/*
 * Checks how sprites turn frames and textures into quads and pixels. Geometry, batching and
 * blending are read from the calls a NullBackend records, while orientation and the placeholder's
 * look are read as pixels from an off-screen backend. Tests of refused or missing content also
 * count log lines through a temporary listener.
 */
#include "engine/render/Sprite.hpp"

#include <gtest/gtest.h>

#include "RenderFixture.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Animation.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {
namespace {

using test::RenderTest;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};

class SpriteTest : public RenderTest {};

// Draws one node into a NullBackend and returns the backend.
std::unique_ptr<NullBackend> record(Node* node) {
  // The renderer keeps using this backend until endFrame. Returning the pointer moves ownership
  // but not the object, so the recorded calls stay readable afterwards.
  auto backend = std::make_unique<NullBackend>();
  Renderer renderer(*backend);
  renderer.beginFrame({100, 100}, kBlack);
  RenderContext ctx;
  ctx.renderer = &renderer;
  node->visit(ctx);
  renderer.endFrame();
  return backend;
}

TEST_F(SpriteTest, RotatedAtlasFrameIsDrawnUpright) {
  // The upright 4x2 picture is left half red, right half green. Stored a quarter turn clockwise it
  // becomes a 2x4 region whose top rows hold the red half.
  Image atlas(2, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = atlas.at(x, y);
      (y < 2 ? p[0] : p[1]) = 255;
      p[3] = 255;
    }
  Texture* tex = Texture::create(2, 4, atlas.pixels);
  // The rectangle gives the upright size, 4x2, although the region in the atlas is 2 wide and 4
  // high; the true flag marks the frame as stored turned.
  SpriteFrame* frame = SpriteFrame::create(tex, Rect{0, 0, 4, 2}, true, Vec2{}, Size{4, 2});
  Sprite* s = Sprite::createWithSpriteFrame(frame);
  EXPECT_EQ(s->getContentSize(), (Size{4, 2}));
  s->setPosition(32, 24);
  s->setScale(8);  // 32x16: x 16..48, y 16..32
  auto backend = OffscreenBackend::create(64, 48);
  ASSERT_NE(backend, nullptr);
  drawScene(s, *backend);
  // Red must fill x 16 to 32 and green x 32 to 48 over the full height. A frame left unturned
  // would split the colours between rows instead, which is why each half is sampled at two
  // heights.
  EXPECT_EQ(backend->pixelAt(20, 20), kRed);
  EXPECT_EQ(backend->pixelAt(20, 30), kRed);
  EXPECT_EQ(backend->pixelAt(44, 20), kGreen);
  EXPECT_EQ(backend->pixelAt(44, 30), kGreen);
  EXPECT_EQ(backend->pixelAt(32, 34), kBlack);
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheUntrimmedBox) {
  Texture* tex = Texture::createFilled(32, 32, kRed);
  // A 10x6 trimmed picture from a 20x20 original, shifted 3 right and 2 down.
  SpriteFrame* frame = SpriteFrame::create(tex, Rect{4, 4, 10, 6}, false, Vec2{3, -2}, Size{20, 20});
  Sprite* s = Sprite::createWithSpriteFrame(frame);
  // With the anchor at the corner and no position set, the vertex positions are directly offsets
  // inside the 20x20 box.
  s->setAnchorPoint({0, 0});
  EXPECT_EQ(s->getContentSize(), (Size{20, 20}));
  auto backend = record(s);
  ASSERT_EQ(backend->calls().size(), 1u);
  const auto& v = backend->calls()[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].position.x, 5 + 3);  // (20 - 10) / 2 + 3
  EXPECT_FLOAT_EQ(v[0].position.y, 7 - 2);  // (20 - 6) / 2 - 2
  // The far corner is the near one plus the trimmed size: 8 + 10 = 18 and 5 + 6 = 11.
  EXPECT_FLOAT_EQ(v[3].position.x, 18);
  EXPECT_FLOAT_EQ(v[3].position.y, 11);
  EXPECT_FLOAT_EQ(v[0].texCoord.x, 4.0f / 32);
  // Texture rows count downwards while positions count upwards, so the lower corner takes the
  // larger value, 4 + 6 = 10.
  EXPECT_FLOAT_EQ(v[0].texCoord.y, 10.0f / 32);  // bottom edge of the rectangle
  EXPECT_FLOAT_EQ(v[3].texCoord.y, 4.0f / 32);
}

TEST_F(SpriteTest, BatchNodeDrawsAllItsSpritesInOneCall) {
  Texture* tex = Texture::createFilled(8, 8, kRed);
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tex);
  batch->setBlendFunc(BlendFunc::additive());
  for (int i = 0; i < 10; ++i) {
    Sprite* s = Sprite::createWithTexture(tex);
    s->setPosition(static_cast<float>(i * 9), 10);
    s->setBlendFunc(BlendFunc::opaque());  // ignored inside a batch
    // A sprite below another sprite has to join the same call as the batch's direct children.
    if (i == 3) s->addChild(Sprite::createWithTexture(tex));
    if (i == 5) s->setVisible(false);
    // Mixed z orders reorder the children, yet must not split the batch into several calls.
    batch->addChild(s, i % 3);
  }
  auto backend = record(batch);
  ASSERT_EQ(backend->calls().size(), 1u);
  EXPECT_EQ(backend->calls()[0].texture.get(), tex);
  EXPECT_EQ(backend->calls()[0].blend, BlendFunc::additive());
  EXPECT_EQ(backend->triangleCount(), 2u * 10);  // 9 visible + 1 grandchild
}

TEST_F(SpriteTest, BatchNodeRefusesSpritesOfAnotherTexture) {
  int lines = 0;
  const int id = addLogListener([&lines](std::string_view) { ++lines; });
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(Texture::createFilled(8, 8, kRed));
  batch->addChild(Sprite::createWithTexture(Texture::createFilled(8, 8, kGreen)));
  // A plain node has no texture to match and is refused as well, which makes the second log line.
  batch->addChild(Node::create());
  // The listener refers to a local variable, so it has to go before that variable does.
  removeLogListener(id);
  EXPECT_EQ(batch->getChildrenCount(), 0u);
  EXPECT_EQ(lines, 2);
}

TEST_F(SpriteTest, MissingPictureShowsTheCheckerAndIsLoggedOnce) {
  std::vector<std::string> lines;
  const int id = addLogListener([&lines](std::string_view l) { lines.emplace_back(l); });
  Sprite* a = Sprite::create("gfx/nothing.png");
  // The second request for the same file gets the placeholder too, but must not log again.
  Sprite* b = Sprite::create("gfx/nothing.png");
  Sprite* c = Sprite::createWithSpriteFrameName("nothing_frame.png");
  removeLogListener(id);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(TextureCache::shared().isPlaceholder(a->getTexture()));
  EXPECT_TRUE(TextureCache::shared().isPlaceholder(b->getTexture()));
  EXPECT_TRUE(TextureCache::shared().isPlaceholder(c->getTexture()));
  int missing = 0;
  // Only lines naming the file are counted, so whatever is logged for the missing frame name does
  // not disturb the result.
  for (const auto& l : lines) missing += l.find("gfx/nothing.png") != std::string::npos ? 1 : 0;
  EXPECT_EQ(missing, 1);

  a->setPosition(32, 32);
  auto backend = OffscreenBackend::create(64, 64);
  ASSERT_NE(backend, nullptr);
  drawScene(a, *backend);
  EXPECT_EQ(backend->pixelAt(4, 4), kBlack);    // the checker's squares are 8 pixels
  // Black is also the clear colour, so this magenta sample is the one that proves the checker was
  // drawn.
  EXPECT_EQ(backend->pixelAt(4, 12), kMagenta);
  EXPECT_EQ(backend->pixelAt(12, 12), kBlack);
}

TEST_F(SpriteTest, FrameAnimationChangesTheDisplayedFrame) {
  Texture* tex = Texture::createFilled(16, 8, kRed);
  SpriteFrame* f0 = SpriteFrame::create(tex, Rect{0, 0, 8, 8});
  // Both frames share a texture and a size, so only the rectangle's x, 0 or 8, tells them apart.
  SpriteFrame* f1 = SpriteFrame::create(tex, Rect{8, 0, 8, 8});
  Sprite* s = Sprite::createWithSpriteFrame(f0);
  s->setDisplayFrame(f1);
  EXPECT_TRUE(s->isFrameDisplayed(f1));
  EXPECT_EQ(s->getDisplayFrame(), f1);
  EXPECT_EQ(s->getTextureRect(), (Rect{8, 0, 8, 8}));
}

}  // namespace
}  // namespace stage
