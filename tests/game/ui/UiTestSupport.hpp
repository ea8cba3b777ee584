// Shared fixture of the shell tests: the headless harness (tests/support) on a 960 x 640 frame (a
// fixture may choose another), a fresh process-wide in-memory store with the account made on first
// use over it, sounds recorded, outgoing bridge messages and the log kept, and the time of day held
// in `now`. A running scene holds `root`.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/util/Util.hpp"
#include "tests/support/SceneHarness.hpp"

namespace velmora::testing {

inline constexpr float kFrame = testsupport::kFrame;

class ShellTest : public testsupport::SceneHarness {
 protected:
  void SetUp() override {
    freshDirector({frameWidth(), frameHeight()}, {frameWidth(), frameHeight()});
    dropAccount();
    freshSharedStore();
    recordSounds();
    recordBridge();
    captureLog();
    holdClock(now);
    runRootLayer();
  }
  virtual float frameWidth() const { return 960; }
  virtual float frameHeight() const { return 640; }

  [[nodiscard]] bool logged(const std::string& text) const { return SceneHarness::logged(text) > 0; }
  [[nodiscard]] int countPlayed(const std::string& name) const { return soundLines(name); }
  [[nodiscard]] int countSent(const std::string& name) const { return countSentNamed(name); }

  stage::Scene*& scene = rootScene_;
  stage::Layer*& root = rootLayer_;
  stage::RecordingSoundBackend*& sounds = sound_;
  std::vector<stage::BridgeMessage>& sent = bridge_;
  std::vector<std::string>& lines = log_;
  int64_t now = 1'700'000'000;
};

}  // namespace velmora::testing
