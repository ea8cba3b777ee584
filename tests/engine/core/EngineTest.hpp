// Shared fixture of the engine core tests: the headless harness (tests/support) with a fresh
// Director (and with it fresh scheduler, action manager, touch dispatcher and release pool) on a
// 960 x 640 frame, stepped in frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Director.hpp"
#include "engine/core/Ref.hpp"
#include "tests/support/StageHarness.hpp"

namespace stage::testing {

inline constexpr float kFrame = velmora::testsupport::kFrame;

class EngineTest : public velmora::testsupport::StageHarness {
 protected:
  void SetUp() override { freshDirector(); }
};

}  // namespace stage::testing
