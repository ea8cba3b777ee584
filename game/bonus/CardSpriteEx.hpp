// CardSpriteEx: one card of the extended double-up game, red (0) or black (1), with a front and a
// back centred in it; its content size is the back picture's. flip() hands back the turn for the
// caller to run. Created autoreleased, owned by the game layer. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Node.hpp"

namespace stage {
class FiniteTimeAction;
class Sprite;
}  // namespace stage

namespace velmora {

class CardSpriteEx : public stage::Node {
 public:
  static constexpr int32_t kRed = 0;
  static constexpr int32_t kBlack = 1;

  static CardSpriteEx* create(int32_t colour, bool faceUp);
  using stage::Node::init;
  bool init(int32_t colour, bool faceUp);

  // The turn: the shown face turns away and hides, the other shows and turns in, then the card
  // knows its new side. Null (and a log line) while a turn is under way.
  stage::FiniteTimeAction* flip();
  // Another colour (and its front picture).
  void setValue(int32_t colour);

  [[nodiscard]] int32_t getColour() const { return colour; }
  [[nodiscard]] bool isFaceUp() const { return faceUp; }
  [[nodiscard]] bool isFlipping() const { return flipping; }
  [[nodiscard]] stage::Sprite* getFront() const { return front; }
  [[nodiscard]] stage::Sprite* getBack() const { return back; }

 protected:
  CardSpriteEx() = default;

 private:
  void _flipOver();

  int32_t colour = kRed;
  bool faceUp = false;
  bool flipping = false;
  stage::Sprite* front = nullptr;  // children
  stage::Sprite* back = nullptr;
};

}  // namespace velmora
