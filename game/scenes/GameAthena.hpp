// GameAthena: the scene of classic machine 1 (velmora::slotsaethra): the egg column beside the
// reels (BonusAthena) with its coin and free-spin shows, the fire spin and the delayed win handling.
// Lives in the scene made by scene() until menuHome replaces it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bonus/BonusAthena.hpp"
#include "game/scenes/ClassicGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace velmora::slotsaethra {

class GameAthena : public ClassicGame<SlotMachine>, public present::ObserverAdapter, public BonusAthenaDelegate {
 public:
  static GameAthena* create();
  static stage::Scene* scene();
  bool init() override;

  void menuSpin(stage::Ref* sender) override;
  void showLevelupDialog() override;
  void onGameWin(int64_t amount) override;
  void _onGameWin(float dt) override;

  // The machine's events (the others stay empty).
  using ObserverAdapter::onBonus;
  using ObserverAdapter::onWin;
  void onSpinOver() override;
  void onGetXP(stage::Vec2 from, stage::Vec2 to) override;
  void onBonus(std::vector<slotmath::SlotCell> cells) override;
  void onFreeSpin(int count) override;
  void onWin(int64_t amount, float delay) override;
  void onFireSpin() override;

  // The egg column's prizes.
  void bonusFreeSpin(int32_t count) override;
  void bonusAddCoins(int64_t coins) override;
  void bonusWild(std::vector<slotmath::SlotCell>) override {}

  // The first free spin of an egg's free spins.
  void _doFS();
  // The coins bursting out of a broken egg, drawn from batch.
  void _flyCoins(stage::SpriteBatchNode* batch);

  stage::Sprite* background = nullptr;
  stage::Layer* effectLayer = nullptr;
  BonusAthena* eggBonus = nullptr;
  stage::SpriteBatchNode* coinBatch = nullptr;

 protected:
  GameAthena() = default;

 private:
  struct EggShow {
    stage::Layer* layer = nullptr;
    stage::Layer* shade = nullptr;
    stage::SpriteBatchNode* coins = nullptr;
    stage::Sprite* egg = nullptr;
    stage::Sprite* left = nullptr;
    stage::Sprite* right = nullptr;
  };
  // The layer of a broken egg: barrier, shade fading in, coins, the egg and its two hidden halves.
  EggShow buildEggShow(const char* egg, const char* left, const char* right);
};

}  // namespace velmora::slotsaethra
