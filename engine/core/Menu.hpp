// A layer of MenuItems that handles touches for them: a targeted, swallowing touch handler at
// priority -128 (before ordinary layers, after modal barriers at -129). A touch that goes down on
// an enabled, visible item selects it and is claimed; while the finger moves, the item under it is
// selected (none when it is off every item); lifting the finger activates the item under it. The
// menu ignores touches while it, or any ancestor, is invisible or while it is disabled.
//
// The menu sits at the origin of its parent with the design size, so item positions are in the
// parent's coordinates. Created autoreleased; owned by its parent; items are its children.
#pragma once

#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/MenuItem.hpp"

namespace stage {

class Menu : public Layer {
 public:
  // The touch priority of menus.
  static constexpr int kHandlerPriority = -128;

  static Menu* create() { return create(std::vector<MenuItem*>{}); }
  static Menu* create(std::vector<MenuItem*> items);
  template <class... M>
  static Menu* create(MenuItem* first, M*... rest) {
    return create(std::vector<MenuItem*>{first, rest...});
  }
  using Layer::init;
  bool init(std::vector<MenuItem*> items);

  // Turns touch handling on or off.
  void setEnabled(bool on) { enabled_ = on; }
  [[nodiscard]] bool isEnabled() const { return enabled_; }
  // The item under the finger while one is tracked, else null.
  [[nodiscard]] MenuItem* getSelectedItem() const { return selectedItem_; }
  // Lays the items out in a row / a column centred on the menu's middle, with padding between.
  void alignItemsHorizontally(float padding = 5);
  void alignItemsVertically(float padding = 5);

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  ~Menu() override;

 protected:
  Menu() = default;
  void exitHook() override;
  // The topmost enabled, visible item under the touch, or null.
  [[nodiscard]] MenuItem* itemForTouch(const Touch* touch) const;

 private:
  void select(MenuItem* item);
  MenuItem* selectedItem_ = nullptr;  // retained while tracking
  bool tracking_ = false;
  bool enabled_ = true;
};

}  // namespace stage
