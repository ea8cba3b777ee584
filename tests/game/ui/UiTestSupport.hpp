// Shared fixture of the shell tests: a fresh Director on a 960 x 640 frame stepped in frames of
// 1/60 s, an in-memory key-value store with a fresh account over it, sounds recorded, outgoing
// bridge messages recorded and the log captured. A running scene holds `root`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/util/Util.hpp"

namespace velmora::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage::Director& d = stage::Director::shared();
    d.reset();
    d.setBackend(nullptr);
    d.setFrameSize({frameWidth(), frameHeight()});
    d.setDesignResolutionSize({frameWidth(), frameHeight()});
    DataCenter::replaceShared(nullptr);
    stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
    auto backend = std::make_unique<stage::RecordingSoundBackend>();
    sounds = backend.get();
    stage::Audio::shared().setBackend(std::move(backend));
    stage::NativeBridge::shared().setHostHandler([this](const stage::BridgeMessage& m) { sent.push_back(m); });
    logId_ = stage::addLogListener([this](std::string_view line) { lines.emplace_back(line); });
    Util::setTimeSource([this] { return now; });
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
    Util::setTimeSource({});
    DataCenter::replaceShared(nullptr);
  }
  virtual float frameWidth() const { return 960; }
  virtual float frameHeight() const { return 640; }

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
  static stage::KeyValueStore& store() { return stage::KeyValueStore::shared(); }
  static DataCenter& account() { return *DataCenter::sharedCenter(); }

  stage::Scene* scene = nullptr;
  stage::Layer* root = nullptr;
  stage::RecordingSoundBackend* sounds = nullptr;
  std::vector<stage::BridgeMessage> sent;
  std::vector<std::string> lines;
  int64_t now = 1'700'000'000;

 private:
  int logId_ = 0;
};

}  // namespace velmora::testing
