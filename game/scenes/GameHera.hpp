// GameHera: the scene of classic machine 3 (velmora::slotshera): the cascade multiplier display
// x1/x2/x3/x5 beside the reels and the coin drop of every winning cascade step; wins are handled at
// once. Lives in the scene made by scene() until menuHome replaces it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/ClassicGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace velmora::slotshera {

class GameHera : public ClassicGame<SlotMachine>, public present::ObserverAdapter {
 public:
  static GameHera* create();
  static stage::Scene* scene();
  bool init() override;

  void menuSpin(stage::Ref* sender) override;

  // The machine's events (the others stay empty).
  using ObserverAdapter::onWin;
  void onSpinOver() override;
  void onGetXP(stage::Vec2 from, stage::Vec2 to) override;
  void onFreeSpin(int count) override;
  void onWin(int64_t amount) override;
  void onEachWin(int64_t amount) override;
  void onUpdatMultiple(int kind) override;

  // Shows the multiplier of a cascade count (below 2 x1, 2 x2, 3 x3, more x5); -1 hides them all.
  void _updateMultiple(int kind);

  // x1, x2, x3, x5.
  std::vector<stage::Sprite*> multipliers;
  stage::SpriteBatchNode* coinBatch = nullptr;

 protected:
  GameHera() = default;
};

}  // namespace velmora::slotshera
