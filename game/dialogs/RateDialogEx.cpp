#include "game/dialogs/RateDialogEx.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {

RateDialogEx* RateDialogEx::create() { return stage::initAndAutorelease(new RateDialogEx); }

bool RateDialogEx::init() {
  using namespace stage;
  if (!Layer::init()) return false;
  const Size win = Director::shared().getWinSize();
  shade_ = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  shade_->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(shade_);

  content_ = Layer::create();
  addChild(content_);
  Sprite* bg = Sprite::create("wm/gfx/img_rate_bg.png");
  bg->setPosition(470, 399.5f);
  content_->addChild(bg);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  MenuItemSprite* noThanks = Util::cretaeMenuItem(this, "wm/gfx/btn_nothanks.png", &RateDialogEx::menuNoThanks);
  noThanks->setPosition(332.5f, 300);
  menu->addChild(noThanks);
  MenuItemSprite* rate = Util::cretaeMenuItem(this, "wm/gfx/btn_rateit.png", &RateDialogEx::menuRate);
  rate->setPosition(595.5f, 300);
  menu->addChild(rate);
  content_->addChild(menu);
  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu);
  content_->addChild(barrier);

  shade_->runAction(FadeTo::create(0.3f, 150));
  content_->setPosition(0, 640);
  content_->runAction(dialogs::dropIn());
  return true;
}

void RateDialogEx::menuRate(stage::Ref*) {
  Util::playEffect("wm/sfx/button");
  stage::NativeBridge::shared().send("goAppStore");
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  store.setBool("rate_bool", true);
  store.flush();
}

void RateDialogEx::menuNoThanks(stage::Ref*) {
  using namespace stage;
  Util::playEffect("wm/sfx/button");
  KeyValueStore& store = KeyValueStore::shared();
  store.setInt("rate_counter", 0);
  store.flush();
  if (leaving_) return;
  leaving_ = true;
  content_->stopAllActions();
  shade_->stopAllActions();
  shade_->runAction(FadeTo::create(0.1f, 0));
  content_->runAction(
      Sequence::create(MoveTo::create(0.1f, Vec2{0, 640}), CallFunc::create([this] { removeFromParent(); })));
}

}  // namespace velmora
