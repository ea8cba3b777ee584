#include "game/dialogs/StoreDialogEx.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

const StoreDialogBase::Look& extendedLook() {
  static const StoreDialogBase::Look look{
      "wm/gfx/img_dialog_bg.png",
      {477.5f, 324.5f},
      "wm/gfx/img_store_title.png",
      {480, 519.5f},
      "wm/gfx/btn_close.png",
      {781.5f, 550.5f},
      "wm/sfx/button",
      "wm/gfx/btn_buynow.png",
      {"wm/gfx/img_coins_bg.png", {479, 314}, "wm/gfx/img_coins_selection.png", {469.5f, 122}, {466, 196}, {453, 193}},
      {"wm/gfx/img_gems_bg.png", {479, 313}, "wm/gfx/img_gems_selection.png", {469.5f, 122}, {469, 196}, {466, 194}},
  };
  return look;
}

}  // namespace

StoreDialogEx* StoreDialogEx::create(int kind) { return stage::initAndAutorelease(new StoreDialogEx, kind); }

bool StoreDialogEx::init(int storeKind) {
  using namespace stage;
  if (!Layer::init()) return false;
  const Size win = Director::shared().getWinSize();
  overlay = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);
  panel = Layer::create();
  addChild(panel);
  if (!build(storeKind, extendedLook(), panel)) return false;

  overlay->runAction(FadeTo::create(0.3f, 150));
  panel->setPosition(0, 640);
  panel->runAction(dialogs::dropIn());
  return true;
}

void StoreDialogEx::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  panel->stopAllActions();
  overlay->stopAllActions();
  overlay->runAction(FadeTo::create(0.1f, 0));
  panel->runAction(Sequence::create(MoveTo::create(0.1f, Vec2{0, 640}), CallFunc::create([this] { removeFromParent(); })));
}

}  // namespace velmora
