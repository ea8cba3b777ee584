/*
 * Times a press by polling: selected() starts a check on each frame that adds up frame times while
 * the button stays selected, and the handler is called when the sum reaches kLongPressSeconds.
 */
#include "game/ui/MenuItemEx.hpp"

#include "engine/base/Log.hpp"

namespace velmora {

MenuItemEx* MenuItemEx::create(stage::Node* normal, stage::Node* selected, stage::Node* disabled, Callback tap,
                               Callback longPress) {
  return stage::initAndAutorelease(new MenuItemEx, normal, selected, disabled, std::move(tap), std::move(longPress));
}

bool MenuItemEx::init(stage::Node* normal, stage::Node* selected, stage::Node* disabled, Callback tap,
                      Callback longPress) {
  if (!MenuItemSprite::init(normal, selected, disabled, std::move(tap))) return false;
  longPress_ = std::move(longPress);
  return true;
}

void MenuItemEx::selected() {
  // Read before the base call, which marks the button as selected.
  const bool wasSelected = isSelected();
  MenuItemSprite::selected();
  if (wasSelected) return;  // the finger moved on the same button: the press goes on
  held_ = 0;
  schedule(&MenuItemEx::_checkLongPress, 0);
}

void MenuItemEx::_checkLongPress(float dt) {
  stage::log(">> checking, duration:%f", static_cast<double>(held_));
  // The press ended or left the button too early, so its time is discarded.
  if (!isSelected()) {
    held_ = 0;
    unschedule(&MenuItemEx::_checkLongPress);
    return;
  }
  held_ += dt;
  if (held_ < kLongPressSeconds) return;
  held_ = 0;
  // Stopped before the handler runs, so one press reports only once.
  unschedule(&MenuItemEx::_checkLongPress);
  // Keeps the button alive if the handler removes it.
  retain();
  if (longPress_) longPress_(this);
  release();
}

}  // namespace velmora
