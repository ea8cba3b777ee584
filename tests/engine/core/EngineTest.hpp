// Shared fixture of the engine core tests: a fresh Director (and with it fresh scheduler, action
// manager, touch dispatcher and release pool) on a 960 x 640 frame, stepped in frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Director.hpp"
#include "engine/core/Ref.hpp"

namespace stage::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director& d = Director::shared();
    d.reset();
    d.setBackend(nullptr);
    d.setFrameSize({960, 640});
    d.setDesignResolutionSize({960, 640});
  }
  void TearDown() override {
    Director::shared().reset();
    Director::shared().setBackend(nullptr);
  }
  // Steps the director n frames of 1/60 s.
  static void frames(int n) {
    for (int i = 0; i < n; ++i) Director::shared().step(kFrame);
  }
};

}  // namespace stage::testing
