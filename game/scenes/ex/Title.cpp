/*
 * Lays the bar out from the account's values in init and from then on fetches them again whenever
 * updateChipsAndGems or updateExp is called; no value is passed in. Two scheduled tasks do the
 * rest: one fits the chips counter to its room as it rolls, the other changes the percentage text
 * once the bar's run is over. A purchase comes in through purchaseSucc, for which init registers
 * the bar with the account and the destructor withdraws it. The button handlers open dialogs as
 * children of the bar itself, so these go when the bar goes.
 */
#include "game/scenes/ex/Title.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/ProgressTimer.hpp"
#include "engine/render/Sprite.hpp"
#include "game/dialogs/OptionDialogEx.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/scenes/LobbyNavigation.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/util/Util.hpp"

namespace velmora {

namespace {

constexpr const char* kCounterFont = "wm/fnt/fnt12.fnt";
constexpr const char* kLevelFont = "wm/fnt/fnt11.fnt";
constexpr const char* kTipPicture = "wm/gfx/img_level_tips.png";
// The tasks scheduled on this layer go by these two names, so the names must differ.
constexpr const char* kProgressKey = "title.progress";
constexpr const char* kFitKey = "title.fit";
// The room of the chips counter around its centre (259): from the coin printed on the bar (its
// right edge near x 175) to the "+" button (its left edge near x 372).
constexpr float kChipsRoom = 164;

// Where the extended title bar's parts sit and how long its motions take.
struct TitleLayout {
  stage::Vec2 background;
  stage::Vec2 levelBar;       // its left end
  stage::Vec2 levelTip;       // also the tip's pulse
  stage::Vec2 home;
  stage::Vec2 addChips;
  stage::Vec2 addBoosters;    // hidden on both bars
  stage::Vec2 options;
  stage::Vec2 chips;          // the centre of the chips counter
  stage::Vec2 level;
  stage::Vec2 progress;       // the percentage text
  float progressScale;
  float levelBarSeconds;      // the bar's move to a new progress; the text follows when it ends
  float pulseSeconds;         // the tip's pulse grows and fades
  float pulseScale;
};

constexpr TitleLayout kLayout{
    .background = {480, 593.5f},
    .levelBar = {661, 593},
    .levelTip = {664.5f, 604.5f},
    .home = {81, 593.5f},
    .addChips = {394.5f, 592.5f},
    .addBoosters = {0, 0},
    .options = {884, 593.5f},
    .chips = {259, 592},
    .level = {596, 593},
    .progress = {743.5f, 592.5f},
    .progressScale = 0.6f,
    .levelBarSeconds = 0.3f,
    .pulseSeconds = 0.5f,
    .pulseScale = 2,
};

// Takes the progress as a fraction and keeps one decimal: 0.256 gives "25.6%".
std::string progressString(float progress) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(progress) * 100.0);
  return text;
}

}  // namespace

Title* Title::create(int kind, BMFontEx* extra) { return stage::initAndAutorelease(new Title, kind, extra); }

bool Title::init(int barKind, BMFontEx* extra) {
  if (!stage::Layer::init()) return false;
  kind = barKind;
  extraBoosters = extra;
  center = DataCenter::sharedCenter();
  // Remembered so that updateExp reports only a level reached after the bar was built.
  shownLevel = center->getLevel();

  // A picture that cannot be made leaves a gap in the bar but does not fail init; bar and levelTip
  // then stay null.
  if (auto* bg = Util::create(kind == kGame ? "wm/gfx/img_bar_game.png" : "wm/gfx/img_bar_lobby.png")) {
    bg->setPosition(kLayout.background);
    addChild(bg);
  }
  if (auto* barSprite = Util::create("wm/gfx/img_progress_bar.png")) {
    bar = stage::ProgressTimer::create(barSprite);
    bar->setType(stage::ProgressTimer::Type::Bar);
    bar->setAnchorPoint({0, 0.5f});
    bar->setMidpoint({0.15f, 0.5f});
    // Only the width follows the percentage; the height stays full.
    bar->setBarChangeRate({1, 0});
    bar->setPosition(kLayout.levelBar);
    // The account gives a fraction and the timer takes 0 to 100, hence the factor here and in
    // updateExp.
    bar->setPercentage(center->getLevelProgress() * 100);
    addChild(bar);
  }
  levelTip = Util::create(kTipPicture);
  if (levelTip != nullptr) {
    levelTip->setPosition(kLayout.levelTip);
    addChild(levelTip);
  }

  stage::Menu* menu = stage::Menu::create();
  // With the menu at the bar's origin, the button positions in kLayout share the coordinates of
  // the labels.
  menu->setPosition(0, 0);
  addChild(menu);
  homeButton = Util::cretaeMenuItem(this, "wm/gfx/btn_home.png", &Title::menuHome);
  chipsButton = Util::cretaeMenuItem(this, "wm/gfx/btn_add.png", &Title::menuAddChips);
  gemsButton = Util::cretaeMenuItem(this, "wm/gfx/btn_add.png", &Title::menuAddGems);
  optionButton = Util::cretaeMenuItem(this, "wm/gfx/btn_option.png", &Title::menuOption);
  struct Placed {
    stage::MenuItemSprite* item;
    stage::Vec2 at;
  };
  for (const Placed& p : {Placed{homeButton, kLayout.home}, Placed{chipsButton, kLayout.addChips},
                          Placed{gemsButton, kLayout.addBoosters}, Placed{optionButton, kLayout.options}}) {
    // A missing button is skipped so that the others are still placed.
    if (p.item == nullptr) continue;
    p.item->setPosition(p.at);
    menu->addChild(p.item);
  }
  // The game bar has no boosters "+" of its own.
  if (gemsButton != nullptr) gemsButton->setVisible(false);

  chipsLabel = BMFontEx::create(center->getChips(), kCounterFont);
  chipsLabel->setPosition(kLayout.chips);
  addChild(chipsLabel);
  // Fitted once at once, so that a long balance does not stick out before the scheduled task first
  // runs.
  _fitChips(0);
  schedule([this](float dt) { _fitChips(dt); }, kFitKey);
  boostersLabel = BMFontEx::create(center->getBoosters(), kCounterFont);
  // Hidden, yet updateChipsAndGems keeps it at the account's value for callers of
  // getBoostersLabel.
  boostersLabel->setVisible(false);
  addChild(boostersLabel);
  levelLabel = BMFontEx::create(shownLevel, kLevelFont);
  levelLabel->setPosition(kLayout.level);
  addChild(levelLabel);
  progressText = stage::BitmapFontLabel::create(progressString(center->getLevelProgress()), kLevelFont);
  progressText->setPosition(kLayout.progress);
  progressText->setScale(kLayout.progressScale);
  addChild(progressText);

  // Registered last because purchaseSucc uses the labels without a null check. The account has one
  // listener slot, so this displaces an earlier bar.
  center->purchaseListener = this;
  return true;
}

