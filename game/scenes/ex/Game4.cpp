/*
 * Sends both bonus callbacks down one path: the cells are ignored and a round for the current bet
 * index is pushed over the machine.
 */
#include "game/scenes/ex/Game4.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "game/bonus/Bonus3.hpp"

namespace velmora::slots4 {

Game4* Game4::create() { return stage::initAndAutorelease(new Game4); }

stage::Scene* Game4::scene() { return wrapInScene(create()); }

void Game4::onBonus(std::vector<slotmath::SlotCell>) { onBonus(); }

void Game4::onBonus() {
  if (stage::Scene* round = Bonus3::scene(betIndex)) stage::Director::shared().pushScene(round);
}

}  // namespace velmora::slots4
