// GameZeus: the scene of classic machine 2 (velmora::slotszeus): the three jackpot counters that
// grow while the scene runs, the bonus board (BonusScene) and the coin drop of every winning
// cascade step; wins are handled at once. Lives in the scene made by scene() until menuHome
// replaces it. Main thread only.
#pragma once

#include <cstdint>

#include "game/scenes/ClassicGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace stage {
class BitmapFontLabel;
}

namespace velmora::slotszeus {

class GameZeus : public ClassicGame<SlotMachine>, public present::ObserverAdapter {
 public:
  static GameZeus* create();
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

  // The jackpot timers and the labels.
  void _updateMegaJackpot(float dt);
  void _updateMidiJackpot(float dt);
  void _updateMiniJackpot(float dt);
  void _updateJackpotInfo();

  stage::BitmapFontLabel* megaLabel = nullptr;
  stage::BitmapFontLabel* midiLabel = nullptr;
  stage::BitmapFontLabel* miniLabel = nullptr;
  stage::SpriteBatchNode* coinBatch = nullptr;

 protected:
  GameZeus() = default;
};

}  // namespace velmora::slotszeus