// A newer bar may have registered before this one is destroyed; comparing the pointer leaves its
// registration alone. center is still null when the layer's own init failed.
Title::~Title() {
  // The account must not call a bar that is gone.
  if (center != nullptr && center->purchaseListener == this) center->purchaseListener = nullptr;
}

void Title::updateChipsAndGems() {
  chipsLabel->update2Value(center->getChips(), true);
  boostersLabel->update2Value(center->getBoosters(), true);
  if (extraBoosters != nullptr) extraBoosters->update2Value(center->getBoosters(), true);
}

bool Title::updateExp() {
  const float progress = center->getLevelProgress();
  if (bar != nullptr) {
    // A run still under way is dropped, so that two runs do not pull the bar to different values.
    bar->stopAllActions();
    bar->runAction(stage::ProgressTo::create(kLayout.levelBarSeconds, progress * 100));
  }
  scheduleOnce([this](float dt) { _updateProgressText(dt); }, kProgressKey, kLayout.levelBarSeconds);
  const int level = center->getLevel();
  // With level 4 shown and 5 in the account, the first call returns true and the next false. A
  // lower level counts as a change too.
  if (level == shownLevel) return false;
  shownLevel = level;
  levelLabel->update2Value(level, false);
  return true;
}

// Reads the progress when it fires, not when it was scheduled, so the text shows the latest value.
// The text is left alone when the rounded form is the same, as for 0.2561 and 0.2563.
void Title::_updateProgressText(float) {
  const std::string text = progressString(center->getLevelProgress());
  if (text != progressText->getString()) progressText->setString(text);
}

// Works from the content width rather than the current scale, so the counter widens again when the
// balance gets shorter. A width of 200 gives scales 0.82 across and 1 high; 400 gives 0.41 and
// 0.82. Height starts to shrink above 328, twice the room.
void Title::_fitChips(float) {
  const float width = chipsLabel->getContentSize().width;
  const float scale = width > kChipsRoom ? kChipsRoom / width : 1.0f;
  // Narrowed first, down to half its width at full height, then shrunk: the largest balance stays
  // readable on its plate.
  const float high = std::min(1.0f, scale * 2);
  // The tolerance avoids setting the same scale again on each run.
  if (std::abs(chipsLabel->getScaleX() - scale) > 1e-4f || std::abs(chipsLabel->getScaleY() - high) > 1e-4f) {
    chipsLabel->setScale(scale, high);
  }
}

void Title::purchaseSucc() {
  Util::playEffect("wm/sfx/buy");
  updateChipsAndGems();
}

void Title::breathTips() {
  // An unfinished pulse is removed first, so quick calls do not pile up sprites under the same
  // tag.
  removeChildByTag(kBreathTag);
  stage::Sprite* pulse = Util::create(kTipPicture);
  if (pulse == nullptr) return;
  pulse->setPosition(kLayout.levelTip);
  addChild(pulse, 1, kBreathTag);
  // The pulse is a second sprite over the resting tip. Growing and fading run together, and only
  // after both does it remove itself.
  pulse->runAction(stage::act::seq(stage::act::spawn(stage::ScaleTo::create(kLayout.pulseSeconds, kLayout.pulseScale),
                                                     stage::FadeOut::create(kLayout.pulseSeconds)),
                                   stage::RemoveSelf::create()));
}

// Cancels the bar's own offset: with the bar at height 40 the dialog goes to -40 and lands on the
// parent's origin. Order 10 puts it above the bar's parts and the pulse at 1.
void Title::addCovering(stage::Node* dialog) {
  if (dialog == nullptr) return;
  dialog->setPosition(-getPositionX(), -getPositionY());
  addChild(dialog, 10);
}

void Title::menuHome(stage::Ref*) {
  if (spinLocked) return;
  Util::playEffect("wm/sfx/button");
  // Without a lobby scene the player stays where they are.
  if (stage::Scene* lobby = LobbyNavigation::extendedLobby()) stage::Director::shared().replaceScene(lobby);
}

void Title::menuAddChips(stage::Ref*) {
  if (spinLocked) return;
  Util::playEffect("wm/sfx/button");
  addCovering(StoreDialogEx::create(1));
}

void Title::menuAddGems(stage::Ref*) {
  if (spinLocked) return;
  Util::playEffect("wm/sfx/button");
  addCovering(StoreDialogEx::create(2));
}

// Does not look at the spin lock, so the options open during a spin as well.
void Title::menuOption(stage::Ref*) {
  Util::playEffect("wm/sfx/button");
  addCovering(OptionDialogEx::create());
}

}  // namespace velmora
