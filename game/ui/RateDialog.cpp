#include "game/ui/RateDialog.hpp"

namespace velmora {
namespace {

// The classic look: a close button, the touch barrier beside the panel, the shade's fade-in left to
// run when the dialog leaves.
const RateDialogBase::Layout& classicLayout() {
  static const RateDialogBase::Layout layout{
      .background = "gfx/img_rate_bg.png",
      .backgroundAt = {478, 324},
      .close = "gfx/btn_close_dialog.png",
      .closeAt = {775, 534.5f},
      .noThanks = "gfx/btn_nothanks.png",
      .noThanksAt = {384.5f, 211},
      .rate = "gfx/btn_rateit.png",
      .rateAt = {595.5f, 210.5f},
      .sound = "sfx/button",
      .barrierOnPanel = false,
      .leaveStopsShade = false,
      .shadeInSeconds = 0.3f,
      .shadeOpacity = 150,
      .panelStartY = 640,
      .drop = {{{-40, 0.3f}, {20, 0.1f}, {10, 0.06f}, {0, 0.03f}}},
      .leaveSeconds = 0.1f,
  };
  return layout;
}

}  // namespace

RateDialog* RateDialog::create() { return stage::initAndAutorelease(new RateDialog); }

bool RateDialog::init() {
  if (!Layer::init()) return false;
  return build(classicLayout());
}

}  // namespace velmora
