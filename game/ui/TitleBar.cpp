#include "game/ui/TitleBar.hpp"

#include <algorithm>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/ProgressTimer.hpp"
#include "engine/render/Sprite.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

constexpr const char* kFont = "gfx/zeusfont.fnt";
constexpr stage::Color3B kCounterColour{192, 255, 0};
// Space kept between a counter and the buy button to its right.
constexpr float kCounterGap = 4;
// Where the chips and boosters counters may reach on their left: the chips plate of the bar's
// picture begins at its left end (6), the boosters plate right of the experience track (476).
constexpr float kChipsLeft = 10;
constexpr float kBoostersLeft = 480;
// The experience count lies between the level badge and the end of the level progress bar.
constexpr float kXpRight = 472;
// How much narrower than high a long count may be drawn before it shrinks as a whole.
constexpr float kMostNarrowing = 2;

// Where the bar's parts sit (960 x 640 coordinates) and how long its motions take (seconds).
struct TitleBarLayout {
  stage::Vec2 background;
  stage::Vec2 levelBar;  // its left end
  stage::Vec2 levelBadge;
  stage::Vec2 levelNumber;
  stage::Vec2 buyChips;
  stage::Vec2 buyBoosters;
  stage::Vec2 home;
  stage::Vec2 paytable;
  stage::Vec2 settings;
  stage::Vec2 counters[3];  // the centres of the chips, boosters and experience counts
  float counterPulseSeconds;  // a changed count grows, then shrinks back, in this time each
  float levelBarSeconds;      // the level bar's move to a new progress
};

constexpr TitleBarLayout kLayout{
    .background = {476.5f, 600},
    .levelBar = {302, 595},
    .levelBadge = {288, 599},
    .levelNumber = {290.5f, 595},
    .buyChips = {246, 604.5f},
    .buyBoosters = {682, 604.5f},
    .home = {809, 604},
    .paytable = {736.5f, 604},
    .settings = {809, 604},
    .counters = {{178, 601.5f}, {629.5f, 601.5f}, {350, 610.5f}},
    .counterPulseSeconds = 0.1f,
    .levelBarSeconds = 0.3f,
};

// The left edge of a button, in the bar's space.
float leftEdge(const stage::Node* button) {
  return button->getPositionX() - button->getContentSize().width * button->getScaleX() * button->getAnchorPoint().x;
}

TitleBar::StoreOpener& storeOpener() {
  static TitleBar::StoreOpener opener;
  return opener;
}
TitleBar::OptionsOpener& optionsOpener() {
  static TitleBar::OptionsOpener opener;
  return opener;
}

}  // namespace

void TitleBar::setStoreOpener(StoreOpener opener) { storeOpener() = std::move(opener); }
void TitleBar::setOptionsOpener(OptionsOpener opener) { optionsOpener() = std::move(opener); }

TitleBar* TitleBar::create(int kind) { return stage::initAndAutorelease(new TitleBar, kind); }

