// CardSprite: one playing card of the double-up game, a sprite holding a front and a back picture
// centred in it; exactly one face shows at a time. Its content size is the size of the front picture.
// Created autoreleased, owned by the layer that deals it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/render/Sprite.hpp"

namespace velmora {

// A card: suit 1 to 4 (1 and 3 black, 2 and 4 red) and rank.
struct Card {
  int32_t suit = 1;
  int32_t rank = 14;
};

class CardSprite : public stage::Sprite {
 public:
  // A card with the front "gfx/pk_<suit>_<rank>.png" and the back "gfx/pk_back.png"; a and b are kept
  // for the caller and not used here.
  static CardSprite* create(Card card, int a, int b, bool faceUp);
  using stage::Sprite::init;
  bool init(Card card, int a, int b, bool faceUp);

  // Replaces a face picture (the node becomes a child, centred).
  void setFront(stage::Sprite* front);
  void setBack(stage::Sprite* back);
  [[nodiscard]] stage::Sprite* getFront() const { return front_; }
  [[nodiscard]] stage::Sprite* getBack() const { return back_; }
  // Shows the front (true) or the back (false).
  void setFrontFaced(bool front);
  [[nodiscard]] bool isFrontFaced() const { return frontFaced_; }
  // The face shown and the face hidden.
  [[nodiscard]] stage::Sprite* getFaced() const { return frontFaced_ ? front_ : back_; }
  [[nodiscard]] stage::Sprite* getUnfaced() const { return frontFaced_ ? back_ : front_; }
  // Shows the other face.
  void changeFaceStatus() { setFrontFaced(!frontFaced_); }
  // The opacity of both faces.
  void setOpacity(std::uint8_t opacity) override;

  [[nodiscard]] Card getCard() const { return card_; }
  [[nodiscard]] int getA() const { return a_; }
  [[nodiscard]] int getB() const { return b_; }

 protected:
  CardSprite() = default;

 private:
  void place(stage::Sprite* face);

  Card card_;
  int a_ = 0;
  int b_ = 0;
  bool frontFaced_ = false;
  stage::Sprite* front_ = nullptr;  // children
  stage::Sprite* back_ = nullptr;
};

}  // namespace velmora
