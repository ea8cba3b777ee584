/*
 * Puts the shared store content on an inner panel that moves over a separate black layer. init()
 * builds both, then starts the darkening and the drop together, so no separate show call is
 * needed; dismiss() runs the reverse motions and removes the whole dialog.
 */
#include "game/dialogs/StoreDialogEx.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

const StoreDialogBase::Look& extendedLook() {
  static const StoreDialogBase::Look look{
      .background = "wm/gfx/img_dialog_bg.png",
      .backgroundAt = {477.5f, 324.5f},
      .title = "wm/gfx/img_store_title.png",
      .titleAt = {480, 519.5f},
      .close = "wm/gfx/btn_close.png",
      .closeAt = {781.5f, 550.5f},
      .sound = "wm/sfx/button",
      .buy = "wm/gfx/btn_buynow.png",
      .chips = {.background = "wm/gfx/img_coins_bg.png",
                .backgroundAt = {479, 314},
                .highlight = "wm/gfx/img_coins_selection.png",
                .buyAt = {469.5f, 122},
                .firstRowAt = {466, 196},
                .firstHighlightAt = {453, 193}},
      .boosters = {.background = "wm/gfx/img_gems_bg.png",
                   .backgroundAt = {479, 313},
                   .highlight = "wm/gfx/img_gems_selection.png",
                   .buyAt = {469.5f, 122},
                   .firstRowAt = {469, 196},
                   .firstHighlightAt = {466, 194}},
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
  // Undoes the screen offset, so that the black layer starts at the window's corner and not at
  // that of the dialog area.
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);
  panel = Layer::create();
  addChild(panel);
  if (!build(storeKind, extendedLook(), panel)) return false;

  overlay->runAction(dialogs::shadeIn());
  // The panel must be at its start height before the drop runs, or it would first appear in place.
  panel->setPosition(0, dialogs::kDrop.startY);
  panel->runAction(dialogs::dropIn());
  return true;
}

void StoreDialogEx::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  // A close during the opening would otherwise leave the drop and the rise moving the panel at
  // once.
  panel->stopAllActions();
  overlay->stopAllActions();
  overlay->runAction(dialogs::shadeOut());
  // The sequence runs on the panel, so a callback removes the dialog itself, and with it the panel
  // and the black layer.
  panel->runAction(Sequence::create(dialogs::riseOut(), CallFunc::create([this] { removeFromParent(); })));
}

}  // namespace velmora
