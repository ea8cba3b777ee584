// Shared helpers of the bonus-round tests: the headless harness (tests/support) with the built
// content, a null render backend and an account over a store of the test's own; the screens the
// rounds open (store, congratulation), and a stand-in game scene that the rounds are pushed over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/util/Random.hpp"
#include "tests/support/SceneHarness.hpp"

namespace velmora::bonustest {

using testsupport::findAll;
using testsupport::shown;

// A game scene as the rounds see it: a layer that counts its enters and keeps a state of its own.
class StandInGame : public stage::Layer {
 public:
  static StandInGame* create();
  void onEnter() override;
  int enters = 0;
  int freeSpins = 7;  // state the round must leave alone
};

// The draws srand48(seed) hands out, computed apart from the process-wide generator.
std::vector<long> drawsOf(long seed, int count);
// The first seed from 1 on whose first `count` draws satisfy the predicate.
long findSeed(int count, const std::function<bool(const std::vector<long>&)>& fits);

class BonusTest : public testsupport::SceneHarness {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A tap (down and up in one frame) at a design point, then one frame.
  void tap(float x, float y) { tapInOneFrame({x, y}); }
  void tap(stage::Node* node);
  // Pushes the round's scene over the stand-in game and runs the frame that shows it.
  void pushRound(stage::Scene* round);
  [[nodiscard]] bool gameIsBack() const;
  // All sounds played so far, in order.
  [[nodiscard]] std::vector<std::string> sounds() const { return soundsPlayed(); }

  StandInGame* game_ = nullptr;
  stage::Scene* gameScene_ = nullptr;
  std::vector<int> storePages_;
  std::vector<int64_t> congrats_;
};

}  // namespace velmora::bonustest
