/*
 * Checks the pixels that OffscreenBackend really produces. The fixture holds a 64x48 backend and a
 * root node; most tests hang sprites under the root, draw a frame with drawScene and read single
 * pixels through at, which counts from the bottom-left corner. A sprite is placed by its centre,
 * so it covers its position plus and minus half its scaled size. The last tests look at the saved
 * picture and at the textures the backend keeps.
 */
#include "engine/render/OffscreenBackend.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/formats/Png.hpp"
#include "engine/render/Sprite.hpp"

namespace stage {
namespace {

using test::RenderTest;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

Sprite* solidSprite(int w, int h, Color4B c, Vec2 at) {
  Sprite* s = Sprite::createWithTexture(Texture::createFilled(w, h, c));
  s->setPosition(at);
  return s;
}

class OffscreenScene : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    backend_ = OffscreenBackend::create(64, 48);
    ASSERT_NE(backend_, nullptr);
    root_node_ = Node::create();
    // The fixture needs its own hold on the node: draining the release pool, as one test does,
    // would otherwise destroy it. TearDown gives the hold back.
    root_node_->retain();
  }
  // Undoes SetUp in reverse: the scene goes before the backend it was drawn on, and both before
  // the base fixture.
  void TearDown() override {
    root_node_->release();
    backend_.reset();
    RenderTest::TearDown();
  }
  Color4B at(int x, int y) const { return backend_->pixelAt(x, y); }

  std::unique_ptr<OffscreenBackend> backend_;
  Node* root_node_ = nullptr;
};

TEST_F(OffscreenScene, DrawsColoursAtKnownPointsWithTheOriginAtTheBottomLeft) {
  root_node_->addChild(solidSprite(10, 10, kRed, {20, 20}));   // covers 15..25 x 15..25
  root_node_->addChild(solidSprite(8, 4, kGreen, {50, 40}));   // covers 46..54 x 38..42
  drawScene(root_node_, *backend_, kBlue);
  EXPECT_EQ(at(15, 15), kRed);
  EXPECT_EQ(at(24, 24), kRed);
  EXPECT_EQ(at(20, 20), kRed);
  EXPECT_EQ(at(13, 20), kBlue);
  EXPECT_EQ(at(26, 20), kBlue);
  EXPECT_EQ(at(20, 26), kBlue);
  EXPECT_EQ(at(50, 40), kGreen);
  EXPECT_EQ(at(50, 36), kBlue);
  EXPECT_EQ(at(0, 0), kBlue);
}

TEST_F(OffscreenScene, ScissorRestrictsDrawingToItsRectangle) {
  Renderer renderer(*backend_);
  renderer.beginFrame({64, 48}, kBlack);
  RenderContext ctx;
  ctx.renderer = &renderer;
  // Covers x 2..62 and y 4..44, more than the scissor on all sides, so the black pixels checked
  // around the rectangle are the work of the scissor.
  Sprite* big = solidSprite(60, 40, kGreen, {32, 24});
  renderer.pushScissor(Rect{10, 10, 20, 10});  // x 10..30, y 10..20
  big->visit(ctx);
  renderer.popScissor();
  Sprite* after = solidSprite(4, 4, kRed, {50, 40});
  after->visit(ctx);
  renderer.endFrame();
  EXPECT_EQ(at(10, 10), kGreen);
  EXPECT_EQ(at(29, 19), kGreen);
  EXPECT_EQ(at(9, 15), kBlack);
  EXPECT_EQ(at(31, 15), kBlack);
  EXPECT_EQ(at(20, 21), kBlack);
  EXPECT_EQ(at(20, 8), kBlack);
  EXPECT_EQ(at(50, 40), kRed) << "the scissor ends with its pop";
}

TEST_F(OffscreenScene, AdditiveBlendingAddsColoursAndAlphaBlendingMixesThem) {
  root_node_->addChild(solidSprite(20, 20, kRed, {20, 24}));
  Sprite* glow = solidSprite(20, 20, kGreen, {30, 24});  // overlaps x 20..30
  glow->setBlendFunc(BlendFunc::additive());
  root_node_->addChild(glow);
  Sprite* veil = solidSprite(6, 6, kWhite, {50, 10});
  // 128 of 255 is about half. White over blue then gives 128 in red and green, while blue stays at
  // 255 because both colours have it in full. The tolerances leave room for rounding.
  veil->setOpacity(128);
  root_node_->addChild(veil);
  drawScene(root_node_, *backend_, kBlue);
  EXPECT_EQ(at(15, 24), kRed);
  EXPECT_EQ(at(25, 24), (Color4B{255, 255, 0, 255})) << "red + green";
  EXPECT_EQ(at(35, 24), (Color4B{0, 255, 255, 255})) << "blue clear + green";
  const Color4B mixed = at(50, 10);
  EXPECT_NEAR(mixed.r, 128, 2);
  EXPECT_NEAR(mixed.g, 128, 2);
  EXPECT_NEAR(mixed.b, 255, 1);
}

