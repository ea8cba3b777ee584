/*
 * Adds the fire sweep to the shared machine setup, starts it once a fire spin has begun, and
 * pushes the bonus round over the machine scene.
 */
#include "game/scenes/ex/Game2.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "game/bonus/Bonus2.hpp"

namespace velmora::slots2 {

Game2* Game2::create() { return stage::initAndAutorelease(new Game2); }

stage::Scene* Game2::scene() { return wrapInScene(create()); }

void Game2::setupSlots() {
  ExtendedGame::setupSlots();
  addFireSweep();
}

void Game2::afterSpinStarted(present::SpinType kind) {
  if (kind == present::SpinType::Fire) _onFireSpin();
}

void Game2::onBonus(std::vector<slotmath::SlotCell>) { onBonus(); }

void Game2::onBonus() {
  Util::playEffect("wm/sfx/bonus_voice");
  // When no round scene is made, the player stays on the machine.
  if (stage::Scene* round = Bonus2::scene(betIndex)) stage::Director::shared().pushScene(round);
}

}  // namespace velmora::slots2
