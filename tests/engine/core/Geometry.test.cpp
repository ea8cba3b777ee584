/*
 * Checks rectangle, affine transform and colour arithmetic on small inputs whose results can be
 * worked out by hand.
 */
#include "engine/core/Geometry.hpp"

#include <gtest/gtest.h>

#include "engine/core/Color.hpp"

namespace stage {
namespace {

TEST(Rect, IntersectionAndUnionOfRectangles) {
  struct Case {
    Rect a, b, overlap;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},    // inside
      {{0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, 0, 0}},  // apart: empty
  };
  for (const Case& c : cases) {
    Rect r = c.a.intersection(c.b);
    EXPECT_FLOAT_EQ(r.size.width, c.overlap.size.width);
    EXPECT_FLOAT_EQ(r.size.height, c.overlap.size.height);
    // An empty overlap has no meaningful position, so just its zero size is compared.
    if (c.overlap.size.width > 0) {
      EXPECT_EQ(r, c.overlap);
    }
  }
  // The union spans x from 0 to 25 and y from -5 to 10, hence 25 x 15.
  EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
  EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint({10, 10}));  // the border counts
  EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint({10.01f, 5}));
}

TEST(AffineTransform, ComposesInvertsAndBoundsRectangles) {
  AffineTransform scale{2, 0, 0, 3, 0, 0};
  AffineTransform move = AffineTransform::translation(10, 20);
  AffineTransform both = scale.then(move);  // scale first, then move
  // (1, 1) scales to (2, 3) and moves to (12, 23); moving first would give (22, 63).
  EXPECT_EQ(both.apply({1, 1}), Vec2(12, 23));
  Vec2 back = both.inverted().apply({12, 23});
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 1, 1e-5);
  AffineTransform singular{0, 0, 0, 0, 5, 5};
  EXPECT_EQ(singular.inverted().apply({1, 2}), Vec2(1, 2));  // a zero scale inverts to the identity
  AffineTransform quarter{0, -1, 1, 0, 0, 0};  // a clockwise quarter turn
  // The turn maps (x, y) to (y, -x), so the corner (4, 2) goes to (2, -4) and the bounds reach
  // below zero.
  EXPECT_EQ(quarter.applyRect(Rect(0, 0, 4, 2)), Rect(0, -4, 2, 4));
}

TEST(Color, FloatColoursRoundAndClampToBytes) {
  // 0.5 * 255 = 127.5 rounds up to 128; -1 and 2 are clamped to 0 and 255.
  EXPECT_EQ((Color4F{1, 0.5f, -1, 2}.toBytes()), (Color4B{255, 128, 0, 255}));
  EXPECT_EQ(Color4F::fromBytes({255, 0, 51, 255}).b, 0.2f);
}

}  // namespace
}  // namespace stage
