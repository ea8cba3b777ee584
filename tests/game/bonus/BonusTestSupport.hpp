// Shared helpers of the bonus-round tests: a headless Director stepped frame by frame at 1/60 s, an
// account over an in-memory store, recorded sounds, captured log lines and the screens the rounds
// open (store, congratulation), and a stand-in game scene that the rounds are pushed over.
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

namespace velmora::bonustest {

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

class BonusTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Advances the Director by whole frames of 1/60 s covering the seconds.
  void advance(double seconds);
  void frame() { advance(1.0 / 60.0); }
  // A tap (down and up in one frame) at a design point, then one frame.
  void tap(float x, float y);
  void tap(stage::Node* node);
  // Pushes the round's scene over the stand-in game and runs the frame that shows it.
  void pushRound(stage::Scene* round);
  // The scene on screen.
  [[nodiscard]] stage::Scene* running() const;
  [[nodiscard]] bool gameIsBack() const;

  // How often a sound was played so far; all sounds in order.
  [[nodiscard]] int played(const std::string& name) const;
  [[nodiscard]] std::vector<std::string> sounds() const;
  // How many log lines so far contain the text.
  [[nodiscard]] int logged(const std::string& text) const;

  DataCenter& center() { return *DataCenter::sharedCenter(); }
  void setLevel(int level);

  std::unique_ptr<stage::KeyValueStore> store_;
  stage::RecordingSoundBackend* sound_ = nullptr;
  stage::NullBackend backend_;
  StandInGame* game_ = nullptr;
  stage::Scene* gameScene_ = nullptr;
  std::vector<std::string> log_;
  int logListener_ = 0;
  std::vector<int> storePages_;
  std::vector<int64_t> congrats_;
};

// True when a node and its ancestors are visible and it is in the running scene.
bool shown(const stage::Node* node);
// Every descendant of a node of the type T.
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

}  // namespace velmora::bonustest
