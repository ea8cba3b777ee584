/*
 * Implements pressable nodes in three forms: a bare one holding a callback, one that switches
 * between up to three pictures, and one that steps through a ring of sub-items. The base keeps the
 * enabled and selected flags; the derived overrides update those first and then bring their
 * pictures or sub-items in line. A toggle moves to its next sub-item before the callback runs, so
 * the callback reads the new index.
 */
#include "engine/core/MenuItem.hpp"

#include <algorithm>

#include "engine/base/Log.hpp"

namespace stage {

namespace {
// Tags of the three images among the item's children.
constexpr int kNormalTag = 0x4d01;
constexpr int kSelectedTag = 0x4d02;
constexpr int kDisabledTag = 0x4d03;
}  // namespace

// ---- MenuItem ----

MenuItem* MenuItem::create(Callback callback) { return initAndAutorelease(new MenuItem, std::move(callback)); }

bool MenuItem::init(Callback callback) {
  callback_ = std::move(callback);
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  retain();  // the callback may remove the item
  // The call goes through a copy, so a callback that calls setCallback() on its own item does not
  // destroy the function being executed.
  Callback cb = callback_;
  cb(this);
  release();
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
  return initAndAutorelease(new MenuItemSprite, normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
  if (!normal) {
    log("stage: a sprite menu item needs a normal image (was its picture missing?)");
    return false;
  }
  if (!MenuItem::init(std::move(callback))) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

void MenuItemSprite::replace(Node*& slot, Node* image, int tag) {
  // Setting the same node again must stop here; otherwise it would be removed, and perhaps freed,
  // before being added back.
  if (slot == image) return;
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    // A bottom-left anchor at the origin lines the picture up with the item's rectangle, which
    // takes its size from the normal image.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image, 0, tag);
  }
  updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replace(normal_, image, kNormalTag);
  // Clearing the normal image keeps the last content size, and with it the touch area.
  if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replace(selected_, image, kSelectedTag); }

void MenuItemSprite::setDisabledImage(Node* image) { replace(disabled_, image, kDisabledTag); }

void MenuItemSprite::updateImages() {
  // Disabled wins over selected: a disabled item that is still marked selected shows the disabled
  // picture, or the normal one if there is none.
  Node* shown = normal_;
  if (!isEnabled()) {
    if (disabled_) shown = disabled_;
  } else if (isSelected() && selected_) {
    shown = selected_;
  }
  for (Node* n : {normal_, selected_, disabled_}) {
    if (n) n->setVisible(n == shown);
  }
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImages();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImages();
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::create(Callback callback, std::vector<MenuItem*> items) {
  return initAndAutorelease(new MenuItemToggle, std::move(callback), std::move(items));
}

bool MenuItemToggle::init(Callback callback, std::vector<MenuItem*> items) {
  // Nulls go before the emptiness test, so a list of nothing but nulls fails as well.
  std::erase(items, nullptr);
  if (items.empty()) {
    log("stage: a toggle menu item needs at least one item");
    return false;
  }
  if (!MenuItem::init(std::move(callback))) return false;
  // These references keep the hidden sub-items alive; the destructor gives them back.
  for (MenuItem* i : items) i->retain();
  items_ = std::move(items);
  // An index equal to the size is out of range, so setSelectedIndex(0) neither mistakes 0 for the
  // current index nor looks for an old child to remove.
  index_ = items_.size();  // nothing shown yet
  setSelectedIndex(0);
  return true;
}

MenuItemToggle::~MenuItemToggle() {
  for (MenuItem* i : items_) i->release();
}

void MenuItemToggle::setSelectedIndex(std::size_t index) {
  if (index >= items_.size() || index == index_) return;
  // Detached without cleanup, so the hidden sub-item keeps its actions and scheduled callbacks.
  if (index_ < items_.size()) removeChild(items_[index_], false);
  index_ = index;
  MenuItem* item = items_[index_];
  addChild(item);
  Size s = item->getContentSize();
  setContentSize(s);
  item->setPosition(s.width / 2, s.height / 2);
}

MenuItem* MenuItemToggle::getSelectedItem() const { return index_ < items_.size() ? items_[index_] : nullptr; }

void MenuItemToggle::activate() {
  if (!isEnabled()) return;
  // Wraps from the last item to the first: with 3 items, index 2 gives 3 % 3 = 0.
  setSelectedIndex((index_ + 1) % items_.size());
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Hidden sub-items follow the flag too, so one shown later already has the right state.
  for (MenuItem* i : items_) i->setEnabled(enabled);
}

}  // namespace stage
