/*
 * Builds the multiplier panel from a table of pictures and positions and keeps its buttons in step
 * with the account's boosterMultiple. Each init() hands its look to build(), which creates the
 * parts and leaves the panel folded flat until show() runs. A tap on a multiplier writes the
 * account, turns that button into the cancel button, tells the delegate and gives the button used
 * before its multiplier back. Cancelling writes 1 and folds the panel through dismiss(), after
 * which show() does nothing. The extended class changes only the look, the store it opens and the
 * delegate it tells.
 */
#include "game/dialogs/BoosterChoseLayer.hpp"

#include <algorithm>

#include "engine/core/Actions.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// Returns a static object because build() keeps its address in look_ and the button callbacks read
// it long after init() has returned. The pictures must stand in the order of multiples, since one
// index serves both arrays.
const BoosterChoseLayer::Look& classicLook() {
  static const BoosterChoseLayer::Look look{
      .background = "gfx/img_boost_bg.png",
      .backgroundAt = {174, 227.5f},
      .buy = "gfx/btn_buybooster.png",
      .buyAt = {174, 369.5f},
      .pictures = {"gfx/btn_2x.png", "gfx/btn_3x.png", "gfx/btn_5x.png", "gfx/btn_10x.png"},
      .firstButtonAt = {174, 109.5f},
      .buttonStep = 67,
      .cancel = "gfx/img_cancelboost.png",
      .sound = "sfx/button"};
  return look;
}

const BoosterChoseLayer::Look& extendedLook() {
  static const BoosterChoseLayer::Look look{
      .background = "wm/gfx/img_boost_bg.png",
      .backgroundAt = {96, 293.5f},
      .buy = "wm/gfx/btn_buybooster.png",
      .buyAt = {96, 427.5f},
      .pictures = {"wm/gfx/btn_2x.png", "wm/gfx/btn_3x.png", "wm/gfx/btn_5x.png", "wm/gfx/btn_10x.png"},
      .firstButtonAt = {96, 165.5f},
      .buttonStep = 64,
      .cancel = "wm/gfx/img_cancelboost.png",
      .sound = "wm/sfx/button"};
  return look;
}

}  // namespace

BoosterChoseLayer* BoosterChoseLayer::create(int current) {
  return stage::initAndAutorelease(new BoosterChoseLayer, current);
}

bool BoosterChoseLayer::init(int inUse) {
  if (!Layer::init()) return false;
  return build(inUse, classicLook());
}

bool BoosterChoseLayer::build(int inUse, const Look& look) {
  using namespace stage;
  current = inUse;
  // Must be set before the button loop, because change2Cancel() reads the cancel picture through
  // it.
  look_ = &look;
  // The panel unfolds from its anchor, which the scene sets in the 960 x 640 area.
  setContentSize({960, 640});

  LayerDialog* barrier = LayerDialog::create();
  barrier->delegate = this;
  addChild(barrier);

  Sprite* bg = Sprite::create(look.background);
  bg->setPosition(look.backgroundAt);
  addChild(bg);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  addChild(menu);
  barrier->addAllow(menu);
  buy_ = Util::cretaeMenuItem(this, look.buy, &BoosterChoseLayer::menuBuy);
  buy_->setPosition(look.buyAt);
  menu->addChild(buy_);

  for (std::size_t i = 0; i < kChoices; ++i) {
    MenuItemSprite* button = Util::cretaeMenuItem(this, look.pictures[i], &BoosterChoseLayer::menuChoseBooster);
    // The tag carries the multiple itself, not the index: menuChoseBooster() takes it as the
    // choice and change2Normal() looks it up to find the picture.
    button->setTag(multiples[i]);
    // The rows go upward: in the classic look they sit at y = 109.5, 176.5, 243.5 and 310.5, below
    // the buy button at 369.5.
    button->setPosition(look.firstButtonAt.x, look.firstButtonAt.y + look.buttonStep * static_cast<float>(i));
    menu->addChild(button);
    buttons[i] = button;
    // The button has to be in buttons by now, or change2Cancel() would not find it and its flag
    // would stay false. A multiple of 1 matches none, so all the buttons then show their
    // multipliers.
    if (multiples[i] == current) change2Cancel(button);
  }
  setScaleY(0);
  return true;
}

stage::Node* BoosterChoseLayer::tinted(const char* picture) {
  stage::Sprite* sprite = Util::create(picture);
  sprite->setColor({120, 120, 120});
  return sprite;
}

