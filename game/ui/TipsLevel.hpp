// TipsLevel: the badge over an extended lobby card that is locked (the unlocking level, blinking
// with a lock) or not yet available (level -1: a coming-soon picture, no animation). Created
// autoreleased; lives as long as its card. Main thread only.
#pragma once

#include "engine/render/Sprite.hpp"

namespace velmora {

class TipsLevel : public stage::Sprite {
 public:
  static TipsLevel* create(int level);
  using stage::Sprite::init;
  bool init(int level);

  [[nodiscard]] int getLevel() const { return level; }

 protected:
  TipsLevel() = default;

 private:
  int level = -1;
};

}  // namespace velmora