bool TitleBar::init(int barKind) {
  using namespace stage;
  if (!Layer::init()) return false;
  kind = barKind;
  center = DataCenter::sharedCenter();

  Sprite* bg = Sprite::create("gfx/img_bar_bg.png");
  bg->setPosition(kLayout.background);
  addChild(bg);

  bar_ = ProgressTimer::create(Sprite::create("gfx/img_bar.png"));
  bar_->setType(ProgressTimer::Type::Bar);
  bar_->setAnchorPoint({0, 0.5f});
  bar_->setMidpoint({0, 0.5f});
  bar_->setBarChangeRate({1, 0});
  bar_->setPosition(kLayout.levelBar);
  bar_->setPercentage(center->getLevelProgress() * 100);
  addChild(bar_);

  Sprite* badge = Sprite::create("gfx/img_level_bg.png");
  badge->setPosition(kLayout.levelBadge);
  addChild(badge);

  menu_ = Menu::create();
  menu_->setPosition(0, 0);
  addChild(menu_);
  MenuItemSprite* buyChips = Util::cretaeMenuItem(this, "gfx/btn_buy.png", &TitleBar::menuBuyChips);
  buyChips->setPosition(kLayout.buyChips);
  menu_->addChild(buyChips);
  MenuItemSprite* buyBoosters = Util::cretaeMenuItem(this, "gfx/btn_buy.png", &TitleBar::menuBuyBoosters);
  buyBoosters->setPosition(kLayout.buyBoosters);
  menu_->addChild(buyBoosters);
  home_ = Util::cretaeMenuItem(this, "gfx/btn_home.png", &TitleBar::menuHome);
  home_->setPosition(kLayout.home);
  home_->setVisible(kind == kGame);
  menu_->addChild(home_);
  paytable_ = Util::cretaeMenuItem(this, "gfx/btn_paytable.png", &TitleBar::menuPaytable);
  paytable_->setPosition(kLayout.paytable);
  paytable_->setVisible(kind == kGame);
  menu_->addChild(paytable_);
  settings_ = Util::cretaeMenuItem(this, "gfx/btn_settings.png", &TitleBar::menuSettings);
  settings_->setPosition(kLayout.settings);
  settings_->setVisible(kind == kLobby);
  menu_->addChild(settings_);

  // A long count stays clear of its neighbours (the buy button right of chips and boosters, the
  // level badge left of experience): it moves away from them, and shrinks once it fills its room.
  const float badgeRight = badge->getPositionX() + badge->getContentSize().width * (1 - badge->getAnchorPoint().x);
  const float lefts[3] = {kChipsLeft, kBoostersLeft, badgeRight + kCounterGap};
  const float rights[3] = {leftEdge(buyChips) - kCounterGap, leftEdge(buyBoosters) - kCounterGap, kXpRight};
  for (int which = 0; which < 3; ++which) {
    Counter& c = counters_[static_cast<std::size_t>(which)];
    c.normalScale = which == kXp ? 0.3f : 0.4f;
    c.bigScale = which == kXp ? 0.35f : 0.45f;
    c.shown = accountValue(which);
    c.centre = kLayout.counters[which];
    c.left = lefts[which];
    c.right = rights[which];
    c.slot = Node::create();
    c.slot->setPosition(c.centre);
    addChild(c.slot);
    c.label = BitmapFontLabel::create("", kFont);
    c.label->setPosition(0, 0);
    c.label->setScale(c.normalScale);
    c.label->setColor(kCounterColour);
    c.slot->addChild(c.label);
    _showCounter(which);
  }
  levelLabel_ = BitmapFontLabel::create(Util::int2Str(center->getLevel()), kFont);
  levelLabel_->setPosition(kLayout.levelNumber);
  levelLabel_->setScale(0.5f);
  levelLabel_->setColor({0, 0, 0});
  addChild(levelLabel_);
  _updateLevel();

  center->purchaseListener = this;
  return true;
}

TitleBar::~TitleBar() {
  // A bar that goes with its scene stops listening, so a purchase never reaches a dead bar.
  if (center != nullptr && center->purchaseListener == this) center->purchaseListener = nullptr;
}

int64_t TitleBar::accountValue(int which) const {
  switch (which) {
    case kChips: return center->getChips();
    case kBoosters: return center->getBoosters();
    default: return center->getXp();
  }
}

void TitleBar::updateUserInfo() {
  _rollTo(kBoosters);
  _rollTo(kChips);
  _updateLevel();
  _rollTo(kXp);
}

void TitleBar::purchaseSucc() {
  Util::playEffect("sfx/buy");
  updateUserInfo();
}

std::string TitleBar::rollKey(int which) { return "title_roll_" + std::to_string(which); }
std::string TitleBar::stopKey(int which) { return "title_stop_" + std::to_string(which); }

