// Bonus2: the bag bonus of extended machine 2, pushed over its game scene. The player taps three of
// fifteen bags; each bursts into a coin with a small prize (1 to 6 line bets) that adds to the
// total, and after the third the total is credited, the congratulation shows and the scene pops 3 s
// later.
//
// The layer lives in the scene made by scene(). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Layer.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace stage {
class MenuItem;
class Ref;
class Scene;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

class BMFontEx;

class Bonus2 : public stage::Layer {
 public:
  static constexpr int kColumns = 5;
  static constexpr int kRows = 3;
  static constexpr float kEndSeconds = 3;

  static stage::Scene* scene(int betIndex);
  static Bonus2* create(int betIndex);
  using stage::Layer::init;
  bool init(int betIndex);

  // Handler of every bag.
  void menuTap(stage::Ref* sender);

  // The prize of one bag in line bets, from the draws it makes (always two).
  [[nodiscard]] static int64_t drawLineBets();
  // The coin sound for a total: "wm/sfx/coins_get31" below 100, "...32" below 500, else "...3".
  [[nodiscard]] static const char* soundFor(int64_t total);

  [[nodiscard]] int64_t getLineBet() const { return lineBet; }
  [[nodiscard]] int64_t getTotal() const { return total; }
  [[nodiscard]] int32_t getTapsLeft() const { return tapsLeft; }
  [[nodiscard]] const std::vector<stage::MenuItem*>& getBags() const { return bags; }
  [[nodiscard]] BMFontEx* getTotalLabel() const { return totalLabel; }
  [[nodiscard]] bool isCredited() const { return credited; }

 protected:
  Bonus2() = default;

 private:
  void _go2Game();
  void _end(float dt);

  int betIndex = 0;
  int64_t lineBet = 0;
  int64_t total = 0;
  int32_t tapsLeft = rules::kBagTaps;
  BMFontEx* totalLabel = nullptr;       // a child
  std::vector<stage::MenuItem*> bags;   // children of the menu
  stage::SpriteBatchNode* bagBatch = nullptr;
  bool credited = false;
};

}  // namespace velmora
