/*
 * Builds the control panel shared by the classic scenes and carries a spin from its result code to
 * the win on display. A started spin locks input in onGameSpin; onGameWin, or delayedWin followed
 * by finishDelayedWin, shows the win and unlocks. flow_ is told of these steps and decides whether
 * the spin button comes back. The labels are drawn from betIndex and lastWin, so a change to
 * either is followed by updateGameInfo. panel() must run before the button and spin handlers,
 * because it creates the nodes and sets the dataCenter pointer they use.
 */
#include "game/scenes/Game.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/economy/EconomyRules.hpp"
#include "game/bonus/DoubleScene.hpp"
#include "game/scenes/GameLinks.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"
#include "game/scenes/SceneShows.hpp"

namespace velmora {

using stage::Vec2;

namespace {

constexpr const char* kFont = "gfx/zeusfont.fnt";
const stage::Color3B kLabelColour{192, 255, 0};
// Preferred centres of the two labels. Each fit starts again from these and kPanelLabelScale, so
// an earlier shrink or shift does not carry over.
constexpr float kBetCentreX = 417.5f;
constexpr float kWinCentreX = 693.5f;
constexpr float kPanelLabelScale = 0.6f;

// Where the classic scene's panel sits and how long its motions take. The bottom row's heights
// are above the screen's lower edge (the panel layer is not moved down by the screen's offset).
struct GameLayout {
  Vec2 panelTop;
  Vec2 panelBottom;
  Vec2 decBet;
  Vec2 boost;
  Vec2 incBet;
  Vec2 doubleUp;
  Vec2 spin;
  float doubleFlipSeconds;  // the double-up button turns round, then rests
  float doubleRestSeconds;
  float roundFadeSeconds;   // the fade into the double-up
  Vec2 boostBadge;          // the booster's multiple, swelling in
  float badgeSwellSeconds;
  float badgeSwellScale;
  float badgeSettleSeconds;
  Vec2 freeSpinCount;       // on the spin button
  float freeSpinCountScale;
};

// The designated initialisers must keep the order of GameLayout's fields, or this does not
// compile.
constexpr GameLayout kLayout{
    .panelTop = {479, 323},
    .panelBottom = {552.5f, 33},
    .decBet = {317.5f, 31.5f},
    .boost = {171, 28},
    .incBet = {511.5f, 31.5f},
    .doubleUp = {926, 195.5f},
    .spin = {869, 76.5f},
    .doubleFlipSeconds = 1,
    .doubleRestSeconds = 3,
    .roundFadeSeconds = 0.5f,
    .boostBadge = {943.5f, 120.5f},
    .badgeSwellSeconds = 0.3f,
    .badgeSwellScale = 1.1f,
    .badgeSettleSeconds = 0.1f,
    .freeSpinCount = {118, 49},
    .freeSpinCountScale = 0.8f,
};

// Keeps a panel label inside [left, right]: at its own place and scale while it fits, otherwise
// shrunk to the room's width and moved as little as needed.
void fitIntoRoom(stage::BitmapFontLabel* label, float centreX, float left, float right) {
  // An empty or reversed room leaves the label alone; it would otherwise hand std::clamp a lower
  // bound above its upper one.
  if (label == nullptr || right <= left) return;
  const float room = right - left;
  const float width = label->getContentSize().width * kPanelLabelScale;
  // For example, a content width of 500 is 300 at panel scale; in a room of 240 the fit is 0.8,
  // the final scale 0.48 and the label fills the room exactly.
  const float fit = width > room ? room / width : 1.0f;
  label->setScale(kPanelLabelScale * fit);
  const float half = width * fit / 2;
  // In a room from 300 to 500, a label 100 wide may be centred from 350 to 450, so a wanted centre
  // of 417.5 stays as it is.
  label->setPositionX(std::clamp(centreX, left + half, right - half));
}

}  // namespace

void Game::play(const char* name) { Util::playEffect(name); }

bool Game::init() {
  if (!stage::Layer::init()) return false;
  freeSpins = 0;
  return true;
}

void Game::onEnter() {
  stage::Layer::onEnter();
  flow_.sceneEntered();
  // The bar is null until panel() has run.
  if (titleBar != nullptr) titleBar->updateUserInfo();
}

// Children are added from back to front: backgrounds, booster layer, buttons, then the bar and the
// labels. The labels must exist before the updateGameInfo call at the end.
stage::Layer* Game::panel() {
  const float offY = Util::offsetY();
  panelLayer = stage::Layer::create();
  if (auto* bg1 = Util::create("gfx/img_panel_bg1.png")) {
    bg1->setPosition(kLayout.panelTop);
    panelLayer->addChild(bg1);
  }
  if (auto* bg2 = Util::create("gfx/img_panel_bg2.png")) {
    bg2->setPosition(kLayout.panelBottom.x, kLayout.panelBottom.y - offY);
    panelLayer->addChild(bg2);
  }

  boostLayer = stage::Layer::create();
  panelLayer->addChild(boostLayer);
  stage::Menu* menu = stage::Menu::create();
  menu->setPosition(0, 0);
  panelLayer->addChild(menu);

  // The picture named "addbet" lowers the bet and "subbet" raises it.
  decBetButton = Util::cretaeMenuItem(this, "gfx/btn_addbet.png", &Game::menuSubBet);
  boostButton = Util::cretaeMenuItem(this, "gfx/btn_boost.png", &Game::menuBoost);
  incBetButton = Util::cretaeMenuItem(this, "gfx/btn_subbet.png", &Game::menuAddBet);
  doubleButton = Util::cretaeMenuItem(this, "gfx/btn_double.png", &Game::menuDouble);
  spinButton = stage::MenuItemSprite::create(Util::create("gfx/btn_spin.png"), Util::create("gfx/btn_spin_sel.png"),
                                             Util::create("gfx/btn_spin_dis.png"),
                                             stage::menuCallback<Game>(this, &Game::menuSpin));
  struct Placed {
    stage::MenuItemSprite* item;
    Vec2 at;
  };
  // The desktop's keys press these buttons as a tap would (Space/Enter, + and -).
  if (spinButton != nullptr) spinButton->setShortcut("spin");
  if (incBetButton != nullptr) incBetButton->setShortcut("bet+");
  if (decBetButton != nullptr) decBetButton->setShortcut("bet-");
  // Cancels the upward shift of wrapInScene's frame for the bottom row. With an offset of 20 the
  // spin button gets a local y of 56.5 and still ends up 76.5 above the screen's edge.
  auto low = [offY](Vec2 at) { return Vec2{at.x, at.y - offY}; };
  for (const Placed& p : {Placed{decBetButton, low(kLayout.decBet)}, Placed{boostButton, low(kLayout.boost)},
                          Placed{incBetButton, low(kLayout.incBet)}, Placed{doubleButton, kLayout.doubleUp},
                          Placed{spinButton, low(kLayout.spin)}}) {
    // A button that could not be made is left out and the rest are still placed.
    if (p.item == nullptr) continue;
    p.item->setPosition(p.at);
    menu->addChild(p.item);
  }
  // The 4 s cycle of turn and rest is started once and repeats for good, so offering the double-up
  // later only takes a change of visibility.
  if (doubleButton != nullptr) {
    doubleButton->setVisible(false);
    doubleButton->runAction(stage::act::forever(
        stage::act::seq(stage::OrbitCamera::create(kLayout.doubleFlipSeconds, 1, 0, 0, 360, 0, 0),
                        stage::act::wait(kLayout.doubleRestSeconds))));
  }

  titleBar = TitleBar::create(TitleBar::kGame);
  titleBar->delegate = this;
  titleBar->setPositionY(offY);
  panelLayer->addChild(titleBar);

  winLabel = stage::BitmapFontLabel::create("$0", kFont);
  winLabel->setPosition(kWinCentreX, 16.5f - offY);
  winLabel->setScale(kPanelLabelScale);
  winLabel->setColor(kLabelColour);
  panelLayer->addChild(winLabel);
  expBatch = stage::SpriteBatchNode::create("gfx/img_exp1.png");
  panelLayer->addChild(expBatch);
  betLabel = stage::BitmapFontLabel::create("0", kFont);
  betLabel->setPosition(kBetCentreX, 16.5f - offY);
  betLabel->setScale(kPanelLabelScale);
  betLabel->setColor(kLabelColour);
  panelLayer->addChild(betLabel);

  lastWin = 0;
  dataCenter = DataCenter::sharedCenter();
  // Taken before the first win, so that a level reached earlier is not announced as new.
  shownLevel = dataCenter->getLevel();
  // With a highest index of 3, a level 1 player starts at 2 and others at 3. A highest index of 0
  // at level 1 gives -1, which the next line lifts to 0.
  betIndex = shownLevel == 1 ? dataCenter->getMaxBetIndex() - 1 : dataCenter->getMaxBetIndex();
  if (betIndex < 0) betIndex = 0;
  updateGameInfo();
  return panelLayer;
}

int64_t Game::lineBet() const {
  // Before panel() has set the pointer, the shared centre is asked directly.
  return dataCenter != nullptr ? dataCenter->getBet(betIndex) : DataCenter::sharedCenter()->getBet(betIndex);
}

// The 0 carries no amount. It suits scenes whose onGameWin calls finishDelayedWin, which reads
// lastWin; the base onGameWin would store the 0 as the last win.
void Game::_onGameWin(float) { onGameWin(0); }

void Game::menuAddBet(stage::Ref*) {
  play("sfx/button");
  // The click has already sounded, so a refused press is heard but changes neither the bet nor the
  // hint.
  if (!ClassicFlow::betsLive(freeSpins)) return;
  // Pressing the button ends the level-up hint.
  incBetButton->stopAllActions();
  incBetButton->setScale(1);
  if (betIndex < dataCenter->getMaxBetIndex()) {
    ++betIndex;
    updateGameInfo();
    GameLinks::shared().tips(this, true);
  }
}

void Game::menuSubBet(stage::Ref*) {
  play("sfx/button");
  if (!ClassicFlow::betsLive(freeSpins)) return;
  // Index 0 is the lowest bet; a press there gives only the sound.
  if (betIndex > 0) {
    --betIndex;
    updateGameInfo();
    GameLinks::shared().tips(this, false);
  }
}

void Game::menuBoost(stage::Ref*) {
  play("sfx/button");
  GameLinks::shared().boosterChooser(boostLayer, dataCenter->boosterMultiple, this);
}

void Game::menuDouble(stage::Ref*) {
  play("sfx/button");
  // The total bet is 50 line bets: a line bet of 100 makes 5000.
  const int64_t totalBet = 50 * lineBet();
  stage::log("u total win:%lld", static_cast<long long>(lastWin));
  stage::log("u total bet:%lld", static_cast<long long>(totalBet));
  // Hidden before the round is made, so a second tap cannot open another round on the same win; it
  // also stays hidden if no round comes back.
  doubleButton->setVisible(false);
  stage::Scene* round = DoubleScene::scene(lastWin, totalBet);
  if (round == nullptr) return;
  stage::Director::shared().pushScene(stage::TransitionFade::create(kLayout.roundFadeSeconds, round, stage::Color3B{255, 255, 255}));
}

void Game::menuSpin(stage::Ref*) {}
void Game::menuPaytable() {}
void Game::menuHome() {}

// Goes through the virtual menuHome, so a machine scene can ask for confirmation before leaving.
void Game::onTapHome() { menuHome(); }

void Game::onTapPaytable() { GameLinks::shared().paytable(this, machineType); }

void Game::onCancelBoost() { removeChildByTag(kBoostBadgeTag); }

void Game::onUseBoost(int multiple) {
  // The old badge goes first, so at most one is shown, and none if the new picture is missing. A
  // multiple of 3 loads "gfx/img_3x.png".
  removeChildByTag(kBoostBadgeTag);
  stage::Sprite* badge = Util::create("gfx/img_" + std::to_string(multiple) + "x.png");
  if (badge == nullptr) return;
  badge->setPosition(kLayout.boostBadge);
  // Grows from nothing to 1.1 in 0.3 s, then settles at 1 in 0.1 s.
  badge->setScale(0);
  addChild(badge, 0, kBoostBadgeTag);
  badge->runAction(stage::act::seq(stage::ScaleTo::create(kLayout.badgeSwellSeconds, kLayout.badgeSwellScale),
                                   stage::ScaleTo::create(kLayout.badgeSettleSeconds, 1.0f)));
}

void Game::updateGameInfo() {
  // The labels are made before dataCenter is set, so this check covers them too.
  if (dataCenter == nullptr) return;
  const int64_t bet = lineBet();
  dataCenter->setExpBonus(bet);
  betLabel->setString(Util::int2Str(50 * bet));
  std::string win = "$";  // appended, not concatenated: the optimiser misreads the temporary's copy
  win += Util::formatMoney2(lastWin);
  winLabel->setString(win);
  // New text changes the label widths, so the fit comes last.
  fitPanelLabels();
}

void Game::fitPanelLabels() {
  if (decBetButton == nullptr || incBetButton == nullptr) return;
  // The rooms between the buttons at rest (the raise button may be waving): the total bet between
  // the lower and the raise button, the win between the raise button and the spin button.
  auto leftOf = [](const stage::Node* n) { return n->getPositionX() - n->getContentSize().width / 2; };
  auto rightOf = [](const stage::Node* n) { return n->getPositionX() + n->getContentSize().width / 2; };
  fitIntoRoom(betLabel, kBetCentreX, rightOf(decBetButton), leftOf(incBetButton));
  if (spinButton != nullptr) fitIntoRoom(winLabel, kWinCentreX, rightOf(incBetButton), leftOf(spinButton));
}

// Resets to the ordinary, enabled look first, then dresses the button for a count other than 0.
// Since a count of 0 enables the button, continueFreeSpins locks after this call; otherwise the
// last free spin would run with a live button.
void Game::updateSpinBtn(int count) {
  spinButton->removeChildByTag(kFreeSpinCountTag);
  spinButton->setEnabled(true);
  spinButton->setDisabledImage(Util::create("gfx/btn_spin_dis.png"));
  if (count != 0) {
    spinButton->setEnabled(false);
    spinButton->setDisabledImage(Util::create("gfx/btn_spin_fs.png"));
    auto* label = stage::BitmapFontLabel::create(std::to_string(count), kFont);
    label->setPosition(kLayout.freeSpinCount);
    label->setColor({190, 250, 0});
    label->setScale(kLayout.freeSpinCountScale);
    spinButton->addChild(label, 1, kFreeSpinCountTag);
  }
}

void Game::blockInput() {
  // A repeated call replaces the barrier instead of stacking a second one, so a single
  // unblockInput clears it.
  removeChildByTag(kInputLockTag);
  addChild(LayerDialog::create(), 0, kInputLockTag);
}

void Game::unblockInput() { removeChildByTag(kInputLockTag); }

bool Game::isInputBlocked() const { return getChildByTag(kInputLockTag) != nullptr; }

void Game::lockForSpin() {
  doubleButton->setVisible(false);
  blockInput();
  spinButton->setEnabled(false);
}

void Game::onGameSpin(present::SpinCode code) {
  removeChildByTag(kExpTipsTag);
  flow_.spinRequested(code);
  switch (code) {
    case present::SpinCode::Started:
      lockForSpin();
      belizerExp(spinButton->getPosition(), true);
      break;
    // No spin runs after this refusal, so nothing is locked.
    case present::SpinCode::RefusedChips:
      play("sfx/no_money");
      GameLinks::shared().store(this, 1);
      break;
    case present::SpinCode::StartedBoosterReset:
      // The multiple and its badge are dropped together, so the screen agrees with the account.
      dataCenter->boosterMultiple = 1;
      removeChildByTag(kBoostBadgeTag);
      GameLinks::shared().store(this, 2);
      // The spin runs like any other: locked until its win has been shown. The lock comes after
      // the store, so the store (first in the touch order) stays usable and the lock holds once
      // it has closed.
      lockForSpin();
      break;
    // The spin already under way keeps its own lock.
    case present::SpinCode::RefusedSpinning:
      break;
  }
}

void Game::checkBigWinAndLevel(int64_t amount) {
  const int64_t bet = lineBet();
  // Whole-number division: with a line bet of 100, a win of 29999 gives 299 and no dialog, 30000
  // gives 300 and opens it. The check on bet prevents a division by zero.
  if (bet > 0 && amount / bet > 299) {
    play("sfx/bigwin");
    showBigWinDialog();
  }
  rules::LevelWatch watch{shownLevel};
  if (watch.rise(dataCenter->getLevel())) {
    play("sfx/levelup");
    // Stored before the dialog opens, so the next win is compared with the level announced here.
    shownLevel = watch.shownLevel;
    showLevelupDialog();
    titleBar->updateUserInfo();
  }
}

void Game::onGameWin(int64_t amount) {
  // The barrier is gone before checkBigWinAndLevel can open a dialog.
  unblockInput();
  if (flow_.winShown(freeSpins)) spinButton->setEnabled(true);
  titleBar->updateUserInfo();
  // Must precede updateGameInfo, which draws the win label from it.
  lastWin = amount;
  updateGameInfo();
  doubleButton->setVisible(ClassicFlow::doubleAllowed(amount, freeSpins));
  checkBigWinAndLevel(amount);
}

// The barrier of lockForSpin stays up during the delay, so a double button shown here can be
// tapped only once finishDelayedWin has lifted it.
void Game::delayedWin(int64_t win, float delay) {
  flow_.winShowing();
  lastWin = win;
  titleBar->updateUserInfo();
  updateGameInfo();
  doubleButton->setVisible(ClassicFlow::doubleAllowed(win, freeSpins));
  scheduleOnce(&Game::_onGameWin, delay);
}

void Game::finishDelayedWin() {
  unblockInput();
  if (flow_.winShown(freeSpins)) spinButton->setEnabled(true);
  checkBigWinAndLevel(lastWin);
  const int64_t bet = lineBet();
  // The sound starts at one total bet: with a line bet of 100, 4999 gives 49 and stays quiet, 5000
  // gives 50 and plays.
  if (bet > 0 && lastWin / bet > 49) play("sfx/reel_win");
}

void Game::showBigWinDialog() { GameLinks::shared().bigWin(this); }

void Game::showLevelupDialog() {
  GameLinks::shared().levelup(this);
  // Ends a wave left from an earlier level-up and restores the size it may have stopped at, so
  // waves do not pile up.
  incBetButton->stopAllActions();
  incBetButton->setScale(1);
  stage::log("bet index:%d", betIndex);
  stage::log("max bet index:%d", dataCenter->getMaxBetIndex());
  // The raise button waves only while a higher bet is open to the player.
  if (betIndex < dataCenter->getMaxBetIndex()) incBetButton->runAction(Util::waveForEver(0.1f, 0.2f, 0.2f, 1));
  const int level = dataCenter->getLevel();
  // Sent at levels 3, 5, 7 and so on, and not while free spins remain.
  if (level > 2 && level % 2 == 1 && freeSpins == 0) {
    stage::NativeBridge::shared().send("showCBADs", {{"cb", "pause"}});
  }
}

void Game::belizerExp(Vec2 from, bool silent) {
  const int n = silent ? 3 : 4;
  if (!silent) play("sfx/exp");
  // The target moves up by the same offset as the title bar, so the particles still meet it.
  const Vec2 target{kExpTargetX, kExpTargetY + Util::offsetY()};
  scenes::flyExperience(expBatch, from, target, n);
}

stage::Scene* Game::wrapInScene(Game* game) {
  // A null layer, as from a failed create(), is passed on as a null scene.
  if (game == nullptr) return nullptr;
  stage::Scene* scene = stage::Scene::create();
  stage::LayerColor* frame = stage::LayerColor::create(stage::Color4B{0, 0, 0, 0}, 960, 640);
  frame->setPosition(Util::offsetX(), Util::offsetY());
  frame->addChild(game);
  scene->addChild(frame);
  return scene;
}

}  // namespace velmora
