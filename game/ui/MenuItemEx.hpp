// MenuItemEx: a sprite button that, besides its tap, reports a long press: held for one second it
// calls its long-press handler once (and the tap still follows on release). Created autoreleased,
// owned by its Menu. Main thread only.
#pragma once

#include "engine/core/MenuItem.hpp"

namespace velmora {

class MenuItemEx : public stage::MenuItemSprite {
 public:
  // How long the finger must stay on the button.
  static constexpr float kLongPressSeconds = 1.0f;

  static MenuItemEx* create(stage::Node* normal, stage::Node* selected, stage::Node* disabled, Callback tap,
                            Callback longPress);
  static MenuItemEx* create(stage::Node* normal, stage::Node* selected, Callback tap, Callback longPress) {
    return create(normal, selected, nullptr, std::move(tap), std::move(longPress));
  }
  // The same with member operations of a target.
  template <class T>
  static MenuItemEx* create(stage::Node* normal, stage::Node* selected, stage::Node* disabled, T* target,
                            void (T::*tap)(stage::Ref*), void (T::*longPress)(stage::Ref*)) {
    return create(normal, selected, disabled, stage::menuCallback(target, tap), stage::menuCallback(target, longPress));
  }
  using stage::MenuItemSprite::init;
  bool init(stage::Node* normal, stage::Node* selected, stage::Node* disabled, Callback tap, Callback longPress);

  void selected() override;

  // Seconds the finger has been on the button in the current press.
  [[nodiscard]] float getHeldSeconds() const { return held_; }

 protected:
  MenuItemEx() = default;

 private:
  void _checkLongPress(float dt);

  Callback longPress_;
  float held_ = 0;
};

}  // namespace velmora
