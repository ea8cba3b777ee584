// A backend that skips frames identical to the one on screen: which changes count as a change, and
// that a skipped frame leaves the picture as it was.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderFixture.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "engine/render/Sprite.hpp"

namespace stage {
namespace {

using test::RenderTest;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

class UnchangedFrames : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    build();
  }
  void TearDown() override {
    // Pairs with the retain in build. The scene goes before the backend, and both go before the
    // fixture's own teardown.
    root_->release();
    backend_.reset();
    RenderTest::TearDown();
  }
  // A fresh backend that skips unchanged frames, and a red 10 x 10 sprite centred at (20, 20).
  void build() {
    // A test may call build again for each of its cases, so the previous root is given back before
    // root_ is overwritten.
    if (root_ != nullptr) root_->release();
    backend_ = OffscreenBackend::create(64, 48);
    ASSERT_NE(backend_, nullptr);
    backend_->setSkipUnchangedFrames(true);
    root_ = Node::create();
    root_->retain();
    texture_ = Texture::createFilled(10, 10, kRed);
    sprite_ = Sprite::createWithTexture(texture_);
    sprite_->setPosition(20, 20);
    root_->addChild(sprite_);
  }
  // Draws one frame; true when it was drawn (not skipped).
  bool frame(Color4B clear = kBlack) {
    // The answer comes from the backend's own counter, which goes up by one for a drawn frame and
    // stays as it was for a skipped one.
    const auto before = backend_->framesDrawn();
    drawScene(root_, *backend_, clear);
    return backend_->framesDrawn() == before + 1;
  }

  std::unique_ptr<OffscreenBackend> backend_;
  Node* root_ = nullptr;
  Texture* texture_ = nullptr;
  Sprite* sprite_ = nullptr;
};

TEST_F(UnchangedFrames, TheSameFrameIsDrawnOnceAndStaysOnScreen) {
  EXPECT_TRUE(frame());
  EXPECT_EQ(backend_->pixelAt(20, 20), kRed);
  EXPECT_FALSE(frame());
  EXPECT_FALSE(frame());
  EXPECT_EQ(backend_->framesSkipped(), 2u);
  EXPECT_EQ(backend_->pixelAt(20, 20), kRed);
  // (5, 5) lies outside the sprite, which covers 15 to 25 on both axes, so it shows the clear
  // colour.
  EXPECT_EQ(backend_->pixelAt(5, 5), kBlack);
}

TEST_F(UnchangedFrames, EveryVisibleChangeIsDrawn) {
  // Here probe is the pixel read after the change, and expected is the colour it must have by
  // then.
  struct Case {
    const char* what;
    std::function<void(Sprite*, Texture*)> change;
    Vec2 probe;
    Color4B expected;
  };
  // At 20.25 the sprite's edges lie at 15.25 and 25.25, so pixel 16 is red before and after, and
  // only the drawn count shows that move. A green tint multiplies the red texture channel by
  // channel, 255 x 0 and 0 x 255, which leaves black.
  const std::vector<Case> cases = {
      {"moved by a fraction of a pixel", [](Sprite* s, Texture*) { s->setPosition(20.25f, 20); }, {16, 20}, kRed},
      {"moved", [](Sprite* s, Texture*) { s->setPosition(40, 20); }, {40, 20}, kRed},
      {"new pixels in the same texture",
       [](Sprite*, Texture* t) {
         std::vector<std::uint8_t> green(10 * 10 * 4);
         // Four bytes a pixel, all zero at first: setting bytes 1 and 3 of each pixel gives opaque
         // green.
         for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
         ASSERT_TRUE(t->setPixels(green));
       },
       {20, 20}, kGreen},
      {"tinted", [](Sprite* s, Texture*) { s->setColor({0, 255, 0}); }, {20, 20}, kBlack},
      {"hidden", [](Sprite* s, Texture*) { s->setVisible(false); }, {20, 20}, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build();
    ASSERT_TRUE(frame());
    // A repeat must be skipped first, or a drawn frame after the change would prove nothing.
    ASSERT_FALSE(frame());
    c.change(sprite_, texture_);
    EXPECT_TRUE(frame());
    EXPECT_EQ(backend_->pixelAt(static_cast<int>(c.probe.x), static_cast<int>(c.probe.y)), c.expected);
    EXPECT_FALSE(frame()) << "and the changed frame, repeated, is not drawn again";
  }
}

TEST_F(UnchangedFrames, AClearColourOfItsOwnIsAChange) {
  ASSERT_TRUE(frame(kBlack));
  EXPECT_TRUE(frame(kGreen));
  EXPECT_EQ(backend_->pixelAt(5, 5), kGreen);
}

TEST_F(UnchangedFrames, InvalidateDrawsTheSameFrameAgain) {
  ASSERT_TRUE(frame());
  // The request holds for one frame: the next is drawn though nothing changed, and the one after
  // it is skipped again.
  backend_->invalidate();
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
}

TEST_F(UnchangedFrames, MovementWhollyOutsideTheFrameIsNoChange) {
  Sprite* away = Sprite::createWithTexture(Texture::createFilled(4, 4, kGreen));
  // Four pixels wide and centred at 500, it covers 498 to 502, far beyond the frame's 64 columns.
  // At 510 it is still outside, so nothing on screen differs.
  away->setPosition(500, 20);
  root_->addChild(away);
  ASSERT_TRUE(frame());
  away->setPosition(510, 20);
  EXPECT_FALSE(frame());
  away->setPosition(65, 20);  // its left edge at 63: one column shows
  EXPECT_TRUE(frame());
  EXPECT_EQ(backend_->pixelAt(63, 20), kGreen);
}

TEST_F(UnchangedFrames, WithoutSkippingEveryFrameIsDrawn) {
  backend_->setSkipUnchangedFrames(false);
  EXPECT_TRUE(frame());
  EXPECT_TRUE(frame());
  EXPECT_EQ(backend_->framesSkipped(), 0u);
}

}  // namespace
}  // namespace stage
