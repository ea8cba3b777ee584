// BonusSprite: the prize a broken tile of the Zeus bonus board shows. Codes 100, 200 and 300 are the
// mega, midi and mini jackpots and show their picture; any other code is that many line bets and
// shows a paper with the amount. One child picture, centred; the sprite's content size is its size.
// Created autoreleased, owned by the board. Main thread only.
#pragma once

#include <cstdint>

#include "engine/render/Sprite.hpp"

namespace stage {
class BitmapFontLabel;
}

namespace velmora {

class BonusSprite : public stage::Sprite {
 public:
  static constexpr int64_t kMegaCode = 100;
  static constexpr int64_t kMidiCode = 200;
  static constexpr int64_t kMiniCode = 300;

  static BonusSprite* create(int64_t code, int32_t lineBet);
  using stage::Sprite::init;
  bool init(int64_t code, int32_t lineBet);

  [[nodiscard]] int64_t getCode() const { return code; }
  [[nodiscard]] int32_t getLineBet() const { return lineBet; }
  // The picture shown.
  [[nodiscard]] stage::Sprite* getPicture() const { return picture_; }
  // The amount label of a paper, or null for a jackpot.
  [[nodiscard]] stage::BitmapFontLabel* getLabel() const { return label_; }

 protected:
  BonusSprite() = default;

 private:
  int64_t code = 0;
  int32_t lineBet = 0;
  stage::Sprite* picture_ = nullptr;          // a child
  stage::BitmapFontLabel* label_ = nullptr;   // a child of the picture
};

}  // namespace velmora