void TitleBar::_rollTo(int which) {
  using namespace stage;
  Counter& c = counters_[static_cast<std::size_t>(which)];
  const int64_t target = accountValue(which);
  if (target == c.shown) return;
  if (target < c.shown) {
    _rollStop(which);
    return;
  }
  const int64_t diff = target - c.shown;
  float seconds = 3;
  if (diff <= 100) {
    c.step = 1;
    seconds = 1;
  } else if (diff <= 1000) {
    c.step = 3;
    seconds = 2;
  } else if (diff <= 10000) {
    c.step = 11;
  } else if (diff <= 100000) {
    c.step = 111;
  } else {
    c.step = 1111;
  }
  if (which == kChips) log("var:%lld, step:%lld", static_cast<long long>(diff), static_cast<long long>(c.step));
  schedule([this, which](float) { _rollStep(which); }, rollKey(which), 0);
  scheduleOnce([this, which](float) { _rollStop(which); }, stopKey(which), seconds);
  c.label->runAction(ScaleTo::create(kLayout.counterPulseSeconds, c.bigScale));
}

void TitleBar::_rollStep(int which) {
  Counter& c = counters_[static_cast<std::size_t>(which)];
  const int64_t target = accountValue(which);
  c.shown += c.step;
  if (c.shown >= target) {
    c.shown = target;
    unschedule(rollKey(which));
  }
  _showCounter(which);
}

void TitleBar::_rollStop(int which) {
  Counter& c = counters_[static_cast<std::size_t>(which)];
  unschedule(rollKey(which));
  unschedule(stopKey(which));
  c.shown = accountValue(which);
  _showCounter(which);
  c.label->runAction(stage::ScaleTo::create(kLayout.counterPulseSeconds, c.normalScale));
}

void TitleBar::_showCounter(int which) {
  Counter& c = counters_[static_cast<std::size_t>(which)];
  const int64_t value = which == kXp ? c.shown * 10 : c.shown;
  c.label->setString(Util::formatMoney2(value, false));
  _fitCounter(which);
}

void TitleBar::_fitCounter(int which) {
  Counter& c = counters_[static_cast<std::size_t>(which)];
  if (c.right <= c.left) return;
  // Measured at the rolling scale, so a count that grows while it rolls never reaches the button.
  const float width = c.label->getContentSize().width * c.bigScale;
  const float room = c.right - c.left;
  const float fit = width > room ? room / width : 1.0f;
  // A count too long for its plate is narrowed first, down to half its width at full height,
  // and only then shrinks: the largest balance stays readable.
  c.slot->setScale(fit, std::min(1.0f, fit * kMostNarrowing));
  const float half = width * fit / 2;
  c.slot->setPosition(std::clamp(c.centre.x, c.left + half, c.right - half), c.centre.y);
}

void TitleBar::_updateLevel() {
  levelLabel_->setString(Util::int2Str(center->getLevel()));
  // Level 100 has three digits: the number shrinks to stay on its badge.
  constexpr float kScale = 0.5f;
  constexpr float kBadgeRoom = 40;  // the badge's plate, 46 wide around 292.5
  const float width = levelLabel_->getContentSize().width * kScale;
  levelLabel_->setScale(width > kBadgeRoom ? kScale * kBadgeRoom / width : kScale);
  const float percentage = center->getLevelProgress() * 100;
  if (bar_->getPercentage() != percentage) bar_->runAction(stage::ProgressTo::create(kLayout.levelBarSeconds, percentage));
}

void TitleBar::menuBuyChips(stage::Ref*) {
  Util::playEffect("sfx/button");
  if (storeOpener()) {
    storeOpener()(this, kStoreChips);
  } else {
    stage::log(">> store is not available");
  }
}

void TitleBar::menuBuyBoosters(stage::Ref*) {
  Util::playEffect("sfx/button");
  if (storeOpener()) {
    storeOpener()(this, kStoreBoosters);
  } else {
    stage::log(">> store is not available");
  }
}

void TitleBar::menuSettings(stage::Ref*) {
  Util::playEffect("sfx/button");
  if (optionsOpener()) {
    optionsOpener()(this);
  } else {
    stage::log(">> options are not available");
  }
}

void TitleBar::menuHome(stage::Ref*) {
  Util::playEffect("sfx/button");
  if (delegate != nullptr) delegate->onTapHome();
}

void TitleBar::menuPaytable(stage::Ref*) {
  Util::playEffect("sfx/button");
  if (delegate != nullptr) delegate->onTapPaytable();
}

}  // namespace velmora
