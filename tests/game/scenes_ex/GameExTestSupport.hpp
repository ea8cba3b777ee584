// The stage of the extended game scene tests: a fresh headless Director on a null backend stepped
// 1/60 s a frame, the generated content as resource root, an account over an in-memory store, the
// recorded sounds, the log lines and the bridge messages sent. Spin outcomes are scripted through
// the machine's evaluation hook: each evaluation takes the next scripted change (after clearing the
// drawn wins and features), or none once the script is used up.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/scenes/ex/GameEx.hpp"
#include "game/slots/present/SlotMachineBase.hpp"

namespace velmora::scenesextest {

using Change = std::function<void(slotmath::SpinResult&)>;

// Scripted changes.
Change plain();
Change win(int64_t amount);
Change scatter();
Change fire();
Change bonus();

class GameExTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a game scene and one frame; returns its game layer.
  template <class G>
  G* open(stage::Scene* scene) {
    return dynamic_cast<G*>(openScene(scene));
  }
  GameEx* openScene(stage::Scene* scene);
  // Scripts the evaluations of a machine.
  void script(present::SlotMachineBase* machine, std::vector<Change> changes);
  // Runs a game scene as open() does and scripts its machine's evaluations.
  template <class G>
  G* openScripted(stage::Scene* scene, std::vector<Change> changes) {
    G* game = open<G>(scene);
    EXPECT_NE(game, nullptr);
    if (game != nullptr) script(game->machine, std::move(changes));
    return game;
  }
  [[nodiscard]] int evaluations() const { return evaluations_; }

  void advance(double seconds);
  void frame() { advance(1.0 / 60.0); }
  // Frames until the condition holds (true) or the seconds run out (false).
  bool runUntil(const std::function<bool()>& condition, double seconds);
  // A tap on the middle of a node, then one frame.
  void tap(stage::Node* node);
  // The finger on the middle of a node for the seconds, then lifted.
  void hold(stage::Node* node, double seconds);

  [[nodiscard]] stage::Scene* running() const;
  [[nodiscard]] int played(const std::string& name) const;
  void clearSounds();
  // Log lines containing the text / equal to it.
  [[nodiscard]] int logged(const std::string& text) const;
  [[nodiscard]] int loggedLine(const std::string& line) const;
  [[nodiscard]] std::vector<stage::BridgeMessage> sent(const std::string& name) const;

  DataCenter& center() { return *DataCenter::sharedCenter(); }
  void setLevel(int level);

  stage::RecordingSoundBackend* sound_ = nullptr;
  stage::NullBackend backend_;
  std::vector<std::string> log_;
  int logListener_ = 0;
  std::vector<stage::BridgeMessage> bridge_;
  std::deque<Change> changes_;
  int evaluations_ = 0;
};

// True when a node is in the running scene and it and its ancestors are visible.
bool shown(const stage::Node* node);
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

}  // namespace velmora::scenesextest
