#include "game/ui/RateDialog.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {

RateDialog* RateDialog::create() { return stage::initAndAutorelease(new RateDialog); }

bool RateDialog::init() {
  using namespace stage;
  if (!Layer::init()) return false;
  Size win = Director::shared().getWinSize();
  shade_ = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  shade_->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(shade_);

  content_ = Layer::create();
  addChild(content_);
  Sprite* bg = Sprite::create("gfx/img_rate_bg.png");
  bg->setPosition(478, 324);
  content_->addChild(bg);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  MenuItemSprite* close = Util::cretaeMenuItem(this, "gfx/btn_close_dialog.png", &RateDialog::menuClose);
  close->setPosition(775, 534.5f);
  menu->addChild(close);
  MenuItemSprite* noThanks = Util::cretaeMenuItem(this, "gfx/btn_nothanks.png", &RateDialog::menuNoThanks);
  noThanks->setPosition(384.5f, 211);
  menu->addChild(noThanks);
  MenuItemSprite* rate = Util::cretaeMenuItem(this, "gfx/btn_rateit.png", &RateDialog::menuRate);
  rate->setPosition(595.5f, 210.5f);
  menu->addChild(rate);
  content_->addChild(menu);

  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu);
  addChild(barrier);

  shade_->runAction(FadeTo::create(0.3f, 150));
  content_->setPosition(0, 640);
  content_->runAction(Sequence::create(MoveTo::create(0.3f, Vec2{0, -40}), MoveTo::create(0.1f, Vec2{0, 20}),
                                       MoveTo::create(0.06f, Vec2{0, 10}), MoveTo::create(0.03f, Vec2{0, 0})));
  return true;
}

void RateDialog::menuRate(stage::Ref*) {
  Util::playEffect("sfx/button");
  stage::NativeBridge::shared().send("goAppStore");
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  store.setBool("rate_bool", true);
  store.flush();
}

void RateDialog::menuNoThanks(stage::Ref*) {
  Util::playEffect("sfx/button");
  _leave();
}

void RateDialog::menuClose(stage::Ref*) {
  Util::playEffect("sfx/button");
  _leave();
}

void RateDialog::_leave() {
  using namespace stage;
  KeyValueStore& store = KeyValueStore::shared();
  store.setInt("rate_counter", 0);
  store.flush();
  if (leaving_) return;
  leaving_ = true;
  content_->stopAllActions();
  shade_->runAction(FadeTo::create(0.1f, 0));
  content_->runAction(
      Sequence::create(MoveTo::create(0.1f, Vec2{0, 640}), CallFunc::create([this] { removeFromParent(); })));
}

}  // namespace velmora
