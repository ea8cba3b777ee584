/*
 * Checks how a window size becomes a design size, and how points of the 960x640 layout area,
 * centred in that design, map to window pixels whose y runs downwards.
 */
#include "game/app/DesignArea.hpp"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(DesignArea, KeepsTheHeightAt640ForWideWindowsAndTheWidthAt960ForTallOnes) {
  struct Case {
    int w, h;
    float designW, designH;
  };
  // 1280x720 is wider than 3:2, so the width is 640 * 1280 / 720 = 1137.78; 1024x768 is narrower,
  // so the height is 960 * 768 / 1024 = 720.
  const Case cases[] = {
      {1280, 720, 1137.777f, 640},
      {1024, 768, 960, 720},
      {1136, 640, 1136, 640},
      {960, 640, 960, 640},
      {480, 320, 960, 640},
  };
  for (const auto& c : cases) {
    DesignArea a(c.w, c.h);
    EXPECT_NEAR(a.designWidth(), c.designW, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(a.designHeight(), c.designH, 0.01) << c.w << "x" << c.h;
  }
}

TEST(DesignArea, CentresTheLayoutAreaInAWideWindow) {
  DesignArea a(1136, 640);
  // (1136 - 960) / 2 = 88 points are left over on each side.
  EXPECT_FLOAT_EQ(a.offsetX(), 88);
  EXPECT_FLOAT_EQ(a.offsetY(), 0);
  WindowPixel origin = a.toWindow(0, 0);
  EXPECT_FLOAT_EQ(origin.x, 88);
  EXPECT_FLOAT_EQ(origin.y, 640);
  WindowPixel topRight = a.toWindow(960, 640);
  EXPECT_FLOAT_EQ(topRight.x, 1048);
  EXPECT_FLOAT_EQ(topRight.y, 0);
}

TEST(DesignArea, MapsLayoutPointsToWindowPixelsWhenTheWindowIsScaled) {
  DesignArea half(480, 320);
  // The scale is 0.5, so x is 480 * 0.5 = 240 and y, being flipped, is 320 - 160 * 0.5 = 240.
  WindowPixel p = half.toWindow(480, 160);
  EXPECT_FLOAT_EQ(p.x, 240);
  EXPECT_FLOAT_EQ(p.y, 240);
  DesignArea tall(1024, 768);  // design 960 x 720: the area sits 40 points up
  WindowPixel q = tall.toWindow(0, 0);
  EXPECT_FLOAT_EQ(q.x, 0);
  EXPECT_NEAR(q.y, 768 - 40 * (1024.0f / 960.0f), 1e-3);
}

}  // namespace
}  // namespace velmora::app
