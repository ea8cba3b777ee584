/*
 * Builds the rating panel from a Layout record and runs its buttons. build() assembles shade,
 * panel, menu and touch barrier and starts the drop; the button callbacks then read the same
 * record through layout_. Both leaving buttons end in _leave(), which resets the counter and sends
 * the panel back up, while the rate button leaves the panel where it is.
 */
#include "game/ui/RateDialogBase.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {

bool RateDialogBase::build(const Layout& layout) {
  using namespace stage;
  // Only the address is kept and the callbacks read it later, so the record must outlive the
  // dialog.
  layout_ = &layout;
  const Size win = Director::shared().getWinSize();
  shade_ = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  shade_->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(shade_);

  content_ = Layer::create();
  addChild(content_);
  Sprite* bg = Sprite::create(layout.background);
  bg->setPosition(layout.backgroundAt);
  content_->addChild(bg);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  if (layout.close != nullptr) {
    MenuItemSprite* close = Util::cretaeMenuItem(this, layout.close, &RateDialogBase::menuClose);
    close->setPosition(layout.closeAt);
    menu->addChild(close);
  }
  MenuItemSprite* noThanks = Util::cretaeMenuItem(this, layout.noThanks, &RateDialogBase::menuNoThanks);
  noThanks->setPosition(layout.noThanksAt);
  menu->addChild(noThanks);
  MenuItemSprite* rate = Util::cretaeMenuItem(this, layout.rate, &RateDialogBase::menuRate);
  rate->setPosition(layout.rateAt);
  menu->addChild(rate);
  content_->addChild(menu);

  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu);
  if (layout.barrierOnPanel) {
    content_->addChild(barrier);
  } else {
    addChild(barrier);
  }

  shade_->runAction(FadeTo::create(layout.shadeInSeconds, layout.shadeOpacity));
  content_->setPosition(0, layout.panelStartY);
  const auto& d = layout.drop;
  // In the classic look the panel falls from 640 to -40 in 0.3 s, then settles through 20 and 10
  // to 0, 0.49 s in all.
  content_->runAction(Sequence::create(
      MoveTo::create(d[0].seconds, Vec2{0, d[0].y}), MoveTo::create(d[1].seconds, Vec2{0, d[1].y}),
      MoveTo::create(d[2].seconds, Vec2{0, d[2].y}), MoveTo::create(d[3].seconds, Vec2{0, d[3].y})));
  return true;
}

void RateDialogBase::menuRate(stage::Ref*) {
  Util::playEffect(layout_->sound);
  stage::NativeBridge::shared().send("goAppStore");
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  store.setBool("rate_bool", true);
  store.flush();
}

void RateDialogBase::menuNoThanks(stage::Ref*) {
  Util::playEffect(layout_->sound);
  _leave();
}

void RateDialogBase::menuClose(stage::Ref*) {
  Util::playEffect(layout_->sound);
  _leave();
}

void RateDialogBase::_leave() {
  using namespace stage;
  KeyValueStore& store = KeyValueStore::shared();
  store.setInt("rate_counter", 0);
  store.flush();
  // The guard sits below the store write: a second tap resets the counter again but starts no
  // second exit.
  if (leaving_) return;
  leaving_ = true;
  // A tap during the drop would otherwise leave two sequences moving content_ at once.
  content_->stopAllActions();
  if (layout_->leaveStopsShade) shade_->stopAllActions();
  shade_->runAction(FadeTo::create(layout_->leaveSeconds, 0));
  // Removal is the last step, so the dialog stays attached until the panel has risen.
  content_->runAction(Sequence::create(MoveTo::create(layout_->leaveSeconds, Vec2{0, layout_->panelStartY}),
                                       CallFunc::create([this] { removeFromParent(); })));
}

}  // namespace velmora
