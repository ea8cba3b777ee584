/*
 * Checks a bar-shaped progress timer at three levels: the visible part as fractions of the sprite,
 * the pixels that part produces, and the actions that animate the percentage. Midpoint, change
 * rate and percentage together decide the visible part.
 */
#include "engine/render/ProgressTimer.hpp"

#include <gtest/gtest.h>

#include "RenderFixture.hpp"

namespace stage {
namespace {

using test::RenderTest;

class ProgressTimerTest : public RenderTest {};

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongItsChangeRate) {
  // lo and hi are opposite corners of the visible part, in fractions of the sprite. An axis with
  // rate 0 stays whole, while one with rate 1 shrinks towards the midpoint: midpoint 0.5 at 50
  // percent leaves 0.25 to 0.75.
  struct Case {
    Vec2 midpoint, rate;
    float percentage;
    Vec2 lo, hi;
  } cases[] = {
      {{0, 0.5f}, {1, 0}, 25, {0, 0}, {0.25f, 1}},
      {{1, 0.5f}, {1, 0}, 25, {0.75f, 0}, {1, 1}},
      {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0}, {0.75f, 1}},
      {{0.5f, 0}, {0, 1}, 40, {0, 0}, {1, 0.4f}},
      {{0, 0}, {1, 1}, 100, {0, 0}, {1, 1}},
      {{0, 0}, {1, 0}, 150, {0, 0}, {1, 1}},  // clamped
  };
  ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(Texture::createFilled(10, 10, kRed)));
  // One timer serves all the cases, so each sets all three inputs and inherits nothing from the
  // one before.
  for (const auto& c : cases) {
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setPercentage(c.percentage);
    Vec2 lo, hi;
    timer->visibleFraction(lo, hi);
    EXPECT_NEAR(lo.x, c.lo.x, 1e-6) << c.percentage;
    EXPECT_NEAR(lo.y, c.lo.y, 1e-6) << c.percentage;
    EXPECT_NEAR(hi.x, c.hi.x, 1e-6) << c.percentage;
    EXPECT_NEAR(hi.y, c.hi.y, 1e-6) << c.percentage;
  }
}

TEST_F(ProgressTimerTest, DrawsOnlyTheVisiblePartOfItsSprite) {
  ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(Texture::createFilled(100, 20, kRed)));
  timer->setMidpoint({0, 0.5f});
  timer->setBarChangeRate({1, 0});
  timer->setPercentage(25);
  // Centred like this, the sprite fills the 100x20 frame exactly, and 25 percent ends at x = 25.
  // The samples at 23 and 27 lie on either side of that edge.
  timer->setPosition(50, 10);
  EXPECT_EQ(timer->getContentSize(), (Size{100, 20}));
  auto backend = OffscreenBackend::create(100, 20);
  ASSERT_NE(backend, nullptr);
  drawScene(timer, *backend);
  EXPECT_EQ(backend->pixelAt(2, 10), kRed);
  EXPECT_EQ(backend->pixelAt(23, 10), kRed);
  EXPECT_EQ(backend->pixelAt(27, 10), kBlack);
  EXPECT_EQ(backend->pixelAt(90, 10), kBlack);
  timer->setPercentage(0);
  drawScene(timer, *backend);
  EXPECT_EQ(backend->pixelAt(2, 10), kBlack);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
  ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(Texture::createFilled(4, 4, kRed)));
  // ProgressTo starts from the value it finds on the target, so this must come before
  // startWithTarget: 20 + (60 - 20) * 0.5 = 40.
  timer->setPercentage(20);
  ProgressTo* to = ProgressTo::create(1, 60);
  to->startWithTarget(timer);
  to->update(0.5f);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
  // Here the start is given, so the 40 left by the first action plays no part: 100 - 100 * 0.25 =
  // 75.
  ProgressFromTo* fromTo = ProgressFromTo::create(1, 100, 0);
  fromTo->startWithTarget(timer);
  fromTo->update(0.25f);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 75);
}

}  // namespace
}  // namespace stage