TEST_F(OffscreenScene, RotatedAndScaledSpriteLandsItsCornersWhereTheTransformPutsThem) {
  // 20x10 picture with four coloured quarters: top-left red, top-right green, bottom-left blue,
  // bottom-right white (rows from the top).
  Image img(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const Color4B c = y < 5 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite);
      std::uint8_t* p = img.at(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  Sprite* s = Sprite::createWithTexture(Texture::create(20, 10, img.pixels));
  s->setPosition(32, 24);
  s->setScale(2);
  s->setRotation(90);  // clockwise: the top edge turns to the right
  root_node_->addChild(s);
  drawScene(root_node_, *backend_);
  // The 40x20 picture turned upright becomes a 20x40 box: x 22..42, y 4..44.
  EXPECT_EQ(at(40, 42), kRed);    // top-left quarter now at the top right
  EXPECT_EQ(at(40, 6), kGreen);   // top-right quarter now at the bottom right
  EXPECT_EQ(at(24, 42), kBlue);   // bottom-left quarter now at the top left
  EXPECT_EQ(at(24, 6), kWhite);   // bottom-right quarter now at the bottom left
  // The first two points would lie inside the box without the rotation, which would cover x
  // 12..52, so they show the turn; the last two bound its height.
  EXPECT_EQ(at(20, 24), kBlack);
  EXPECT_EQ(at(44, 24), kBlack);
  EXPECT_EQ(at(32, 46), kBlack);
  EXPECT_EQ(at(32, 2), kBlack);
}

TEST_F(OffscreenScene, FlippedSpriteMirrorsItsPicture) {
  Image img(2, 1);
  // Only one colour channel and alpha are written; the other channels rely on the image starting
  // out as zeros.
  img.at(0, 0)[0] = 255, img.at(0, 0)[3] = 255;  // left red
  img.at(1, 0)[1] = 255, img.at(1, 0)[3] = 255;  // right green
  Sprite* s = Sprite::createWithTexture(Texture::create(2, 1, img.pixels));
  s->setPosition(32, 24);
  // The picture becomes 20x10 around the centre, x 22..42, with its two colours meeting at 32. The
  // points checked lie well inside each half, away from the seam.
  s->setScale(10);
  s->setFlipX(true);
  root_node_->addChild(s);
  drawScene(root_node_, *backend_);
  EXPECT_EQ(at(25, 24), kGreen);
  EXPECT_EQ(at(38, 24), kRed);
}

TEST_F(OffscreenScene, AFrameReachingBeyondItsPictureStillDraws) {
  // A sheet whose picture is missing puts its frames on the small placeholder: their rectangles
  // reach past its edge.
  Sprite* s = Sprite::createWithTexture(Texture::createFilled(10, 10, kRed), Rect{0, 0, 20, 20});
  s->setPosition(32, 24);
  root_node_->addChild(s);
  drawScene(root_node_, *backend_, kBlue);
  EXPECT_EQ(at(32, 24), kRed);
  EXPECT_EQ(at(40, 30), kRed);
}

TEST_F(OffscreenScene, ScreenshotIsThePictureOfTheLastFrame) {
  root_node_->addChild(solidSprite(10, 10, kRed, {5, 5}));
  drawScene(root_node_, *backend_, kBlue);
  const std::string path = root_ + "/shot.png";
  ASSERT_TRUE(backend_->saveScreenshot(path));
  auto shot = readPngFile(path);
  ASSERT_TRUE(shot) << shot.error();
  EXPECT_EQ(shot->width, 64);
  EXPECT_EQ(shot->height, 48);
  // Rows of the saved picture run from the top, so the bottom row of the frame, y 0, is row 47
  // here.
  const std::uint8_t* bottomLeft = shot->at(0, 47);
  EXPECT_EQ(bottomLeft[0], 255);
  EXPECT_EQ(bottomLeft[2], 0);
  const std::uint8_t* topRight = shot->at(63, 0);
  EXPECT_EQ(topRight[2], 255);
  EXPECT_EQ(topRight[3], 255);
}

TEST_F(OffscreenScene, ChangedPixelsAreUploadedAgainAndDeadTexturesLeaveTheBackend) {
  Texture* tex = Texture::createFilled(4, 4, kRed);
  Sprite* s = Sprite::createWithTexture(tex);
  s->setPosition(10, 10);
  root_node_->addChild(s);
  drawScene(root_node_, *backend_);
  EXPECT_EQ(at(10, 10), kRed);
  std::vector<std::uint8_t> green(4 * 4 * 4);
  for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
  tex->setPixels(green);
  drawScene(root_node_, *backend_);
  EXPECT_EQ(at(10, 10), kGreen);
  // One upload for the first draw and one after setPixels. The second replaces the pixels of the
  // same texture, so the backend still counts one.
  EXPECT_EQ(backend_->uploadCount(), 2);
  EXPECT_EQ(backend_->uploadedTextures(), 1u);
  root_node_->removeAllChildren();
  // Removing the child ends the root's hold only; the sprite and its texture also wait in the
  // release pool and die when it is drained. The backend then forgets the texture, and tex and s
  // must not be used any more.
  ReleasePool::shared().drain();
  EXPECT_EQ(backend_->uploadedTextures(), 0u);
}

}  // namespace
}  // namespace stage
