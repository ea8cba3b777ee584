/*
 * Runs the scene around machine 2 and keeps three jackpot pools growing while it is on. Three
 * timers add the same tick to their own pool in the data center at different paces, and each then
 * redraws all the labels. The pool values live in the data center; the labels only mirror them.
 * Spins, wins and the bonus round go through the base class.
 */
#include "game/scenes/GameZeus.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/Scene.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/economy/EconomyRules.hpp"
#include "game/bonus/BonusScene.hpp"

namespace velmora::slotszeus {

using stage::Vec2;

namespace {

constexpr float kJackpotScale = 0.4f;
// At scale 0.4 a text up to 230 units wide fits, as 230 * 0.4 = 92.
constexpr float kJackpotWidth = 92;  // on the pool's plate (100 wide) of the jackpot frame

}  // namespace

GameZeus* GameZeus::create() { return stage::initAndAutorelease(new GameZeus); }

stage::Scene* GameZeus::scene() { return wrapInScene(create()); }

bool GameZeus::init() {
  if (!Game::init()) return false;
  machineType = 2;
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/zeus_mis.plist", "gfx/zeus_mis.pvr.ccz");
  if (stage::Sprite* background = scenes::makeBackground(machineType)) addChild(background);

  stage::SpriteBatchNode* side = scenes::makeBatch("gfx/zeus_mis.pvr.ccz");
  addChild(side);
  if (stage::Sprite* frame = Util::create("img_jackpot_bg.png", true)) {
    frame->setPosition(57.5f, 358);
    side->addChild(frame);
  }
  // The labels join the scene after the frame's batch, so the numbers draw on top of the plates.
  auto label = [this](float y) {
    auto* l = stage::BitmapFontLabel::create("0.0", "gfx/zeusfont.fnt");
    l->setScale(kJackpotScale);
    l->setPosition(56.5f, y);
    addChild(l);
    return l;
  };
  megaLabel = label(437);
  midiLabel = label(367);
  miniLabel = label(297);

  if (!addMachine(this)) return false;
  addChild(panel());
  coinBatch = scenes::makeBatch("gfx/img_coin.png");
  addChild(coinBatch);

  // Replaces the placeholder "0.0" at once instead of at the first timer tick.
  _updateJackpotInfo();
  // The pools' timers (the rules' periods: 0.3 s, 30 s, 3000 s).
  auto seconds = [](int64_t ms) { return static_cast<float>(ms) / 1000.0f; };
  // With equal ticks the periods alone set the growth: in 3000 seconds mega gets 10000 ticks, midi
  // 100 and mini 1.
  schedule(&GameZeus::_updateMegaJackpot, seconds(rules::kJackpotMegaPeriodMs));
  schedule(&GameZeus::_updateMidiJackpot, seconds(rules::kJackpotMidiPeriodMs));
  schedule(&GameZeus::_updateMiniJackpot, seconds(rules::kJackpotMiniPeriodMs));
  return true;
}

void GameZeus::menuSpin(stage::Ref*) {
  // Played before the outcome is known, so a refused spin clicks as well.
  Util::playEffect("sfx/button");
  const present::SpinCode code = spinPaid();
  if (present::spinStarted(code)) titleBar->updateUserInfo();
  onGameSpin(code);
}

void GameZeus::onSpinOver() { continueFreeSpins(); }

void GameZeus::onGetXP(Vec2 from, Vec2) { belizerExp(from, false); }

void GameZeus::onBonus() { pushBonusRound(BonusScene::scene(lineBet())); }

void GameZeus::onFreeSpin(int count) { startFreeSpins(count); }

void GameZeus::onWin(int64_t amount) { Game::onGameWin(amount); }

void GameZeus::onEachWin(int64_t amount) { scenes::dropCoins(this, coinBatch, amount, lineBet(), 3); }

void GameZeus::_updateMegaJackpot(float) {
  dataCenter->addJackpotMega(rules::kJackpotTick);
  _updateJackpotInfo();
}

void GameZeus::_updateMidiJackpot(float) {
  dataCenter->addJackpotMidi(rules::kJackpotTick);
  _updateJackpotInfo();
}

void GameZeus::_updateMiniJackpot(float) {
  dataCenter->addJackpotMini(rules::kJackpotTick);
  _updateJackpotInfo();
}

void GameZeus::_updateJackpotInfo() {
  // Falls back to the shared center while the scene's own pointer is not set.
  DataCenter* center = dataCenter != nullptr ? dataCenter : DataCenter::sharedCenter();
  // A pool too long for the frame at the label's scale is drawn smaller so it stays inside.
  auto show = [](stage::BitmapFontLabel* label, int64_t value) {
    char text[48];
    // Pools are counted in tenths: 1234 is shown as 123.4. The buffer has room for the longest
    // 64-bit value.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value) / 10.0);
    label->setString(text);
    // Narrowed first (down to half its width at full height), then shrunk as a whole.
    const float width = label->getContentSize().width;
    // The width is the unscaled one, so repeated updates don't shrink the text further. A width of
    // 460 gives 0.2 across and still 0.4 in height; 920 gives 0.1 and 0.2. The test for zero
    // avoids a division by it.
    const float fit = width > 0 ? std::min(kJackpotScale, kJackpotWidth / width) : kJackpotScale;
    label->setScale(fit, std::min(kJackpotScale, fit * 2));
  };
  show(megaLabel, center->getJackpotMega());
  show(midiLabel, center->getJackpotMidi());
  show(miniLabel, center->getJackpotMini());
}

}  // namespace velmora::slotszeus
