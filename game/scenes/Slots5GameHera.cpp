/*
 * Runs the scene of a cascading classic machine by passing its events on to shared game code. init
 * builds the background, machine, panel and coin batch; menuSpin then requests paid spins, and the
 * machine reports back through the on... handlers. onEachWin drops coins into the batch that init
 * made.
 */
#include "game/scenes/Slots5GameHera.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/bonus/Bonus0.hpp"

namespace velmora::slots5 {

GameHera* GameHera::create() { return stage::initAndAutorelease(new GameHera); }

stage::Scene* GameHera::scene() { return wrapInScene(create()); }

bool GameHera::init() {
  if (!Game::init()) return false;
  machineType = 5;
  if (stage::Sprite* background = scenes::makeBackground(machineType)) addChild(background);
  if (!addMachine(this)) return false;
  addChild(panel());
  coinBatch = scenes::makeBatch("gfx/img_coin.png");
  addChild(coinBatch);
  return true;
}

void GameHera::menuSpin(stage::Ref*) {
  const present::SpinCode code = spinPaid();
  // Only a started spin refreshes the title bar, while onGameSpin receives every code, refusals
  // included.
  if (present::spinStarted(code)) titleBar->updateUserInfo();
  onGameSpin(code);
}

void GameHera::onSpinOver() { continueFreeSpins(); }

void GameHera::onGetXP(stage::Vec2 from, stage::Vec2) { belizerExp(from, false); }

void GameHera::onBonus() { pushBonusRound(Bonus0::scene(betIndex)); }

void GameHera::onFreeSpin(int count) { startFreeSpins(count); }

void GameHera::onWin(int64_t amount) { Game::onGameWin(amount); }

void GameHera::onEachWin(int64_t amount) { scenes::dropCoins(this, coinBatch, amount, lineBet(), 3); }

}  // namespace velmora::slots5
