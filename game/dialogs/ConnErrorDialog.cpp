/*
 * Puts up the connection error notice and, on either button, replaces the running scene with a
 * lobby. The lobby comes from a maker function kept in one static slot for each look, and the
 * virtual lobbyScene() picks the slot, so both looks share _leave(). setLobbyScene() has to run
 * before a button is tapped; with an empty slot the dialog only logs and goes away. _leave() acts
 * once, sending the panel back up and removing the dialog.
 */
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

// Where the dialog's parts sit in both looks (960 x 640 coordinates); it drops in and leaves with
// the extended panels' motion (dialogs::kDrop).
struct ConnErrorLayout {
  stage::Vec2 message;
  stage::Vec2 close;
  stage::Vec2 ok;
};
constexpr ConnErrorLayout kLayout{
    .message = {476.5f, 371.5f},
    .close = {833, 578},
    .ok = {474.5f, 292.5f},
};

// The slot is a static local, created empty on first use, so a maker can be installed at any point
// of the start without depending on the order of static initialisation.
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
// Hides the base's static function of the same name, so the class named in the call decides which
// lobby is set.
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
  // Only the pointer is kept, and _leave() uses it much later. The looks pass string literals,
  // which last for the whole program; a temporary string would not do.
  sound_ = look.sound;
  const Size win = Director::shared().getWinSize();
  overlay_ = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  overlay_->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay_);

  content_ = Layer::create();
  addChild(content_);
  Sprite* message = Sprite::create(look.message);
  message->setPosition(kLayout.message);
  content_->addChild(message);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  content_->addChild(menu);
  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu);
  content_->addChild(barrier);
  MenuItemSprite* close = Util::cretaeMenuItem(this, look.close, &ConnErrorDialog::menuClose);
  close->setPosition(kLayout.close);
  menu->addChild(close);
  MenuItemSprite* ok = Util::cretaeMenuItem(this, look.ok, &ConnErrorDialog::menuOk);
  ok->setPosition(kLayout.ok);
  menu->addChild(ok);

  content_->setPosition(0, dialogs::kDrop.startY);
  content_->runAction(dialogs::dropIn());
  overlay_->runAction(dialogs::shadeIn());
  return true;
}

void ConnErrorDialog::menuClose(stage::Ref*) { _leave(); }
void ConnErrorDialog::menuOk(stage::Ref*) { _leave(); }

void ConnErrorDialog::_leave() {
  using namespace stage;
  Util::playEffect(sound_);
  // Without this flag a second tap during the exit would make another lobby and replace the scene
  // again.
  if (leaving_) return;
  leaving_ = true;
  // Calling an empty std::function throws, hence the test. If the maker returns null, the running
  // scene stays and the dialog still leaves.
  if (const SceneMaker& maker = lobbyScene(); maker) {
    if (Scene* lobby = maker()) Director::shared().replaceScene(lobby);
  } else {
    stage::log(">> no lobby to return to after the connection error");
  }
  // A quick tap can come while the panel is still dropping; the rest of that motion would compete
  // with the rise for its position, and the two fades for the shade's opacity.
  content_->stopAllActions();
  overlay_->stopAllActions();
  overlay_->runAction(dialogs::shadeOut());
  // The rise and the shade's fade take the same leaveSeconds, so the shade has cleared when this
  // sequence removes the dialog.
  content_->runAction(
      Sequence::create(dialogs::riseOut(), CallFunc::create([this] { removeFromParent(); })));
}

ConnErrorDialogEx* ConnErrorDialogEx::create(int kind) {
  return stage::initAndAutorelease(new ConnErrorDialogEx, kind);
}

bool ConnErrorDialogEx::init(int dialogKind) {
  if (!Layer::init()) return false;
  return build(dialogKind, {"wm/gfx/img_conn_error.png", "wm/gfx/btn_close.png", "wm/gfx/btn_ok.png", "wm/sfx/button"});
}

}  // namespace velmora
