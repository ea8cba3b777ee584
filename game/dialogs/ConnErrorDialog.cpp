#include "game/dialogs/ConnErrorDialog.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

ConnErrorDialog::SceneMaker& classicLobby() {
  static ConnErrorDialog::SceneMaker maker;
  return maker;
}
ConnErrorDialog::SceneMaker& extendedLobby() {
  static ConnErrorDialog::SceneMaker maker;
  return maker;
}

}  // namespace

void ConnErrorDialog::setLobbyScene(SceneMaker maker) { classicLobby() = std::move(maker); }
void ConnErrorDialogEx::setLobbyScene(SceneMaker maker) { extendedLobby() = std::move(maker); }
const ConnErrorDialog::SceneMaker& ConnErrorDialog::lobbyScene() const { return classicLobby(); }
const ConnErrorDialog::SceneMaker& ConnErrorDialogEx::lobbyScene() const { return extendedLobby(); }

ConnErrorDialog* ConnErrorDialog::create(int kind) { return stage::initAndAutorelease(new ConnErrorDialog, kind); }

bool ConnErrorDialog::init(int dialogKind) {
  if (!Layer::init()) return false;
  return build(dialogKind, {"gfx/img_conn_error.png", "gfx/btn_close.png", "gfx/btn_ok2.png", "sfx/button"});
}

bool ConnErrorDialog::build(int dialogKind, const Look& look) {
  using namespace stage;
  kind = dialogKind;
  sound_ = look.sound;
  const Size win = Director::shared().getWinSize();
  overlay_ = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  overlay_->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay_);

  content_ = Layer::create();
  addChild(content_);
  Sprite* message = Sprite::create(look.message);
  message->setPosition(476.5f, 371.5f);
  content_->addChild(message);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  content_->addChild(menu);
  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu);
  content_->addChild(barrier);
  MenuItemSprite* close = Util::cretaeMenuItem(this, look.close, &ConnErrorDialog::menuClose);
  close->setPosition(833, 578);
  menu->addChild(close);
  MenuItemSprite* ok = Util::cretaeMenuItem(this, look.ok, &ConnErrorDialog::menuOk);
  ok->setPosition(474.5f, 292.5f);
  menu->addChild(ok);

  content_->setPosition(0, 640);
  content_->runAction(dialogs::dropIn());
  overlay_->runAction(FadeTo::create(0.3f, 150));
  return true;
}

void ConnErrorDialog::menuClose(stage::Ref*) { _leave(); }
void ConnErrorDialog::menuOk(stage::Ref*) { _leave(); }

void ConnErrorDialog::_leave() {
  using namespace stage;
  Util::playEffect(sound_);
  if (leaving_) return;
  leaving_ = true;
  if (const SceneMaker& maker = lobbyScene(); maker) {
    if (Scene* lobby = maker()) Director::shared().replaceScene(lobby);
  } else {
    stage::log(">> no lobby to return to after the connection error");
  }
  content_->stopAllActions();
  overlay_->stopAllActions();
  overlay_->runAction(FadeTo::create(0.1f, 0));
  content_->runAction(
      Sequence::create(MoveTo::create(0.1f, Vec2{0, 640}), CallFunc::create([this] { removeFromParent(); })));
}

ConnErrorDialogEx* ConnErrorDialogEx::create(int kind) {
  return stage::initAndAutorelease(new ConnErrorDialogEx, kind);
}

bool ConnErrorDialogEx::init(int dialogKind) {
  if (!Layer::init()) return false;
  return build(dialogKind, {"wm/gfx/img_conn_error.png", "wm/gfx/btn_close.png", "wm/gfx/btn_ok.png", "wm/sfx/button"});
}

}  // namespace velmora
