// The burst of fragments and smoke that breaks a board tile: a sprite holding a batch of the burst
// frames; start() throws seven fragments and three smoke puffs outwards, and the burst removes
// itself when the last puff has faded. This is the bonus board's own copy of the reels' burst
// effect, kept until the reel presentation offers it to the board.
//
// Created autoreleased, kept hidden by its owner until the moment comes. Main thread only.
#pragma once

#include "engine/render/Sprite.hpp"

namespace stage {
class SpriteBatchNode;
}

namespace velmora::bonusdetail {

class BusterSprite : public stage::Sprite {
 public:
  static BusterSprite* create();
  bool init() override;

  // Plays "sfx/icon_bomb" and throws the pieces.
  void start();

  // Set by the owner before start(): the burst plays its sound.
  bool withSound = false;

 protected:
  BusterSprite() = default;

 private:
  stage::SpriteBatchNode* batch_ = nullptr;  // a child
};

}  // namespace velmora::bonusdetail
