// The stage of the classic game scene tests: the headless harness (tests/support) with the built
// content, a null render backend, a rich account over a store of the test's own, the lobbies to go
// home to, and the dialogs the scene opened through its links.
#pragma once

#include <gtest/gtest.h>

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
#include "tests/support/SceneHarness.hpp"

namespace velmora::scenestest {

using testsupport::findAll;
using testsupport::pictureOf;
using testsupport::shown;
using testsupport::spritesOf;

class SceneTest : public testsupport::SceneHarness {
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

  // A tap (down and up) at a design point, then one frame; on the middle of a node.
  void tap(float x, float y) { tapInOneFrame({x, y}); }
  void tap(stage::Node* node);
  // Bridge messages of a name sent so far.
  [[nodiscard]] std::vector<stage::BridgeMessage> sent(const std::string& name) const { return sentNamed(name); }

  // What the scene opened through its links.
  std::vector<int> storePages_;
  std::vector<int> paytables_;
  std::vector<int> chooserMultiples_;
  int bigWins_ = 0;
  int levelups_ = 0;
  std::vector<bool> tips_;
  GameLinks original_;
};

}  // namespace velmora::scenestest
