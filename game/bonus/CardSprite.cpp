/*
 * Loads both faces of a card, centres them in it and shows the one frontFaced_ selects, a flag
 * that also decides whether a replacement picture starts visible.
 */
#include "game/bonus/CardSprite.hpp"

#include <cstdio>

namespace velmora {

CardSprite* CardSprite::create(Card card, int a, int b, bool faceUp) {
  return stage::initAndAutorelease(new CardSprite, card, a, b, faceUp);
}

bool CardSprite::init(Card card, int a, int b, bool faceUp) {
  if (!Sprite::init()) return false;
  card_ = card;
  a_ = a;
  b_ = b;
  char name[48];
  std::snprintf(name, sizeof name, "gfx/pk_%d_%d.png", card.suit, card.rank);
  stage::Sprite* front = stage::Sprite::create(name);
  stage::Sprite* back = stage::Sprite::create("gfx/pk_back.png");
  if (front == nullptr || back == nullptr) return false;
  // The size must be set before the faces go in, because place() centres them by it; a later
  // replacement leaves it unchanged.
  setContentSize(front->getContentSize());
  setFront(front);
  setBack(back);
  setFrontFaced(faceUp);
  return true;
}

void CardSprite::place(stage::Sprite* face) {
  const stage::Size size = getContentSize();
  face->setPosition(size.width / 2, size.height / 2);
  addChild(face);
}

// A null picture is ignored and the old face stays; otherwise the old one leaves the card before
// the new one is placed.
void CardSprite::setFront(stage::Sprite* front) {
  if (front == nullptr) return;
  if (front_ != nullptr) removeChild(front_);
  front_ = front;
  place(front_);
  front_->setVisible(frontFaced_);
}

void CardSprite::setBack(stage::Sprite* back) {
  if (back == nullptr) return;
  if (back_ != nullptr) removeChild(back_);
  back_ = back;
  place(back_);
  back_->setVisible(!frontFaced_);
}

void CardSprite::setFrontFaced(bool front) {
  frontFaced_ = front;
  if (front_ != nullptr) front_->setVisible(front);
  if (back_ != nullptr) back_->setVisible(!front);
}

void CardSprite::setOpacity(std::uint8_t opacity) {
  Sprite::setOpacity(opacity);
  // The hidden face gets the value too, so turning the card over does not change its opacity.
  if (front_ != nullptr) front_->setOpacity(opacity);
  if (back_ != nullptr) back_->setOpacity(opacity);
}

}  // namespace velmora
