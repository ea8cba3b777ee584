// Shared fixture of the dialog tests: a fresh Director on a 960 x 640 frame stepped in frames of
// 1/60 s (null backend unless a test installs one), the generated content of the build as resource
// root, an in-memory key-value store with a fresh account over it, sounds recorded, outgoing bridge
// messages recorded, the log captured and the random generator seeded. A running scene holds `root`.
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

namespace velmora::testing {

inline constexpr float kFrame = 1.0f / 60.0f;
inline const std::string kAssets = std::string(VELMORA_BINARY_DIR) + "/assets";

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::srand48(20261223);
    stage::FileUtils::shared().setResourceRoot(kAssets);
    stage::Director& d = stage::Director::shared();
    d.reset();
    d.setBackend(nullptr);
    d.setFrameSize({960, 640});
    d.setDesignResolutionSize({960, 640});
    DataCenter::replaceShared(nullptr);
    stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
    auto backend = std::make_unique<stage::RecordingSoundBackend>();
    sounds = backend.get();
    stage::Audio::shared().setBackend(std::move(backend));
    stage::Audio::shared().setEffectsVolume(1);
    stage::Audio::shared().setBackgroundMusicVolume(1);
    stage::NativeBridge::shared().setHostHandler([this](const stage::BridgeMessage& m) { sent.push_back(m); });
    logId_ = stage::addLogListener([this](std::string_view line) { lines.emplace_back(line); });
    scene = stage::Scene::create();
    root = stage::Layer::create();
    scene->addChild(root);
    d.runWithScene(scene);
    d.step(kFrame);
  }
  void TearDown() override {
    stage::removeLogListener(logId_);
    stage::Director::shared().reset();
    stage::NativeBridge::shared().setHostHandler({});
    DataCenter::replaceShared(nullptr);
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) stage::Director::shared().step(kFrame);
  }
  static void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  static void touchDown(stage::Vec2 p) {
    stage::Director::shared().queueTouch(stage::TouchPhase::Began, 1, p);
    frames(1);
  }
  static void touchUp(stage::Vec2 p) {
    stage::Director::shared().queueTouch(stage::TouchPhase::Ended, 1, p);
    frames(1);
  }
  static void tap(stage::Vec2 p) {
    touchDown(p);
    touchUp(p);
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
  [[nodiscard]] bool logged(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  [[nodiscard]] int countPlayed(const std::string& name) const {
    int n = 0;
    for (const auto& l : lines) n += l == "sound> " + name ? 1 : 0;
    return n;
  }
  [[nodiscard]] int countSent(const std::string& name) const {
    int n = 0;
    for (const auto& m : sent) n += m.name == name ? 1 : 0;
    return n;
  }
  // The children of a node of one type.
  template <class T>
  static std::vector<T*> childrenOf(const stage::Node* node) {
    std::vector<T*> out;
    for (stage::Node* c : node->getChildren())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  static stage::KeyValueStore& store() { return stage::KeyValueStore::shared(); }
  static DataCenter& account() { return *DataCenter::sharedCenter(); }

  stage::Scene* scene = nullptr;
  stage::Layer* root = nullptr;
  stage::RecordingSoundBackend* sounds = nullptr;
  std::vector<stage::BridgeMessage> sent;
  std::vector<std::string> lines;
  int belowTaps = 0;

 private:
  int logId_ = 0;
};

}  // namespace velmora::testing
