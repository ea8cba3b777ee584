#include "game/app/FramePacer.hpp"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(FramePacer, UsesTheRealTimeBetweenFramesForTheUpdate) {
  FramePacer pacer(1.0 / 60);
  EXPECT_DOUBLE_EQ(pacer.frameStart(10.0), 1.0 / 60);  // the first frame: one interval
  EXPECT_DOUBLE_EQ(pacer.frameStart(10.02), 10.02 - 10.0);
  EXPECT_DOUBLE_EQ(pacer.frameStart(10.05), 10.05 - 10.02);
}

TEST(FramePacer, SleepsOnlyForWhatIsLeftOfTheInterval) {
  FramePacer pacer(0.02);
  EXPECT_DOUBLE_EQ(pacer.sleepFor(5.0), 0);  // nothing started yet
  pacer.frameStart(5.0);
  EXPECT_NEAR(pacer.sleepFor(5.005), 0.015, 1e-12);
  EXPECT_DOUBLE_EQ(pacer.sleepFor(5.03), 0);  // late: no sleep
}

TEST(FramePacer, CapsAStallAndForgetsThePausedTimeAfterAReset) {
  FramePacer pacer(1.0 / 60);
  pacer.frameStart(0);
  EXPECT_DOUBLE_EQ(pacer.frameStart(3.0), FramePacer::kMaxStep);
  EXPECT_DOUBLE_EQ(pacer.frameStart(2.0), 0);  // a clock that went back gives no negative step
  pacer.reset();
  EXPECT_DOUBLE_EQ(pacer.frameStart(100.0), 1.0 / 60);
}

}  // namespace
}  // namespace velmora::app
