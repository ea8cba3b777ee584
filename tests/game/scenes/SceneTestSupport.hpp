// The stage of the classic game scene tests: a fresh headless Director on a null backend stepped
// 1/60 s a frame, the generated content as resource root, an account over an in-memory store, the
// recorded sounds, the log lines, the bridge messages sent and the dialogs the scene opened.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/scenes/Game.hpp"
#include "game/scenes/GameLinks.hpp"
#include "game/slots/present/SlotMachineBase.hpp"

namespace velmora::scenestest {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a game scene (as made by a scene() of a machine) and one frame; returns its game layer
  // (a scene without one fails the test and stops the program).
  template <class G>
  G* open(stage::Scene* scene) {
    G* game = dynamic_cast<G*>(openScene(scene));
    if (game == nullptr) fatal("the scene holds no game layer of the expected class");
    return game;
  }
  Game* openScene(stage::Scene* scene);
  [[noreturn]] static void fatal(const char* what);

  // Advances by whole frames of 1/60 s covering the seconds.
  void advance(double seconds);
  void frame() { advance(1.0 / 60.0); }
  // A tap (down and up) at a design point, then one frame.
  void tap(float x, float y);
  // A tap on the middle of a node.
  void tap(stage::Node* node);

  [[nodiscard]] stage::Scene* running() const;
  // How often a sound was played since the last clearSounds().
  [[nodiscard]] int played(const std::string& name) const;
  void clearSounds();
  [[nodiscard]] int logged(const std::string& text) const;
  // Bridge messages of a name sent so far.
  [[nodiscard]] std::vector<stage::BridgeMessage> sent(const std::string& name) const;

  DataCenter& center() { return *DataCenter::sharedCenter(); }
  // Sets the experience to the start of a level.
  void setLevel(int level);

  std::unique_ptr<stage::KeyValueStore> store_;
  stage::RecordingSoundBackend* sound_ = nullptr;
  stage::NullBackend backend_;
  std::vector<std::string> log_;
  int logListener_ = 0;
  std::vector<stage::BridgeMessage> bridge_;
  // What the scene opened through its links.
  std::vector<int> storePages_;
  std::vector<int> paytables_;
  std::vector<int> chooserMultiples_;
  int bigWins_ = 0;
  int levelups_ = 0;
  std::vector<bool> tips_;
  GameLinks original_;
};

// True when a node is in the running scene and it and its ancestors are visible.
bool shown(const stage::Node* node);
// The file name of the picture a sprite (or the first sprite below a node) shows, or "".
std::string pictureOf(const stage::Node* node);
// Every descendant of the type T.
template <class T>
std::vector<T*> findAll(stage::Node* root) {
  std::vector<T*> out;
  std::function<void(stage::Node*)> walk = [&](stage::Node* n) {
    if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    for (stage::Node* c : n->getChildren()) walk(c);
  };
  if (root != nullptr) walk(root);
  return out;
}
// Every sprite below a node showing a picture file.
std::vector<stage::Node*> spritesOf(stage::Node* root, const std::string& picture);

}  // namespace velmora::scenestest
