/*
 * Runs the extended settings dialog on two sibling layers: a black shade over the window, and a
 * panel that holds the contents. Keeping them apart lets the panel slide while the shade stays in
 * place and fades. init() starts the opening motion itself, so the opener has no show call to
 * make.
 */
#include "game/dialogs/OptionDialogEx.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

const OptionDialogBase::Look& extendedLook() {
  static const OptionDialogBase::Look look{
      .background = "wm/gfx/img_dialog_bg.png",
      .backgroundAt = {477.5f, 324.5f},
      .title = "wm/gfx/img_option_title.png",
      .titleAt = {466.5f, 518.5f},
      .labels = "wm/gfx/img_option_context.png",
      .labelsAt = {327, 309},
      .toggleOn = "wm/gfx/toggle_on.png",
      .toggleOff = "wm/gfx/toggle_off.png",
      .soundAt = {620.5f, 302},
      .musicAt = {620.5f, 361},
      .notifyAt = {620.5f, 418},
      .rate = "wm/gfx/btn_rate.png",
      .rateAt = {621.5f, 240},
      .feedback = "wm/gfx/btn_email.png",
      .feedbackAt = {621.5f, 189},
      .close = "wm/gfx/btn_close.png",
      .closeAt = {781.5f, 550.5f},
      .sound = "wm/sfx/button",
      .uidPrefix = "UID:",
      .uidAboveBottom = 40,
  };
  return look;
}

}  // namespace

OptionDialogEx* OptionDialogEx::create() { return stage::initAndAutorelease(new OptionDialogEx); }

bool OptionDialogEx::init() {
  using namespace stage;
  if (!Layer::init()) return false;
  const Size win = Director::shared().getWinSize();
  overlay = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  // The shade is as large as the window; the negative offsets bring its corner back to the
  // window's corner when the dialog itself is shifted by them.
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);
  panel = Layer::create();
  addChild(panel);
  if (!build(extendedLook(), panel)) return false;

  overlay->runAction(dialogs::shadeIn());
  // Set before the motion starts, so the panel is not seen at its resting place first.
  panel->setPosition(0, dialogs::kDrop.startY);
  panel->runAction(dialogs::dropIn());
  return true;
}

void OptionDialogEx::dismiss() {
  using namespace stage;
  // A second call would stop the running sequence, and with it the pending removal. Stopping the
  // actions below ends an opening still under way, which would otherwise pull against the closing.
  if (closing_) return;
  closing_ = true;
  panel->stopAllActions();
  overlay->stopAllActions();
  overlay->runAction(dialogs::shadeOut());
  // Removal waits for the panel alone, so a shade fade longer than riseOut() would be cut short.
  panel->runAction(Sequence::create(dialogs::riseOut(), CallFunc::create([this] { removeFromParent(); })));
}

void OptionDialogEx::_rate() {
  stage::NativeBridge::shared().send("goAppStore");
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  // Records that the button was pressed, not that a rating was given; the bridge call reports
  // nothing back here.
  store.setBool("rate_bool", true);
  store.flush();
}

}  // namespace velmora
