// Shared fixture of the dialog tests: the headless harness (tests/support) on a 960 x 640 frame (no
// render backend unless a test installs one), the built content as resource root, a fresh
// process-wide in-memory store with the account made on first use over it, sounds recorded at full
// volume, outgoing bridge messages and the log kept, and the generator seeded. A running scene holds
// `root`.
#pragma once

#include <gtest/gtest.h>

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
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/util/Util.hpp"
#include "tests/support/SceneHarness.hpp"

namespace velmora::testing {

inline constexpr float kFrame = testsupport::kFrame;
inline const std::string kAssets = std::string(VELMORA_BINARY_DIR) + "/assets";

class DialogTest : public testsupport::SceneHarness {
 protected:
  void SetUp() override {
    seed(20261223);
    useBuiltContent();
    freshDirector();
    dropAccount();
    freshSharedStore();
    recordSounds(true);
    recordBridge();
    captureLog();
    runRootLayer();
  }

  // A 100 x 100 button at p under everything, counting its taps in `belowTaps`.
  void buttonBelow(stage::Vec2 p) {
    stage::MenuItem* item = stage::MenuItem::create([this](stage::Ref*) { ++belowTaps; });
    item->setContentSize({100, 100});
    item->setPosition(p);
    stage::Menu* menu = stage::Menu::create(item);
    menu->setPosition(0, 0);
    root->addChild(menu, -1);
  }
  [[nodiscard]] bool logged(const std::string& text) const { return SceneHarness::logged(text) > 0; }
  [[nodiscard]] int countPlayed(const std::string& name) const { return soundLines(name); }
  [[nodiscard]] int countSent(const std::string& name) const { return countSentNamed(name); }
  // The children of a node of one type.
  template <class T>
  static std::vector<T*> childrenOf(const stage::Node* node) {
    return testsupport::childrenOf<T>(node);
  }

  stage::Scene*& scene = rootScene_;
  stage::Layer*& root = rootLayer_;
  stage::RecordingSoundBackend*& sounds = sound_;
  std::vector<stage::BridgeMessage>& sent = bridge_;
  std::vector<std::string>& lines = log_;
  int belowTaps = 0;
};

}  // namespace velmora::testing
