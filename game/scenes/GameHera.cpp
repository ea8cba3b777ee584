/*
 * Runs the scene around machine 3 and keeps its multiplier display in step with the cascades. The
 * machine reports each cascade count through onUpdatMultiple, and _updateMultiple turns it into
 * one of four sprites. A paid spin resets the display to x1 and the award of free spins clears it.
 * Visibility and running actions of the sprites are the display's only state.
 */
#include "game/scenes/GameHera.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"

namespace velmora::slotshera {

using stage::Vec2;

GameHera* GameHera::create() { return stage::initAndAutorelease(new GameHera); }

stage::Scene* GameHera::scene() { return wrapInScene(create()); }

bool GameHera::init() {
  if (!Game::init()) return false;
  machineType = 3;
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/hera_mis.plist", "gfx/hera_mis.pvr.ccz");
  if (stage::Sprite* background = scenes::makeBackground(machineType)) addChild(background);

  stage::SpriteBatchNode* side = scenes::makeBatch("gfx/hera_mis.pvr.ccz");
  addChild(side);
  if (stage::Sprite* frame = Util::create("img_multi_bg.png", true)) {
    frame->setPosition(57.5f, 323);
    side->addChild(frame);
  }
  // _updateMultiple picks sprites by position in this list, so both orders must change together.
  const int numbers[] = {1, 2, 3, 5};
  const Vec2 places[] = {{58, 230.5f}, {56.5f, 303.5f}, {55.5f, 374.5f}, {56.5f, 447.5f}};
  for (int i = 0; i < 4; ++i) {
    stage::Sprite* sprite = Util::create("img_mul_x" + std::to_string(numbers[i]) + ".png", true);
    // An empty sprite stands in for a missing picture, so the list always has four entries and
    // index 3 stays valid.
    if (sprite == nullptr) sprite = stage::Sprite::create();
    sprite->setPosition(places[i]);
    side->addChild(sprite);
    multipliers.push_back(sprite);
  }

  if (!addMachine(this)) return false;
  addChild(panel());
  coinBatch = scenes::makeBatch("gfx/img_coin.png");
  addChild(coinBatch);
  // New sprites start visible, which the display would read as already lit.
  _updateMultiple(-1);
  return true;
}

void GameHera::menuSpin(stage::Ref*) {
  // Happens before the spin is tried, so x1 shows even when the spin is refused.
  _updateMultiple(0);
  const present::SpinCode code = spinPaid();
  if (present::spinStarted(code)) titleBar->updateUserInfo();
  onGameSpin(code);
}

void GameHera::onSpinOver() { continueFreeSpins(); }

void GameHera::onGetXP(Vec2 from, Vec2) { belizerExp(from, false); }

void GameHera::onFreeSpin(int count) {
  _updateMultiple(-1);
  startFreeSpins(count);
}

void GameHera::onWin(int64_t amount) { Game::onGameWin(amount); }

void GameHera::onEachWin(int64_t amount) { scenes::dropCoins(this, coinBatch, amount, lineBet(), 3); }

void GameHera::onUpdatMultiple(int kind) { _updateMultiple(kind); }

void GameHera::_updateMultiple(int kind) {
  if (kind == -1) {
    for (stage::Sprite* s : multipliers) {
      // A fade still running ends in Hide, which would switch the sprite off again if it were
      // shown anew within the half second.
      s->stopAllActions();
      s->setVisible(false);
      s->setOpacity(0);
    }
    return;
  }
  // A count of 4 or more gives index 3, x5; 0, 1 and negative counts other than -1 give index 0.
  const std::size_t index = kind < 2 ? 0 : kind == 2 ? 1 : kind == 3 ? 2 : 3;
  for (std::size_t i = 0; i < multipliers.size(); ++i) {
    stage::Sprite* s = multipliers[i];
    if (i == index || !s->isVisible()) continue;
    // Stops an earlier fade so that two never run on one sprite; the new one goes on from the
    // current opacity.
    s->stopAllActions();
    s->runAction(stage::act::seq(stage::FadeTo::create(0.5f, 0), stage::Hide::create()));
  }
  stage::Sprite* chosen = multipliers[index];
  // Going from 2 to 3, x2 fades out over 0.5 seconds while x3 lights at once with the sound. A
  // sprite already lit and at rest is left alone, without a sound.
  if (!chosen->isVisible()) {
    Util::playEffect("sfx/multiple");
    chosen->setVisible(true);
    chosen->setOpacity(255);
  } else if (chosen->getNumberOfRunningActions() != 0) {
    // Chosen again while it was fading out: it stays.
    chosen->stopAllActions();
    chosen->setOpacity(255);
  }
}

}  // namespace velmora::slotshera
