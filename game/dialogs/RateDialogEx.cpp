#include "game/dialogs/RateDialogEx.hpp"

namespace velmora {
namespace {

// The extended look: no close button, the touch barrier on the panel, the shade's fade-in stopped
// when the dialog leaves. The drop is the one every extended panel makes (dialogs::dropIn).
const RateDialogBase::Layout& extendedLayout() {
  static const RateDialogBase::Layout layout{
      .background = "wm/gfx/img_rate_bg.png",
      .backgroundAt = {470, 399.5f},
      .close = nullptr,
      .closeAt = {},
      .noThanks = "wm/gfx/btn_nothanks.png",
      .noThanksAt = {332.5f, 300},
      .rate = "wm/gfx/btn_rateit.png",
      .rateAt = {595.5f, 300},
      .sound = "wm/sfx/button",
      .barrierOnPanel = true,
      .leaveStopsShade = true,
      .shadeInSeconds = 0.3f,
      .shadeOpacity = 150,
      .panelStartY = 640,
      .drop = {{{-40, 0.3f}, {20, 0.1f}, {10, 0.06f}, {0, 0.03f}}},
      .leaveSeconds = 0.1f,
  };
  return layout;
}

}  // namespace

RateDialogEx* RateDialogEx::create() { return stage::initAndAutorelease(new RateDialogEx); }

bool RateDialogEx::init() {
  if (!Layer::init()) return false;
  return build(extendedLayout());
}

}  // namespace velmora
