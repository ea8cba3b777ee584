/*
 * Builds the shared store content directly into the dialog and animates the dialog's own scale.
 * init() leaves it at scale 0, so it stays unseen until the caller runs show(); dismiss() sets
 * closing_, after which show() has no effect.
 */
#include "game/dialogs/StoreLayer.hpp"

#include "engine/core/Actions.hpp"
#include "game/dialogs/DialogActions.hpp"

namespace velmora {
namespace {

const StoreDialogBase::Look& classicLook() {
  static const StoreDialogBase::Look look{
      .background = "gfx/img_dialog_bg.png",
      .backgroundAt = {480.5f, 320},
      .title = "gfx/img_store_title.png",
      .titleAt = {486, 506},
      .close = "gfx/btn_close_dialog.png",
      .closeAt = {779.5f, 532.5f},
      .sound = "sfx/button",
      .buy = "gfx/btn_buynow.png",
      .chips = {.background = "gfx/img_coins_bg.png",
                .backgroundAt = {479, 313},
                .highlight = "gfx/img_coins_selection.png",
                .buyAt = {478, 124.5f},
                .firstRowAt = {476, 194},
                .firstHighlightAt = {453, 191}},
      .boosters = {.background = "gfx/img_gems_bg.png",
                   .backgroundAt = {479, 313},
                   .highlight = "gfx/img_gems_selection.png",
                   .buyAt = {478.5f, 124.5f},
                   .firstRowAt = {476, 194},
                   .firstHighlightAt = {466, 194}},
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
  // Scale 0 is the starting point of the pop in show().
  setScale(0);
  return true;
}

void StoreLayer::show() {
  if (closing_) return;
  // Ends a pop still in progress, so a repeated call does not run two scalings at once.
  stopAllActions();
  runAction(dialogs::popIn());
}

void StoreLayer::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  // The actions run on the dialog itself, so RemoveSelf takes away the whole dialog once the pop
  // out has ended.
  runAction(Sequence::create(dialogs::popOut(), RemoveSelf::create()));
}

}  // namespace velmora
