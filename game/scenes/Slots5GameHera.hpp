// velmora::slots5::GameHera: the scene of classic machine 5: falling symbols with the coin drop of
// every winning cascade step, the risk bonus (Bonus0) and wins handled at once. Lives in the scene
// made by scene() until menuHome replaces it. Main thread only.
#pragma once

#include <cstdint>

#include "game/scenes/ClassicGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace velmora::slots5 {

class GameHera : public ClassicGame<SlotMachine>, public present::ObserverAdapter {
 public:
  static GameHera* create();
  static stage::Scene* scene();
  bool init() override;

  void menuSpin(stage::Ref* sender) override;

  // The machine's events (the others stay empty).
  using ObserverAdapter::onBonus;
  using ObserverAdapter::onWin;
  void onSpinOver() override;
  void onGetXP(stage::Vec2 from, stage::Vec2 to) override;
  void onBonus() override;
  void onFreeSpin(int count) override;
  void onWin(int64_t amount) override;
  void onEachWin(int64_t amount) override;

  stage::SpriteBatchNode* coinBatch = nullptr;

 protected:
  GameHera() = default;
};

}  // namespace velmora::slots5
