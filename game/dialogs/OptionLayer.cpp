#include "game/dialogs/OptionLayer.hpp"

#include "engine/core/Actions.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/ui/RateDialog.hpp"

namespace velmora {
namespace {

// Above the options' own children.
constexpr int kRateZ = 10;

const OptionDialogBase::Look& classicLook() {
  static const OptionDialogBase::Look look{
      "gfx/img_dialog_bg.png",   {480.5f, 320},  nullptr,
      {},                        "gfx/img_option_context.png",
      {479.5f, 352.5f},          "gfx/toggle_on.png",
      "gfx/toggle_off.png",      {624.5f, 320},  {624.5f, 379},
      {624.5f, 437},             "gfx/btn_rate.png",
      {621, 260},                "gfx/btn_email.png",
      {621, 204},                "gfx/btn_close_dialog.png",
      {779.5f, 532.5f},          "sfx/button",   "UID: ",
      50,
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
  if (closing_) return;
  stopAllActions();
  runAction(dialogs::popIn());
}

void OptionLayer::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  runAction(Sequence::create(dialogs::popOut(), RemoveSelf::create()));
}

void OptionLayer::_rate() {
  RateDialog* rate = RateDialog::create();
  if (rate == nullptr) return;
  // The offer sits over the options and takes the touches while it is shown.
  dialogs::placeAbove(rate);
  addChild(rate, kRateZ);
}

}  // namespace velmora
