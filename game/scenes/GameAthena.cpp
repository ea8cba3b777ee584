/*
 * Runs the scene around machine 1 and turns the machine's events into scene reactions. A paid spin
 * goes out through menuSpin, and the machine answers through the on... methods, which mostly
 * forward to shared helpers of the base class. Bonus cells go to the egg column, which calls back
 * as delegate with coins or free spins, and each of those prizes plays a broken-egg show on a
 * temporary layer. Free spins won from an egg enter flow_ before their show starts, and _doFS then
 * takes the first one.
 */
#include "game/scenes/GameAthena.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Actions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/scenes/SceneShows.hpp"

namespace velmora::slotsaethra {

using stage::Vec2;

namespace {

// Where ATHENA's egg shows sit and how long they take.
struct AthenaLayout {
  // Out of 255, so 150 lets the black shade cover the scene at about 59 percent.
  std::uint8_t shadeOpacity;  // the egg's shade, faded in
  float shadeSeconds;
  float eggX;                 // the egg starts above the top edge
  float eggTop;
  Vec2 leftHalf;              // the halves' hinges
  Vec2 rightHalf;
  // Counted from the moment the coins are launched, since the launch itself takes no time in the
  // sequence.
  float coinsSeconds;         // the coins fly before the egg closes
  Vec2 freeSpinTitle;         // the free-spin title opens there and rises
  // Opening, swelling and settling run one after the other, 0.3 + 0.1 + 0.1 = 0.5 seconds, while
  // the rise runs beside them and ends after 0.3.
  float titleOpenSeconds;
  float titleSwellSeconds;
  float titleSwellScale;
  float titleSettleSeconds;
  float titleRiseSeconds;
  Vec2 titleRisen;
  // Counted from the start of the title's animation; 0.5 matches its three scale phases, so the
  // sound falls as the title settles.
  float freeSpinSoundSeconds;
  float freeSpinHoldSeconds;
};

constexpr AthenaLayout kLayout{
    .shadeOpacity = 150,
    .shadeSeconds = 0.3f,
    .eggX = 470,
    .eggTop = 640,
    .leftHalf = {495, 208},
    .rightHalf = {455, 208},
    .coinsSeconds = 2,
    .freeSpinTitle = {480, 220},
    .titleOpenSeconds = 0.3f,
    .titleSwellSeconds = 0.1f,
    .titleSwellScale = 1.1f,
    .titleSettleSeconds = 0.1f,
    .titleRiseSeconds = 0.3f,
    .titleRisen = {480, 420},
    .freeSpinSoundSeconds = 0.5f,
    .freeSpinHoldSeconds = 2,
};

}  // namespace

GameAthena* GameAthena::create() { return stage::initAndAutorelease(new GameAthena); }

stage::Scene* GameAthena::scene() { return wrapInScene(create()); }

// Children added without a z-order draw in the order they are added, so the effect layer lies
// between background and reels, and the flying coins come last, above the panel. A false result
// from the base or the machine ends the setup at once.
bool GameAthena::init() {
  if (!Game::init()) return false;
  machineType = 1;
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/fly_coins.plist");
  background = scenes::makeBackground(machineType);
  if (background != nullptr) addChild(background);
  effectLayer = stage::Layer::create();
  addChild(effectLayer);
  if (!addMachine(this)) return false;
  // The delegate is set before the column can receive any cells, because its prizes come back
  // through this pointer.
  eggBonus = BonusAthena::create();
  eggBonus->delegate = this;
  addChild(eggBonus);
  addChild(panel());
  coinBatch = scenes::makeBatch("gfx/fly_coins.png");
  addChild(coinBatch);
  machine->updateExp();
  updateSpinBtn(freeSpins);
  return true;
}

// The egg column and the title bar change only when the spin really started, while onGameSpin
// receives every code and so also handles a refused spin.
void GameAthena::menuSpin(stage::Ref*) {
  const present::SpinCode code = spinPaid();
  if (present::spinStarted(code)) {
    Util::playEffect("sfx/spin1");
    eggBonus->updateBonus();
    titleBar->updateUserInfo();
  }
  onGameSpin(code);
}

void GameAthena::showLevelupDialog() {
  Game::showLevelupDialog();
  machine->updatePayouts();
}

void GameAthena::onGameWin(int64_t) { finishDelayedWin(); }

// Has the signature of a timer callback. Passing 0 loses nothing, because onGameWin ignores its
// amount and finishes the win that delayedWin set up.
void GameAthena::_onGameWin(float) { onGameWin(0); }

void GameAthena::onSpinOver() { continueFreeSpins(); }

void GameAthena::onGetXP(Vec2 from, Vec2) { belizerExp(from, false); }

void GameAthena::onBonus(std::vector<slotmath::SlotCell> cells) { eggBonus->onBonus(std::move(cells)); }

void GameAthena::onFreeSpin(int count) { startFreeSpins(count); }

void GameAthena::onWin(int64_t amount, float delay) { delayedWin(amount, delay); }

void GameAthena::onFireSpin() { scenes::fireSpinEffect(this, effectLayer, background); }

// Builds the parts but starts only the shade's fade; the caller checks the returned pointers and
// runs the steps. A picture that can't be loaded leaves its pointer null and is not added.
GameAthena::EggShow GameAthena::buildEggShow(const char* egg, const char* left, const char* right) {
  EggShow show;
  show.layer = stage::Layer::create();
  show.layer->addChild(LayerDialog::create());
  show.shade = scenes::makeShade(0, 0, 0);
  show.layer->addChild(show.shade);
  show.shade->runAction(stage::FadeTo::create(kLayout.shadeSeconds, kLayout.shadeOpacity));
  show.coins = scenes::makeBatch("gfx/fly_coins.png");
  show.coins->setBlendFunc(stage::BlendFunc::additive());
  show.layer->addChild(show.coins);
  show.egg = Util::create(egg);
  show.left = Util::create(left);
  show.right = Util::create(right);
  if (show.egg != nullptr) {
    // Half the height is added because the position is the sprite's centre: an egg 200 high starts
    // at y = 740 with its lower edge at 640.
    show.egg->setPosition(kLayout.eggX, kLayout.eggTop + show.egg->getContentSize().height / 2);
    show.layer->addChild(show.egg);
  }
  if (show.left != nullptr) {
    show.left->setPosition(kLayout.leftHalf);
    // Hinged at its lower right corner, and the other half at its lower left. With x = 495 and 455
    // the halves overlap by 40 units when they appear.
    show.left->setAnchorPoint({1, 0});
    show.left->setVisible(false);
    show.layer->addChild(show.left);
  }
  if (show.right != nullptr) {
    show.right->setPosition(kLayout.rightHalf);
    show.right->setAnchorPoint({0, 0});
    show.right->setVisible(false);
    show.layer->addChild(show.right);
  }
  // Above the scene's ordinary children at 0, yet below the dialogs that GameLinks adds at 30 and
  // 40.
  addChild(show.layer, 20);
  return show;
}

// Plays the show only; the amount is not used here.
void GameAthena::bonusAddCoins(int64_t) {
  Util::playEffect("sfx/egg_break");
  EggShow show = buildEggShow("gfx/img_egg_coins_l.png", "gfx/img_egg_coins_l1.png", "gfx/img_egg_coins_l2.png");
  // The egg runs the whole sequence, including the closing steps. Without it nothing would take
  // the layer down, and its barrier would stay over the scene.
  if (show.egg == nullptr) {
    show.layer->removeFromParent();
    return;
  }
  std::vector<stage::FiniteTimeAction*> steps = scenes::breakEggSteps(show.left, show.right);
  // The lambda needs its own copy of the pointer, as show is a local that is gone when the step
  // runs.
  stage::SpriteBatchNode* coins = show.coins;
  steps.push_back(stage::act::call([this, coins] { _flyCoins(coins); }));
  steps.push_back(stage::act::wait(kLayout.coinsSeconds));
  for (stage::FiniteTimeAction* a : scenes::closeEggSteps(show.left, show.right, show.shade, show.layer)) steps.push_back(a);
  show.egg->runAction(stage::Sequence::create(steps));
}

// Books the spins first, then shows the egg. The first spin starts as the title opens, so the
// reels already turn behind the show.
void GameAthena::bonusFreeSpin(int32_t count) {
  Util::playEffect("sfx/egg_break");
  flow_.freeSpinsAwarded(count, freeSpins);
  EggShow show = buildEggShow("gfx/img_egg_fs_l.png", "gfx/img_egg_fs_l1.png", "gfx/img_egg_fs_l2.png");
  stage::Sprite* title = Util::create("gfx/img_fs.png");
  // Without the pictures the show is dropped, but the booked spins must still begin, so _doFS is
  // called directly.
  if (show.egg == nullptr || title == nullptr) {
    show.layer->removeFromParent();
    _doFS();
    return;
  }
  title->setPosition(kLayout.freeSpinTitle);
  title->setScaleX(0);
  show.layer->addChild(title);
  std::vector<stage::FiniteTimeAction*> steps = scenes::breakEggSteps(show.left, show.right);
  // Starting the title's action takes no time in the egg's sequence, so the waits that follow run
  // alongside it.
  steps.push_back(stage::act::call([this, title] {
    title->runAction(stage::act::spawn(
        stage::act::seq(stage::ScaleTo::create(kLayout.titleOpenSeconds, 1),
                        stage::ScaleTo::create(kLayout.titleSwellSeconds, kLayout.titleSwellScale),
                        stage::ScaleTo::create(kLayout.titleSettleSeconds, 1)),
        stage::MoveTo::create(kLayout.titleRiseSeconds, kLayout.titleRisen)));
    _doFS();
  }));
  steps.push_back(stage::act::wait(kLayout.freeSpinSoundSeconds));
  steps.push_back(stage::act::call([] { Util::playEffect("sfx/free_spin"); }));
  steps.push_back(stage::act::wait(kLayout.freeSpinHoldSeconds));
  for (stage::FiniteTimeAction* a : scenes::closeEggSteps(show.left, show.right, show.shade, show.layer)) steps.push_back(a);
  show.egg->runAction(stage::Sequence::create(steps));
}

// Takes one spin from flow_ and reports back whether the machine accepted it. With no spin to
// take, started stays false and only the button is refreshed.
void GameAthena::_doFS() {
  bool started = false;
  if (flow_.takeFreeSpin(freeSpins)) {
    started = present::spinStarted(machine->spin(lineBet(), true));
    flow_.freeSpinRequested(started);
    if (!started) blockInput();
  }
  updateSpinBtn(freeSpins);
  if (started) lockForSpin();
}

void GameAthena::_flyCoins(stage::SpriteBatchNode* batch) { scenes::flyEggCoins(batch); }

}  // namespace velmora::slotsaethra
