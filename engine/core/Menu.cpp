/*
 * Turns one finger's touch into a press on a button. The start of a touch is claimed only over a
 * usable item, moves repeat the hit test and pass the result to select(), and the end clears the
 * selection before it activates the item. Leaving the scene drops both tracking and selection. Two
 * helpers set the children out in a row or a column.
 */
#include "engine/core/Menu.hpp"

#include <algorithm>

#include "engine/base/Log.hpp"

namespace stage {

// ---- Menu ----

Menu* Menu::create(std::vector<MenuItem*> items) { return initAndAutorelease(new Menu, std::move(items)); }

bool Menu::init(std::vector<MenuItem*> items) {
  if (!Layer::init()) return false;
  setTouchPriority(kHandlerPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setPosition(0, 0);
  for (MenuItem* item : items) {
    if (item) addChild(item);
  }
  return true;
}

Menu::~Menu() {
  if (selectedItem_) selectedItem_->release();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
  const auto& kids = getChildren();
  // Walking backwards tries the later-drawn children first, so the upper of two overlapping items
  // wins.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    Vec2 local = item->convertTouchToNodeSpace(touch);
    Size s = item->getContentSize();
    if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
  }
  return nullptr;
}

void Menu::select(MenuItem* item) {
  if (item == selectedItem_) return;
  // The new item is retained and stored before the old one hears unselected(), so code run from
  // there already sees the new selection.
  if (item) item->retain();
  MenuItem* old = selectedItem_;
  selectedItem_ = item;
  if (old) {
    old->unselected();
    old->release();
  }
  if (item) item->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
  // While one finger is tracked, a second one is refused.
  if (tracking_ || !enabled_ || !isVisibleInTree() || !isRunning()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  tracking_ = true;
  select(item);
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (!tracking_) return;
  select(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch) {
  if (!tracking_) return;
  tracking_ = false;
  MenuItem* item = itemForTouch(touch) == selectedItem_ ? selectedItem_ : nullptr;
  // select(nullptr) gives up the menu's reference, so this one carries the item through
  // activate(), whose callback may remove it.
  if (item) item->retain();
  select(nullptr);
  if (item) {
    item->activate();
    item->release();
  }
}

void Menu::onTouchCancelled(Touch*) {
  tracking_ = false;
  select(nullptr);
}

void Menu::exitHook() {
  tracking_ = false;
  select(nullptr);
  Layer::exitHook();
}

void Menu::alignItemsHorizontally(float padding) {
  // Starting at minus one padding cancels the surplus one from the loop: widths 40 and 60 with
  // padding 5 give -5 + 45 + 65 = 105.
  float width = -padding;
  for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
  float x = getContentSize().width / 2 - width / 2;
  for (Node* c : getChildren()) {
    float w = c->getContentSize().width * c->getScaleX();
    c->setPosition(x + w / 2, getContentSize().height / 2);
    x += w + padding;
  }
}

void Menu::alignItemsVertically(float padding) {
  float height = -padding;
  for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
  // The top edge of the column; y then falls, so the first child ends up highest.
  float y = getContentSize().height / 2 + height / 2;
  for (Node* c : getChildren()) {
    float h = c->getContentSize().height * c->getScaleY();
    c->setPosition(getContentSize().width / 2, y - h / 2);
    y -= h + padding;
  }
}

}  // namespace stage