// Swaps the pictures and the callback but leaves the tag alone, so that change2Normal() can still
// tell which multiple the button stands for.
void BoosterChoseLayer::change2Cancel(stage::MenuItemSprite* button) {
  if (button == nullptr) return;
  button->setNormalImage(Util::create(look_->cancel));
  button->setSelectedImage(tinted(look_->cancel));
  button->setCallback(stage::menuCallback(this, &BoosterChoseLayer::menuCancelBooster));
  const auto* at = std::find(buttons.begin(), buttons.end(), button);
  if (at != buttons.end()) cancelling_[static_cast<std::size_t>(at - buttons.begin())] = true;
}

void BoosterChoseLayer::change2Normal(stage::MenuItemSprite* button) {
  if (button == nullptr) return;
  const auto* found = std::find(multiples.begin(), multiples.end(), button->getTag());
  if (found == multiples.end()) return;
  const auto index = static_cast<std::size_t>(found - multiples.begin());
  button->setNormalImage(Util::create(look_->pictures[index]));
  button->setSelectedImage(tinted(look_->pictures[index]));
  button->setCallback(stage::menuCallback(this, &BoosterChoseLayer::menuChoseBooster));
  if (buttons[index] == button) cancelling_[index] = false;
}

void BoosterChoseLayer::menuChoseBooster(stage::Ref* sender) {
  auto* button = dynamic_cast<stage::MenuItemSprite*>(sender);
  if (button == nullptr) return;
  DataCenter* center = DataCenter::sharedCenter();
  // Has to be read before the account is overwritten, as it tells which button to turn back.
  const int old = center->boosterMultiple;
  const int chosen = button->getTag();
  center->boosterMultiple = chosen;
  change2Cancel(button);
  Util::playEffect(look_->sound);
  _tellUse(chosen);
  // With 2 in use and 5 tapped, the 5x button now cancels and the 2x button gets its multiplier
  // back. An old value of 1 has no button: buttonFor() gives null, which change2Normal() ignores.
  // If both are equal, the test keeps the new cancel button from being undone.
  if (old != chosen) change2Normal(buttonFor(old));
}

void BoosterChoseLayer::menuCancelBooster(stage::Ref*) {
  // The account is reset before the delegate is told, so a delegate that reads it sees 1. The
  // buttons are not changed back, as the panel is about to go.
  DataCenter::sharedCenter()->boosterMultiple = 1;
  dismiss();
  Util::playEffect(look_->sound);
  _tellCancel();
}

void BoosterChoseLayer::menuBuy(stage::Ref*) {
  Util::playEffect(look_->sound);
  _openStore();
}

void BoosterChoseLayer::_openStore() {
  StoreLayer* store = StoreLayer::create(StoreDialogBase::kBoosters);
  if (store == nullptr) return;
  // The store sits over the panel and takes the touches while it is shown (its barrier comes first).
  addChild(store, 10);
  store->show();
}

void BoosterChoseLayer::_tellCancel() {
  if (delegate != nullptr) delegate->onCancelBoost();
}

void BoosterChoseLayer::_tellUse(int multiple) {
  if (delegate != nullptr) delegate->onUseBoost(multiple);
}

void BoosterChoseLayer::show() {
  // Once the panel is folding, stopping its actions would also drop the pending RemoveSelf and
  // leave it in the scene.
  if (closing_) return;
  stopAllActions();
  runAction(dialogs::popInVertical());
}

void BoosterChoseLayer::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  runAction(Sequence::create(dialogs::popOutVertical(), RemoveSelf::create()));
}

stage::MenuItemSprite* BoosterChoseLayer::buttonFor(int multiple) const {
  const auto* found = std::find(multiples.begin(), multiples.end(), multiple);
  if (found == multiples.end()) return nullptr;
  return buttons[static_cast<std::size_t>(found - multiples.begin())];
}

bool BoosterChoseLayer::isCancelButton(int multiple) const {
  const auto* found = std::find(multiples.begin(), multiples.end(), multiple);
  return found != multiples.end() && cancelling_[static_cast<std::size_t>(found - multiples.begin())];
}

BoosterChoseLayerEx* BoosterChoseLayerEx::create(int current) {
  return stage::initAndAutorelease(new BoosterChoseLayerEx, current);
}

bool BoosterChoseLayerEx::init(int inUse) {
  // Calls Layer::init() rather than the base panel's init(), which would build the classic parts
  // as well.
  if (!Layer::init()) return false;
  return build(inUse, extendedLook());
}

void BoosterChoseLayerEx::_openStore() {
  StoreDialogEx* store = StoreDialogEx::create(StoreDialogBase::kBoosters);
  if (store == nullptr) return;
  addChild(store, 10);
}

// The text equals the base version, but delegate here means this class's own field; without the
// override the classic pointer would be used.
void BoosterChoseLayerEx::_tellCancel() {
  if (delegate != nullptr) delegate->onCancelBoost();
}

void BoosterChoseLayerEx::_tellUse(int multiple) {
  if (delegate != nullptr) delegate->onUseBoost(multiple);
}

}  // namespace velmora
