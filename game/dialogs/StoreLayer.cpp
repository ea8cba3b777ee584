#include "game/dialogs/StoreLayer.hpp"

#include "engine/core/Actions.hpp"
#include "game/dialogs/DialogActions.hpp"

namespace velmora {
namespace {

const StoreDialogBase::Look& classicLook() {
  static const StoreDialogBase::Look look{
      "gfx/img_dialog_bg.png",
      {480.5f, 320},
      "gfx/img_store_title.png",
      {486, 506},
      "gfx/btn_close_dialog.png",
      {779.5f, 532.5f},
      "sfx/button",
      "gfx/btn_buynow.png",
      {"gfx/img_coins_bg.png", {479, 313}, "gfx/img_coins_selection.png", {478, 124.5f}, {476, 194}, {453, 191}},
      {"gfx/img_gems_bg.png", {479, 313}, "gfx/img_gems_selection.png", {478.5f, 124.5f}, {476, 194}, {466, 194}},
  };
  return look;
}

}  // namespace

StoreLayer* StoreLayer::create(int kind) { return stage::initAndAutorelease(new StoreLayer, kind); }

bool StoreLayer::init(int storeKind) {
  if (!Layer::init()) return false;
  // The dialog pops about the middle of the 960 x 640 area.
  setContentSize({960, 640});
  if (!build(storeKind, classicLook(), this)) return false;
  setScale(0);
  return true;
}

void StoreLayer::show() {
  if (closing_) return;
  stopAllActions();
  runAction(dialogs::popIn());
}

void StoreLayer::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  runAction(Sequence::create(dialogs::popOut(), RemoveSelf::create()));
}

}  // namespace velmora
