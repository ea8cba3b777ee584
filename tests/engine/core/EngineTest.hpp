// Shared fixture of the engine core tests: the headless harness (tests/support) with a fresh
// Director (and with it fresh scheduler, action manager, touch dispatcher and release pool) on a
// 960 x 640 frame, stepped in frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Ref.hpp"
#include "tests/support/StageHarness.hpp"

namespace stage::testing {

inline constexpr float kFrame = velmora::testsupport::kFrame;

class EngineTest : public velmora::testsupport::StageHarness {
 protected:
  void SetUp() override { freshDirector(); }

  // Adds to `parent` a layer at the modal barriers' priority (-129) that swallows every touch it is
  // offered, as a dialog's barrier does; returns it.
  static Layer* addModalBarrier(Node* parent) {
    struct Swallow : Layer {
      bool onTouchBegan(Touch*) override { return true; }
    };
    auto* modal = new Swallow;
    modal->init();
    modal->autorelease();
    modal->setTouchPriority(-129);
    modal->setTouchEnabled(true);
    parent->addChild(modal);
    return modal;
  }
};

}  // namespace stage::testing
