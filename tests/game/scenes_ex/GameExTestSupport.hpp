// The stage of the extended game scene tests: the headless harness (tests/support) with the built
// content, a null render backend, a rich account over a fresh process-wide store and the lobbies to
// go home to. Spin outcomes are scripted through the machine's evaluation hook: each evaluation takes
// the next scripted change (after clearing the drawn wins and features), or none once the script is
// used up.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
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
#include "tests/support/SceneHarness.hpp"

namespace velmora::scenesextest {

using testsupport::findAll;
using testsupport::shown;

using Change = std::function<void(slotmath::SpinResult&)>;

// Scripted changes.
Change plain();
Change win(int64_t amount);
Change scatter();
Change fire();
Change bonus();

class GameExTest : public testsupport::SceneHarness {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a game scene and one frame; returns its game layer.
  template <class G>
  G* open(stage::Scene* scene) {
    return dynamic_cast<G*>(openScene(scene));
  }
  GameEx* openScene(stage::Scene* scene) { return dynamic_cast<GameEx*>(openFramed(scene)); }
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

  // A tap on the middle of a node, then one frame.
  void tap(stage::Node* node);
  // The finger on the middle of a node for the seconds, then lifted.
  void hold(stage::Node* node, double seconds);
  [[nodiscard]] std::vector<stage::BridgeMessage> sent(const std::string& name) const { return sentNamed(name); }

  std::deque<Change> changes_;
  int evaluations_ = 0;
};

}  // namespace velmora::scenesextest
