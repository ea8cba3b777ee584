/*
 * Runs a slot scene as a loop of requests and callbacks. A button or a finished spin calls
 * _checkAndSpin, which asks the machine through onSpin and reports the answer to flow_. The
 * machine later calls onWin and one of the handlers for a finished spin, where the flow's
 * AfterSpin tells whether another spin, a level-up dialog or nothing follows. flow_ holds the
 * state of the cycle, and syncFlow copies it to the public fields and the bar. init depends on its
 * order: background, machine, panel, then bar.
 */
#include "game/scenes/ex/GameEx.hpp"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/bonus/DoubleGame.hpp"
#include "game/dialogs/BigWinDialogEx.hpp"
#include "game/dialogs/LevelupDialog.hpp"
#include "game/dialogs/PaytableLayer.hpp"
#include "game/dialogs/RateDialogEx.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/scenes/ex/Title.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/ui/MenuItemEx.hpp"
#include "game/util/Util.hpp"
#include "game/scenes/SceneShows.hpp"

namespace velmora {

using present::SpinCode;
using present::SpinType;
using stage::Vec2;

namespace {

// Names the delayed enabling of the stop button, so that a pending one can be cancelled before the
// next is scheduled.
constexpr const char* kAutoEnableKey = "gameex.autoEnable";

// Where the extended scene's panel and overlays sit and how long their motions take.
struct GameExLayout {
  Vec2 panel;
  Vec2 spinButton;          // also the automatic-spin button and the free-spin badge
  Vec2 incBet;
  Vec2 decBet;
  Vec2 boost;
  Vec2 paytable;
  Vec2 doubleUp;
  float doubleFlipSeconds;  // the double-up button turns round, then rests
  float doubleRestSeconds;
  Vec2 betLabel;
  Vec2 winLabel;            // also the win's particles
  Vec2 boostersLabel;
  float roundFadeSeconds;   // the fade into the double-up
  std::uint8_t shadeOpacity;  // the free-spin banner's shade, faded in
  float shadeSeconds;
  float bannerSeconds;      // the whole banner, when its sign is missing
  float bannerY;            // the sign flies in from the left, sways and leaves to the right
  Vec2 bannerCentre;
  float bannerInSeconds;
  float swaySeconds;
  float swayRise;
  float swayLowScale;
  float swayHighScale;
  unsigned sways;
  float bannerOutSeconds;
  float bannerRightEdge;    // it leaves past this edge, plus half its width
  float titleNoticeSeconds;  // the title bar hears of new experience after the particles' flight
};

// bannerSeconds is the sum of the sign's motions: 0.3 in, three sways of 0.5 down and 0.5 up, and
// 0.3 out make 3.6. Change it together with them, or the banner without a sign lasts a different
// time.
constexpr GameExLayout kLayout{
    .panel = {480, 62.5f},
    .spinButton = {867.5f, 92.5f},
    .incBet = {524.5f, 52},
    .decBet = {280.5f, 52},
    .boost = {78.5f, 77},
    .paytable = {201, 53.5f},
    .doubleUp = {919.5f, 215.5f},
    .doubleFlipSeconds = 1,
    .doubleRestSeconds = 3,
    .betLabel = {404.5f, 38},
    .winLabel = {670.5f, 40},
    .boostersLabel = {90.5f, 22},
    .roundFadeSeconds = 0.5f,
    .shadeOpacity = 150,
    .shadeSeconds = 0.3f,
    .bannerSeconds = 3.6f,
    .bannerY = 400,
    .bannerCentre = {480, 400},
    .bannerInSeconds = 0.3f,
    .swaySeconds = 0.5f,
    .swayRise = 10,
    .swayLowScale = 0.95f,
    .swayHighScale = 1.05f,
    .sways = 3,
    .bannerOutSeconds = 0.3f,
    .bannerRightEdge = 960,
    .titleNoticeSeconds = 1.0f,
};

void play(const char* name) { Util::playEffect(name); }

}  // namespace

// ---- Life ----

bool GameEx::init() {
  if (!stage::Layer::init()) return false;
  setKeypadEnabled(true);
  Util::stopBackMusic();
  // The background and the machine are built while dataCenter, the panel's widgets and title are
  // still null, so an override of either step must not use them.
  setupBg();
  setupSlots();
  if (!machineReady()) return false;
  setupMenu();
  // The bar takes boostersLabel, which setupMenu makes, and dataCenter below is set there too, so
  // the panel has to come first.
  title = Title::create(Title::kGame, boostersLabel);
  title->setPositionY(Util::offsetY());
  addChild(title);
  dataCenter->purchaseListener = title;
  expBatch = stage::SpriteBatchNode::create("wm/gfx/img_exp.png");
  addChild(expBatch);
  // setupMenu has already set a status in the flow. The cycle starts fresh here, and this sync is
  // the first that reaches the bar.
  flow_ = ExtendedFlow{};
  syncFlow();
  // The data centre is shared, so a multiple left over from earlier play is put back to 1 here.
  dataCenter->boosterMultiple = 1;
  return true;
}

void GameEx::onEnter() {
  stage::Layer::onEnter();
  if (title != nullptr) title->updateChipsAndGems();
  // Whatever status the flow had, entering the scene shows the spin button again, enabled.
  _changeSpinStatus(SpinType::Ordinary);
}

void GameEx::keyBackClicked() { stage::Director::shared().end(); }

stage::Scene* GameEx::wrapInScene(GameEx* game) {
  // A null game gives a null scene, so a caller has to test the result before showing it.
  if (game == nullptr) return nullptr;
  stage::Scene* scene = stage::Scene::create();
  stage::LayerColor* frame = stage::LayerColor::create(stage::Color4B{0, 0, 0, 0}, 960, 640);
  frame->setPosition(Util::offsetX(), Util::offsetY());
  frame->addChild(game);
  scene->addChild(frame);
  return scene;
}

// ---- Panel ----

void GameEx::setupMenu() {
  panelLayer = stage::Layer::create();
  // Cancels the vertical offset of the frame from wrapInScene. With an offset of 40 the frame
  // stands at 40 and this layer at -40, so the panel starts at the screen's bottom edge, while the
  // bar, moved up by another 40, reaches the top.
  panelLayer->setPositionY(-Util::offsetY());
  addChild(panelLayer);
  if (auto* panel = Util::create("wm/gfx/img_game_panel.png")) {
    panel->setPosition(kLayout.panel);
    panelLayer->addChild(panel);
  }
  stage::Menu* menu = stage::Menu::create();
  menu->setPosition(0, 0);
  panelLayer->addChild(menu);

  incBetButton = Util::cretaeMenuItem(this, "wm/gfx/btn_addbet.png", &GameEx::menuIncBet);
  decBetButton = Util::cretaeMenuItem(this, "wm/gfx/btn_subbet.png", &GameEx::menuDecBet);
  boostButton = Util::cretaeMenuItem(this, "wm/gfx/btn_boost.png", &GameEx::menuBoost);
  paytableButton = Util::cretaeMenuItem(this, "wm/gfx/btn_paytable.png", &GameEx::menuPaytable);
  autoButton = Util::cretaeMenuItem(this, "wm/gfx/btn_spin_auto.png", &GameEx::menuSpinAuto);
  doubleButton = Util::cretaeMenuItem(this, "wm/gfx/btn_double.png", &GameEx::menuDouble);
  // The disabled picture equals the normal one, so the button looks the same during the time in
  // which it cannot yet stop the spins.
  if (autoButton != nullptr) autoButton->setDisabledImage(Util::create("wm/gfx/btn_spin_auto.png"));
  struct Placed {
    stage::MenuItemSprite* item;
    Vec2 at;
  };
  for (const Placed& p : {Placed{incBetButton, kLayout.incBet}, Placed{decBetButton, kLayout.decBet},
                          Placed{boostButton, kLayout.boost}, Placed{paytableButton, kLayout.paytable},
                          Placed{autoButton, kLayout.spinButton}, Placed{doubleButton, kLayout.doubleUp}}) {
    // A button whose image is missing may be null and is left out; later uses of these buttons
    // have to allow for that where they can run without a press.
    if (p.item == nullptr) continue;
    p.item->setPosition(p.at);
    menu->addChild(p.item);
  }
  if (doubleButton != nullptr) doubleButton->setVisible(false);

  stage::Sprite* selected = Util::create("wm/gfx/btn_spin_nor.png");
  stage::Sprite* disabled = Util::create("wm/gfx/btn_spin_nor.png");
  if (selected != nullptr) selected->setColor({120, 120, 120});
  if (disabled != nullptr) disabled->setColor({120, 120, 120});
  spinButton = MenuItemEx::create(Util::create("wm/gfx/btn_spin_nor.png"), selected, disabled, this,
                                  &GameEx::menuSpinNor, &GameEx::menuSpinLongTouch);
  spinButton->setPosition(kLayout.spinButton);
  menu->addChild(spinButton);
  // The desktop's keys press these buttons as a tap would (Space/Enter, + and -); during automatic
  // spins the button on screen in the spin button's place is the one that stops them.
  spinButton->setShortcut("spin");
  if (autoButton != nullptr) autoButton->setShortcut("spin");
  if (incBetButton != nullptr) incBetButton->setShortcut("bet+");
  if (decBetButton != nullptr) decBetButton->setShortcut("bet-");

  freeBadge = Util::create("wm/gfx/btn_spin_free.png");
  // An empty sprite replaces a missing badge, because _changeSpinStatus uses freeBadge without a
  // null test.
  if (freeBadge == nullptr) freeBadge = stage::Sprite::create();
  freeBadge->setPosition(kLayout.spinButton);
  panelLayer->addChild(freeBadge);
  freeSpinLabel = BMFontEx::create(0, "wm/fnt/fnt2.fnt");
  const stage::Size badge = freeBadge->getContentSize();
  // The position is relative to the badge: on one 100 high the number sits at 0.2 x 100 + 10 = 30,
  // halfway across.
  freeSpinLabel->setPosition(0.5f * badge.width, 0.2f * badge.height + 10);
  freeBadge->addChild(freeSpinLabel);
  // Has to wait until spinButton and freeBadge exist, as it uses both untested. title is still
  // null here, which syncFlow allows for.
  _changeSpinStatus(SpinType::Ordinary);

  if (doubleButton != nullptr) {
    doubleButton->runAction(stage::act::forever(
        stage::act::seq(stage::OrbitCamera::create(kLayout.doubleFlipSeconds, 1, 0, 0, 360, 0, 0),
                        stage::act::wait(kLayout.doubleRestSeconds))));
  }

  betLabel = BMFontEx::create(0, "wm/fnt/fnt11.fnt");
  betLabel->setPosition(kLayout.betLabel);
  panelLayer->addChild(betLabel);
  winLabel = BMFontEx::create(0, "wm/fnt/fnt12.fnt");
  winLabel->setPosition(kLayout.winLabel);
  panelLayer->addChild(winLabel);
  winParticles = stage::ParticleSystem::create("wm/psx/pq.plist");
  if (winParticles != nullptr) {
    winParticles->setPosition(kLayout.winLabel);
    // Kept stopped until _pq restarts it for a big win; otherwise it could play as soon as the
    // scene appears.
    winParticles->stopSystem();
    panelLayer->addChild(winParticles);
  }
  dataCenter = DataCenter::sharedCenter();
  boostersLabel = BMFontEx::create(dataCenter->getBoosters(), "wm/fnt/fnt12.fnt");
  boostersLabel->setPosition(kLayout.boostersLabel);
  panelLayer->addChild(boostersLabel);

  // Play starts at the highest bet open to the player. _updateBetInfo needs betLabel and
  // dataCenter, and it also tells the machine scene of this first bet through onChangeBet.
  betIndex = dataCenter->getMaxBetIndex();
  _updateBetInfo();
}

int64_t GameEx::lineBet() const {
  // The fallback lets a bet be read before setupMenu has set dataCenter, for instance from
  // setupSlots.
  const DataCenter* center = dataCenter != nullptr ? dataCenter : DataCenter::sharedCenter();
  return center->getBet(betIndex);
}

void GameEx::_updateBetInfo() {
  const int64_t bet = lineBet();
  dataCenter->setExpBonus(bet);
  onChangeBet();
  // The experience bonus is given the line bet, while the label shows the total: a line bet of 100
  // on 50 lines reads 5000.
  betLabel->update2Value(bet * getBetLines(), false);
}

// ---- Buttons ----

void GameEx::menuDecBet(stage::Ref*) {
  if (!flow_.controlsLive()) return;
  play("wm/sfx/button");
  // The click is heard even at the lowest bet, but the index never goes below 0 and nothing is
  // recalculated.
  if (betIndex <= 0) return;
  --betIndex;
  _updateBetInfo();
}

void GameEx::menuIncBet(stage::Ref*) {
  if (!flow_.controlsLive()) return;
  play("wm/sfx/button");
  // The limit is asked for at each press, so one that has risen since the scene was built counts
  // at once.
  if (betIndex >= dataCenter->getMaxBetIndex()) return;
  ++betIndex;
  _updateBetInfo();
}

void GameEx::menuSpinNor(stage::Ref*) {
  if (!flow_.controlsLive()) return;
  play("wm/sfx/button");
  _checkAndSpin(SpinType::Ordinary);
}

void GameEx::menuSpinLongTouch(stage::Ref*) {
  if (!flow_.controlsLive()) return;
  stage::log("long touched");
  play("wm/sfx/active_auto");
  // The status has to be Auto before the request, so that a refusal for lack of chips can end the
  // mode and redraw the buttons afterwards.
  _changeSpinStatus(SpinType::Auto);
  _checkAndSpin(SpinType::Auto);
}

void GameEx::menuSpinAuto(stage::Ref*) {
  // There is no controlsLive test, because this button must work while a spin is locked. It
  // changes the status and does not halt the reels that are turning.
  play("wm/sfx/button");
  _changeSpinStatus(SpinType::Ordinary);
}

void GameEx::menuPaytable(stage::Ref*) {
  if (!flow_.controlsLive()) return;
  play("wm/sfx/button");
  addCovering(PaytableLayerEx::create(machineNumber), 40);
}

void GameEx::menuBoost(stage::Ref*) {
  if (!flow_.controlsLive()) return;
  play("wm/sfx/button");
  BoosterChoseLayerEx* chooser = BoosterChoseLayerEx::create(dataCenter->boosterMultiple);
  if (chooser == nullptr) return;
  chooser->setAnchorPoint({0.1f, 0.1f});
  chooser->delegate = this;
  addChild(chooser, 40);
  chooser->show();
}

void GameEx::menuDouble(stage::Ref*) {
  if (!flow_.controlsLive()) return;
  play("wm/sfx/button");
  stage::log("u total win:%lld", static_cast<long long>(lastWin));
  stage::log("u total bet:%lld", static_cast<long long>(lineBet() * getBetLines()));
  // A press uses up the offer, even when no round scene is made.
  doubleButton->setVisible(false);
  stage::Scene* round = DoubleGame::scene();
  if (round == nullptr) return;
  // The scene holds its game inside the clear frame layer.
  for (stage::Node* frame : round->getChildren()) {
    for (stage::Node* child : frame->getChildren()) {
      if (auto* game = dynamic_cast<DoubleGame*>(child)) game->initWinValue(lastWin);
    }
  }
  stage::Director::shared().pushScene(stage::TransitionFade::create(kLayout.roundFadeSeconds, round, stage::Color3B{255, 255, 255}));
}

void GameEx::menuMenu(stage::Ref*) {}

// ---- Defaults of the hooks ----

SpinCode GameEx::onSpin(SpinType) { return SpinCode::Started; }
void GameEx::onBonus() {}
void GameEx::onChangeBet() {}
int64_t GameEx::getBigWinMultiple() { return 5; }
int64_t GameEx::getBetLines() { return 50; }
void GameEx::onCancelBoost() {}
void GameEx::onUseBoost(int) {}
void GameEx::onBonus(std::vector<slotmath::SlotCell>) {}

// ---- Status ----

void GameEx::_changeSpinStatus(SpinType status) {
  // The flow takes the status first, the public fields follow, and the widgets are set last. At
  // most one of the spin button, the stop button and the free badge is visible afterwards.
  flow_.setStatus(status);
  syncFlow();
  switch (status) {
    case SpinType::Ordinary:
    case SpinType::Fire:
      // The fire spin leaves the spin button visible and enabled; presses are held off by the
      // barrier and by the controlsLive test in its handlers.
      spinButton->setVisible(true);
      spinButton->setEnabled(true);
      if (autoButton != nullptr) autoButton->setVisible(false);
      freeBadge->setVisible(false);
      break;
    case SpinType::Auto:
      spinButton->setVisible(false);
      spinButton->setEnabled(false);
      if (autoButton != nullptr) {
        autoButton->setVisible(true);
        autoButton->setEnabled(false);
      }
      // Without this a timer from an earlier start could enable the button too soon. Started at 0
      // s and again at 1.5 s, it becomes usable at 3.5 s, not at 2 s.
      unschedule(kAutoEnableKey);
      scheduleOnce([this](float dt) { _enableAutoSpinBtn(dt); }, kAutoEnableKey, kAutoStopDelay);
      freeBadge->setVisible(false);
      break;
    case SpinType::Free:
      spinButton->setVisible(false);
      if (autoButton != nullptr) autoButton->setVisible(false);
      freeBadge->setVisible(true);
      break;
  }
}

void GameEx::_enableAutoSpinBtn(float) {
  if (autoButton != nullptr) autoButton->setEnabled(true);
}

bool GameEx::isInputLocked() const { return getChildByTag(kInputLockTag) != nullptr; }

void GameEx::syncFlow() {
  // These fields are copies for readers. Writing to them does not steer the spins, and the next
  // sync overwrites them, so changes have to go through flow_.
  spinStatus = flow_.status();
  freeSpinsLeft = flow_.freeSpinsLeft();
  pendingLevelUp = flow_.levelUpPending();
  if (title != nullptr) title->setSpinLock(flow_.spinLocked());
}

// ---- The spin cycle ----

void GameEx::_checkAndSpin(SpinType type) {
  const SpinCode code = onSpin(type);
  // Every started spin is locked until its result has arrived (a code-3 spin's store covers the
  // scene first; the lock holds once it has closed); lack of chips ends automatic or free mode.
  flow_.spinRequested(type, code);
  syncFlow();
  switch (code) {
    case SpinCode::Started:
    case SpinCode::StartedBoosterReset:
      // A started spin sends three silent particles from the spin button and clears the win
      // counter; the counters are read again because the request may have changed them.
      _belizerExp(spinButton->getPosition(), true);
      title->updateChipsAndGems();
      boostersLabel->update2Value(dataCenter->getBoosters(), true);
      winLabel->update2Value(0, false);
      if (code == SpinCode::StartedBoosterReset) addCovering(StoreDialogEx::create(2));
      // A level reached by this spin is only recorded here. Its dialog opens once a handler for a
      // finished spin gets showLevelUp from the flow.
      noteLevel();
      doubleButton->setVisible(false);
      break;
    case SpinCode::RefusedChips:
      addCovering(StoreDialogEx::create(1));
      play("wm/sfx/no_money");
      // The refusal may have changed the flow's status, so the buttons are redrawn from the flow
      // and not from the requested type.
      _changeSpinStatus(flow_.status());
      break;
    case SpinCode::RefusedSpinning:
      break;
  }
}

void GameEx::noteLevel() {
  if (title->updateExp()) {
    flow_.levelReached();
    syncFlow();
  }
}

void GameEx::showLevelUp() {
  addCovering(LevelupDialogEx::create());
  title->updateChipsAndGems();
}

void GameEx::onSpinOver() {
  stage::log("onSpinOver");
  const ExtendedFlow::AfterSpin after = flow_.spinOver(SpinType::Ordinary);
  syncFlow();
  // A following spin goes first. The early return leaves a waiting level-up to the end of a later
  // spin.
  if (after.next) {
    _checkAndSpin(*after.next);
    return;
  }
  if (after.showLevelUp) {
    showLevelUp();
    _changeSpinStatus(flow_.status());
  }
}

void GameEx::onAutoSpinOver() {
  stage::log("onAutoSpinOver");
  const ExtendedFlow::AfterSpin after = flow_.spinOver(SpinType::Auto);
  syncFlow();
  // Free and fire spins won during automatic spinning run before it goes on. An empty next equals
  // neither value and falls through.
  if (after.next == SpinType::Free || after.next == SpinType::Fire) {
    _checkAndSpin(*after.next);
    return;
  }
  if (after.showLevelUp) {
    showLevelUp();
    _changeSpinStatus(flow_.status());
    // Returning here keeps the next automatic spin from starting behind the level-up dialog.
    return;
  }
  stage::log("in auto spin, status;%d", static_cast<int>(spinStatus));
  if (after.next == SpinType::Auto) _checkAndSpin(SpinType::Auto);
}

void GameEx::onFreeSpin(int) {
  // An earlier barrier is removed first, so that one child at most carries the tag and a single
  // removal later clears the scene.
  removeChildByTag(kInputLockTag);
  addChild(LayerDialog::create(), 0, kInputLockTag);
  stage::log("onFreeSpin");
  play("wm/sfx/free_spin");
  // The count argument is not used; the flow sets the number of spins. syncFlow must run before
  // the label reads freeSpinsLeft. No spin is requested here: that is left to the handler of the
  // spin now ending.
  flow_.freeSpinsAwarded();
  syncFlow();
  freeSpinLabel->update2Value(freeSpinsLeft, false);
  _changeSpinStatus(flow_.status());
  showFreeSpinBanner();
}

void GameEx::showFreeSpinBanner() {
  stage::Layer* banner = stage::Layer::create();
  // Level 20 puts the banner above the barrier at 0 and below dialogs added at the default 30.
  addChild(banner, 20);
  const stage::Size win = stage::Director::shared().getWinSize();
  stage::LayerColor* shade = stage::LayerColor::create(stage::Color4B{0, 0, 0, 0}, win.width, win.height);
  // The banner lies inside the offset frame, so the shade moves back by both offsets to start at
  // the screen's corner.
  shade->setPosition(-Util::offsetX(), -Util::offsetY());
  banner->addChild(shade);
  shade->runAction(stage::FadeTo::create(kLayout.shadeSeconds, kLayout.shadeOpacity));
  banner->addChild(LayerDialog::create());
  stage::Sprite* sign = Util::create("wm/gfx/img_fs.png");
  if (sign == nullptr) {
    banner->runAction(stage::act::seq(stage::act::wait(kLayout.bannerSeconds), stage::RemoveSelf::create()));
    return;
  }
  const float w = sign->getContentSize().width;
  sign->setOpacity(0);
  // Just outside the left edge: a sign 400 wide starts centred at -200 and later leaves for 960 +
  // 200 = 1160.
  sign->setPosition(-w / 2, kLayout.bannerY);
  banner->addChild(sign);
  // Each sway goes down 10 and up 10, so the height is 400 again after every round, while the
  // scale ends at 1.05.
  auto* sway = stage::act::seq(
      stage::act::spawn(stage::MoveBy::create(kLayout.swaySeconds, Vec2{0, -kLayout.swayRise}),
                        stage::ScaleTo::create(kLayout.swaySeconds, kLayout.swayLowScale)),
      stage::act::spawn(stage::MoveBy::create(kLayout.swaySeconds, Vec2{0, kLayout.swayRise}),
                        stage::ScaleTo::create(kLayout.swaySeconds, kLayout.swayHighScale)));
  sign->runAction(stage::act::seq(
      stage::act::spawn(stage::EaseBounceInOut::create(stage::MoveTo::create(kLayout.bannerInSeconds, kLayout.bannerCentre)),
                        stage::FadeIn::create(kLayout.bannerInSeconds)),
      stage::act::repeat(sway, kLayout.sways),
      stage::act::spawn(stage::EaseBackInOut::create(stage::MoveTo::create(kLayout.bannerOutSeconds, Vec2{kLayout.bannerRightEdge + w / 2, kLayout.bannerY})),
                        stage::FadeOut::create(kLayout.bannerOutSeconds)),
      stage::act::call([banner] { banner->removeFromParent(); })));
}

void GameEx::onFreeSpinOver() {
  stage::log("onFreeSpinOver");
  const ExtendedFlow::AfterSpin after = flow_.spinOver(SpinType::Free);
  syncFlow();
  if (after.next == SpinType::Free || after.next == SpinType::Fire) {
    // syncFlow has already refreshed freeSpinsLeft, so the badge shows the flow's current number
    // before the next request.
    freeSpinLabel->update2Value(freeSpinsLeft, false);
    _checkAndSpin(*after.next);
    return;
  }
  // The chain is over: the buttons are redrawn and the barrier is lifted if the flow allows it,
  // before a waiting level-up dialog opens.
  _changeSpinStatus(flow_.status());
  if (after.liftBarrier) removeChildByTag(kInputLockTag);
  if (after.showLevelUp) showLevelUp();
}

void GameEx::onFireSpin() {
  stage::log("onFireSpin");
  removeChildByTag(kInputLockTag);
  addChild(LayerDialog::create(), 0, kInputLockTag);
  flow_.fireSpinAwarded();
  // This call also syncs the public fields, so the award needs no syncFlow of its own.
  _changeSpinStatus(flow_.status());
  play("wm/sfx/fire");
}

void GameEx::onFireSpinOver() {
  stage::log("onFireSpinOver");
  const ExtendedFlow::AfterSpin after = flow_.spinOver(SpinType::Fire);
  if (after.liftBarrier) removeChildByTag(kInputLockTag);
  _changeSpinStatus(flow_.status());
  if (after.fireSpinOver) stage::NativeBridge::shared().send("showCBADs", {{"cb", "lobby"}});
  if (after.next == SpinType::Free) {
    // The free spins won before or with the fire spin.
    freeSpinLabel->update2Value(freeSpinsLeft, false);
    _checkAndSpin(SpinType::Free);
  }
}

void GameEx::onWin(int64_t amount, float) {
  stage::log("onWin");
  // The result has arrived, so the spin lock is released and the bar learns of it before the
  // counters change.
  flow_.resultShown();
  syncFlow();
  winLabel->update2Value(amount, true);
  title->updateChipsAndGems();
  lastWin = amount;

  const int64_t bet = lineBet();
  const int64_t lines = getBetLines();
  // The division drops remainders, and the tests for zero come before it. At a line bet of 100
  // with 50 lines, 25000 gives 250 / 50 = 5 and is big; 24999 gives 249 / 50 = 4 and is not.
  const bool big = bet > 0 && lines > 0 && (amount / bet) / lines >= getBigWinMultiple();
  if (big) {
    addCovering(BigWinDialogEx::create(false));
    title->updateChipsAndGems();
  }
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  // Needs a counter of at least 6, no rate_bool and a big win. Absent keys read as 0 and false, so
  // a new store never prompts. Level 10 places this dialog beneath the big-win dialog at 30.
  if (store.getInt("rate_counter", 0) > 5 && !store.getBool("rate_bool", false) && big) {
    addCovering(RateDialogEx::create(), 10);
  }
  doubleButton->setVisible(amount != 0 && flow_.doubleAllowed());
  if (lastWin != 0) {
    // Big is tested first because it depends on the bet, while the other bands are plain chips: up
    // to 99, up to 499, and above. At a line bet of 1 on 50 lines, a win of 300 is six total bets
    // and gets the big sound.
    if (big) {
      play("wm/sfx/coins_get2");
      _pq(lastWin);
    } else if (lastWin <= 99) {
      play("wm/sfx/coins_get31");
    } else if (lastWin <= 499) {
      play("wm/sfx/coins_get32");
    } else {
      play("wm/sfx/coins_get3");
    }
  }
}

// ---- Events that are only logged here ----

void GameEx::onFive() { stage::log("on five a kind"); }
void GameEx::onGetDiamond(Vec2, Vec2) { stage::log("onGetDiamond"); }
void GameEx::onGetPuzzle(Vec2, Vec2) { stage::log("onGetPuzzle"); }
void GameEx::onGetChest() { stage::log("onGetChest"); }
void GameEx::onEachWin(int64_t) { stage::log("onEachWin"); }
void GameEx::onUpdatMultiple(int) { stage::log("onUpdatMultiple"); }

void GameEx::onGetXP(Vec2 from, Vec2) {
  stage::log("onGetXP");
  noteLevel();
  _belizerExp(from, false);
}

// ---- Show pieces ----

void GameEx::_belizerExp(Vec2 from, bool silent) {
  const int n = silent ? 3 : 4;
  if (!silent) play("wm/sfx/exp");
  // The bar was raised by the same offset in init, so the target has to move with it.
  const Vec2 target{kExpTargetX, kExpTargetY + Util::offsetY()};
  scenes::flyExperience(expBatch, from, target, n);
  runAction(stage::act::seq(stage::act::wait(kLayout.titleNoticeSeconds), stage::act::call([this] { _notifyTitle(); })));
}

void GameEx::_notifyTitle() {
  title->breathTips();
  play("wm/sfx/exp_notify");
}

void GameEx::_pq(long long) {
  // Restarts the burst that setupMenu left stopped; the amount has no effect on it.
  if (winParticles != nullptr) winParticles->resetSystem();
}

void GameEx::_playCoinDrop() { play("wm/sfx/coin_drop"); }
void GameEx::_playCoinDrop2() { play("wm/sfx/coin_drop2"); }

void GameEx::_playCoinFly() {
  play("wm/sfx/coin_fly");
  title->updateChipsAndGems();
}

void GameEx::addCovering(stage::Node* dialog, int z) {
  // Callers pass the result of create straight in, so a dialog that could not be made is skipped
  // here.
  if (dialog == nullptr) return;
  // The dialogs lay themselves out in the centred 960 x 640 area and stretch their own dark layer
  // over the whole screen, so they sit at this layer's origin (moving them as well would push them
  // off centre on a wide screen).
  dialog->setPosition(0, 0);
  addChild(dialog, z);
}

}  // namespace velmora
