/*
 * Adds an egg bonus and a fire sweep to the shared extended scene. Each started spin advances the
 * egg column, and the machine's bonus cells are handed to it. The column answers through the
 * delegate calls, of which migameAddCoins plays the egg show on a layer of its own.
 */
#include "game/scenes/ex/Game1.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Actions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/scenes/ClassicGame.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/scenes/SceneShows.hpp"

namespace velmora::slots1 {

using stage::Vec2;

Game1* Game1::create() { return stage::initAndAutorelease(new Game1); }

stage::Scene* Game1::scene() { return wrapInScene(create()); }

void Game1::setupBg() {
  ExtendedGame::setupBg();
  eggBonus = MiGame1::create();
  eggBonus->delegate = this;
  addChild(eggBonus);
}

void Game1::setupSlots() {
  ExtendedGame::setupSlots();
  addFireSweep();
}

// Uses eggBonus unchecked, so setupBg must have run before the first spin.
void Game1::afterSpinStarted(present::SpinType kind) {
  eggBonus->updateBonus();
  if (kind == present::SpinType::Fire) _onFireSpin();
}

void Game1::onBonus(std::vector<slotmath::SlotCell> cells) { eggBonus->onBonus(std::move(cells)); }

void Game1::migameFreeSpin(int32_t) {}

void Game1::migameWild(std::vector<slotmath::SlotCell>) {}

// Plays the show only; the amount is not used here. The whole show hangs on one layer, so removing
// that layer ends it.
void Game1::migameAddCoins(int64_t) {
  Util::playEffect("wm/sfx/egg_break");
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/fly_coins.plist");
  stage::Layer* layer = stage::Layer::create();
  layer->addChild(LayerDialog::create());
  stage::Layer* shade = scenes::makeShade(0, 0, 0);
  layer->addChild(shade);
  shade->runAction(stage::FadeTo::create(0.3f, 150));
  coinBatch = scenes::makeBatch("gfx/fly_coins.png");
  coinBatch->setBlendFunc(stage::BlendFunc::additive());
  layer->addChild(coinBatch);
  stage::Sprite* egg = Util::create("wm/gfx/img_egg_coins_l.png");
  stage::Sprite* left = Util::create("wm/gfx/img_egg_coins_l1.png");
  stage::Sprite* right = Util::create("wm/gfx/img_egg_coins_l2.png");
  if (left != nullptr) {
    left->setPosition(495, 208);
    // The left half pivots on its lower right corner and the right half on its lower left, so they
    // open at the top.
    left->setAnchorPoint({1, 0});
    left->setVisible(false);
    layer->addChild(left);
  }
  if (right != nullptr) {
    right->setPosition(455, 208);
    right->setAnchorPoint({0, 0});
    right->setVisible(false);
    layer->addChild(right);
  }
  addChild(layer, 20);
  if (egg == nullptr) {
    layer->removeFromParent();
    return;
  }
  // With a centred anchor the egg's lower edge starts at y 640: a height of 200 puts its middle at
  // 740.
  egg->setPosition(470, 640 + egg->getContentSize().height / 2);
  layer->addChild(egg);
  std::vector<stage::FiniteTimeAction*> steps = scenes::breakEggSteps(left, right);
  // Copied to a local because a later call replaces coinBatch, while this sequence must fill its
  // own batch.
  stage::SpriteBatchNode* coins = coinBatch;
  steps.push_back(stage::act::call([this, coins] { _flyCoins(coins); }));
  // With the 0.6 second of closing this leaves 2.6 seconds, enough for the last coin's flight,
  // which ends by about 1.44 + 0.8 = 2.24.
  steps.push_back(stage::act::wait(2));
  for (stage::FiniteTimeAction* a : scenes::closeEggSteps(left, right, shade, layer)) steps.push_back(a);
  egg->runAction(stage::Sequence::create(steps));
}

void Game1::_flyCoins(stage::SpriteBatchNode* batch) { scenes::flyEggCoins(batch); }

}  // namespace velmora::slots1
