// A burst of seven fragments and three smoke puffs that breaks something on screen. The owner
// creates it where the burst happens, keeps it hidden until the moment comes, shows it and calls
// start(); the burst removes itself from its parent when its last puff has faded. All pieces are
// drawn through one batch node on "gfx/bust.png". Owned by the node tree; main thread only.
#pragma once

#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"

namespace velmora::present {

class BusterSprite : public stage::Sprite {
 public:
  static constexpr int kFragments = 7;
  static constexpr int kPuffs = 3;

  // A new, not yet started burst. Autoreleased.
  static BusterSprite* create();
  bool init() override;

  // Runs the burst (and its sound when withSound is set).
  void start();

  // The batch node the pieces are drawn through.
  [[nodiscard]] stage::SpriteBatchNode* getBatchNode() const { return batchNode_; }

  bool withSound = false;

 protected:
  BusterSprite() = default;

 private:
  stage::SpriteBatchNode* batchNode_ = nullptr;
  int puffsLeft_ = 0;
};

}  // namespace velmora::present
