// RiskReelGame<Machine>: the scenes of classic machines 6 and 7 (Game6, Game7): spinning reels with
// the fire spin, the delayed win handling and the risk bonus (Bonus0). The two differ only in their
// type number, which also picks the background and the spin sound. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/bonus/Bonus0.hpp"
#include "game/scenes/ClassicGame.hpp"
#include "game/slots/common/SlotTypes.hpp"

namespace velmora::scenes {

template <class Machine>
class RiskReelGame : public ClassicGame<Machine>, public present::ObserverAdapter {
 public:
  bool initAs(SM_TYPE type) {
    if (!Game::init()) return false;
    this->machineType = type;
    stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/fly_coins.plist");
    background = makeBackground(type);
    if (background != nullptr) this->addChild(background);
    effectLayer = stage::Layer::create();
    this->addChild(effectLayer);
    if (!this->addMachine(this)) return false;
    this->addChild(this->panel());
    this->machine->updateExp();
    this->updateSpinBtn(this->freeSpins);
    return true;
  }

  void menuSpin(stage::Ref*) override {
    const present::SpinCode code = this->spinPaid();
    if (present::spinStarted(code)) {
      Util::playEffect("sfx/spin" + std::to_string(this->machineType));
      this->titleBar->updateUserInfo();
    }
    this->onGameSpin(code);
  }
  void showLevelupDialog() override {
    Game::showLevelupDialog();
    this->machine->updatePayouts();
  }
  void onGameWin(int64_t) override { this->finishDelayedWin(); }

  // The machine's events (the others stay empty).
  using ObserverAdapter::onBonus;
  using ObserverAdapter::onWin;
  void onSpinOver() override { this->continueFreeSpins(); }
  void onGetXP(stage::Vec2 from, stage::Vec2) override { this->belizerExp(from, false); }
  void onBonus() override { this->pushBonusRound(Bonus0::scene(this->betIndex)); }
  void onFreeSpin(int count) override { this->startFreeSpins(count); }
  void onWin(int64_t amount, float delay) override { this->delayedWin(amount, delay); }
  void onFireSpin() override { fireSpinEffect(this, effectLayer, background); }

  stage::Sprite* background = nullptr;
  stage::Layer* effectLayer = nullptr;
};

}  // namespace velmora::scenes
