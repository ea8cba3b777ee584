// Game1: extended machine 1. Its egg column (MiGame1) advances at every started spin and breaks an
// egg into chips on the bonus symbols; a fire spin sweeps fire over the reels. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bonus/BonusAthena.hpp"
#include "game/scenes/ex/ExtendedGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace stage {
class Layer;
class Scene;
class SpriteBatchNode;
}  // namespace stage

namespace velmora::slots1 {

class Game1 : public ExtendedGame<SlotMachine, 1>, public MiGameDelegate1 {
 public:
  static Game1* create();
  static stage::Scene* scene();

  void setupBg() override;
  void setupSlots() override;
  using GameEx::onBonus;
  void onBonus(std::vector<slotmath::SlotCell> cells) override;

  void migameFreeSpin(int32_t count) override;
  void migameAddCoins(int64_t coins) override;
  void migameWild(std::vector<slotmath::SlotCell> cells) override;

  MiGame1* eggBonus = nullptr;
  stage::SpriteBatchNode* coinBatch = nullptr;

 protected:
  Game1() = default;
  void afterSpinStarted(present::SpinType kind) override;

 private:
  void _flyCoins(stage::SpriteBatchNode* batch);
};

}  // namespace velmora::slots1
