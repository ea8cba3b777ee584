// ExtendedGame<Machine>: what the four extended machine scenes share on top of GameEx: the machine
// of their namespace (a child, observed by the scene), the background, the spin request with the
// scene's spin sound, the experience labels that follow the bet, and the fire-spin sweep of the
// machines that have one. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Actions.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/scenes/ex/GameEx.hpp"
#include "game/ui/ShakeAction.hpp"
#include "game/util/Util.hpp"

namespace velmora::scenesex {

// The background picture of extended machine n at (480, 320), scaled by Util::scale().
stage::Sprite* makeBackground(int machine);
// The spin sound of extended machine n ("wm/sfx/spinN").
std::string spinSound(int machine);

}  // namespace velmora::scenesex

namespace velmora {

template <class Machine, int Number>
class ExtendedGame : public GameEx {
 public:
  using GameEx::onBonus;

  void setupBg() override {
    if (stage::Sprite* bg = scenesex::makeBackground(Number)) addChild(bg);
  }
  void setupSlots() override {
    Machine* made = Machine::create();
    machine = made;
    if (made == nullptr) return;  // the initialiser fails (machineReady)
    made->observer = this;
    addChild(made);
    machineNumber = Number;
  }
  present::SpinCode onSpin(present::SpinType kind) override {
    const present::SpinCode code = machine->spin(DataCenter::sharedCenter()->getBet(betIndex), kind);
    if (present::spinStarted(code)) {
      Util::playEffect(scenesex::spinSound(Number));
      afterSpinStarted(kind);
    }
    return code;
  }
  void onChangeBet() override { machine->updateExp(); }
  int64_t getBetLines() override { return 50; }
  [[nodiscard]] bool machineReady() const override { return machine != nullptr; }

  Machine* machine = nullptr;
  // The fire over the reels (machines 1 and 2; null elsewhere).
  stage::ParticleSystem* fireSweep = nullptr;

 protected:
  // A spin started (code 0 or 3).
  virtual void afterSpinStarted(present::SpinType kind) { (void)kind; }

  // Adds the hidden fire sweep.
  void addFireSweep() {
    fireSweep = stage::ParticleSystem::create("wm/psx/fs.plist");
    if (fireSweep == nullptr) return;
    fireSweep->setVisible(false);
    addChild(fireSweep, 5);
  }
  // The sweep runs over the reels while the scene shakes.
  void _onFireSpin() {
    if (fireSweep != nullptr) {
      fireSweep->stopAllActions();
      fireSweep->setPosition(207.5f, 120);
      fireSweep->runAction(stage::act::seq(stage::Show::create(),
                                           stage::act::call([] { Util::playEffect("wm/sfx/fire_spin"); }),
                                           stage::MoveBy::create(1.2f, stage::Vec2{524, 0}), stage::Hide::create()));
    } else {
      Util::playEffect("wm/sfx/fire_spin");
    }
    runAction(ShakeAction::create(3, 3));
  }
};

}  // namespace velmora
