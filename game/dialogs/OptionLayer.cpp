/*
 * Runs the classic settings dialog as a single layer that scales as a whole. The contents go
 * straight into this layer, so one action on it moves everything. init() leaves it at scale 0, and
 * it stays invisible until the opener calls show(); dismiss() shrinks it again and removes it.
 */
#include "game/dialogs/OptionLayer.hpp"

#include "engine/core/Actions.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/ui/RateDialog.hpp"

namespace velmora {
namespace {

// Above the options' own children.
constexpr int kRateZ = 10;

// The null title makes build() skip that picture, so titleAt is not read.
const OptionDialogBase::Look& classicLook() {
  static const OptionDialogBase::Look look{
      .background = "gfx/img_dialog_bg.png",
      .backgroundAt = {480.5f, 320},
      .title = nullptr,
      .titleAt = {},
      .labels = "gfx/img_option_context.png",
      .labelsAt = {479.5f, 352.5f},
      .toggleOn = "gfx/toggle_on.png",
      .toggleOff = "gfx/toggle_off.png",
      .soundAt = {624.5f, 320},
      .musicAt = {624.5f, 379},
      .notifyAt = {624.5f, 437},
      .rate = "gfx/btn_rate.png",
      .rateAt = {621, 260},
      .feedback = "gfx/btn_email.png",
      .feedbackAt = {621, 204},
      .close = "gfx/btn_close_dialog.png",
      .closeAt = {779.5f, 532.5f},
      .sound = "sfx/button",
      .uidPrefix = "UID: ",
      .uidAboveBottom = 50,
  };
  return look;
}

}  // namespace

OptionLayer* OptionLayer::create() { return stage::initAndAutorelease(new OptionLayer); }

bool OptionLayer::init() {
  if (!Layer::init()) return false;
  setContentSize({960, 640});  // pops about the middle of the 960 x 640 area
  if (!build(classicLook(), this)) return false;
  setScale(0);
  return true;
}

void OptionLayer::show() {
  // Once closing has begun, showing is refused: stopAllActions() would cancel the removal queued
  // by dismiss(). Before that, it keeps repeated calls from running two pops at once.
  if (closing_) return;
  stopAllActions();
  runAction(dialogs::popIn());
}

void OptionLayer::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  // RemoveSelf comes last, so the layer leaves after it has shrunk.
  runAction(Sequence::create(dialogs::popOut(), RemoveSelf::create()));
}

void OptionLayer::_rate() {
  RateDialog* rate = RateDialog::create();
  if (rate == nullptr) return;
  // The offer sits over the options and takes the touches while it is shown.
  dialogs::placeAbove(rate);
  // As a child of the options, the offer also leaves with them if they are removed first.
  addChild(rate, kRateZ);
}

}  // namespace velmora
