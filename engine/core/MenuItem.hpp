// Buttons of a Menu. A MenuItem is a node that a Menu selects while a finger is on it and activates
// when the finger is lifted on it; activation calls its callback with the item as sender.
// MenuItemSprite shows a normal, a selected and a disabled image (any nodes, usually sprites);
// MenuItemToggle cycles through sub-items on each activation. Items are created autoreleased and
// owned by their Menu (as children).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"

namespace stage {

class MenuItem : public Node {
 public:
  // Called with the item when it is activated.
  using Callback = std::function<void(Ref* sender)>;

  // An item with no image (its content size is set by the owner).
  static MenuItem* create(Callback callback = {});
  using Node::init;
  bool init(Callback callback);

  // Calls the callback if the item is enabled.
  virtual void activate();
  // The finger is on the item.
  virtual void selected();
  // The finger left the item or was lifted.
  virtual void unselected();
  // Enables or disables the item (a disabled item ignores touches).
  virtual void setEnabled(bool enabled);
  [[nodiscard]] bool isEnabled() const { return enabled_; }
  [[nodiscard]] bool isSelected() const { return selected_; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // The item's rectangle in its parent's space.
  [[nodiscard]] Rect rect() const { return getBoundingBox(); }
  // The name of a keyboard shortcut that presses this item (Director::queueShortcut); "" for none.
  void setShortcut(std::string name) { shortcut_ = std::move(name); }
  [[nodiscard]] const std::string& getShortcut() const { return shortcut_; }

 protected:
  MenuItem() = default;

 private:
  Callback callback_;
  std::string shortcut_;
  bool enabled_ = true;
  bool selected_ = false;
};

// Makes a menu callback that calls a member operation on a target: menuCallback(this, &Game::menuSpin).
template <class T>
MenuItem::Callback menuCallback(T* target, void (T::*handler)(Ref*)) {
  return [target, handler](Ref* sender) { (target->*handler)(sender); };
}

class MenuItemSprite : public MenuItem {
 public:
  // An item showing `normal`, `selected` while touched and `disabled` while disabled (the last two
  // may be null: the normal image shows instead). Null when normal is null.
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
  static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
  }
  using MenuItem::init;
  bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

  // Replaces an image (the content size follows the normal image).
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  [[nodiscard]] Node* getNormalImage() const { return normal_; }
  [[nodiscard]] Node* getSelectedImage() const { return selected_; }
  [[nodiscard]] Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  MenuItemSprite() = default;

 private:
  void replace(Node*& slot, Node* image, int tag);
  void updateImages();
  Node* normal_ = nullptr;    // children
  Node* selected_ = nullptr;
  Node* disabled_ = nullptr;
};

class MenuItemToggle : public MenuItem {
 public:
  // A toggle over the items (the first shown); each activation shows the next, then calls back.
  static MenuItemToggle* create(Callback callback, std::vector<MenuItem*> items);
  using MenuItem::init;
  bool init(Callback callback, std::vector<MenuItem*> items);
  ~MenuItemToggle() override;

  void setSelectedIndex(std::size_t index);
  [[nodiscard]] std::size_t getSelectedIndex() const { return index_; }
  [[nodiscard]] MenuItem* getSelectedItem() const;
  [[nodiscard]] const std::vector<MenuItem*>& getSubItems() const { return items_; }

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  MenuItemToggle() = default;

 private:
  std::vector<MenuItem*> items_;  // retained; the shown one is also the child
  std::size_t index_ = 0;
};

}  // namespace stage
