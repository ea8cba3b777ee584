// One picture of a sprite sheet: a rectangle of a texture, possibly stored turned a quarter
// clockwise, possibly trimmed (an offset and the untrimmed size). Frames are display frames (Refs)
// shared by the frame cache, sprites and frame animations (Animate); a frame retains its texture.
#pragma once

#include "engine/core/Animation.hpp"
#include "engine/core/Geometry.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Texture.hpp"

namespace stage {

class SpriteFrame : public DisplayFrame {
 public:
  // The whole of rect (texture pixels, origin at the TOP-LEFT of the picture), untrimmed.
  // Autoreleased; null without a texture.
  static SpriteFrame* create(Texture* texture, Rect rect);
  // A frame with every attribute: rect holds the upright size (a rotated frame covers
  // rect.size.height x rect.size.width pixels of the texture); offset goes from the centre of the
  // untrimmed picture to the centre of the trimmed one (y up); originalSize is the untrimmed size.
  static SpriteFrame* create(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

  // The texture (never null for a created frame).
  [[nodiscard]] Texture* getTexture() const { return texture_.get(); }
  // The rectangle in the texture, pixels, origin top-left, upright size.
  [[nodiscard]] Rect getRect() const { return rect_; }
  // True when stored turned a quarter clockwise.
  [[nodiscard]] bool isRotated() const { return rotated_; }
  // Trim offset (see create()).
  [[nodiscard]] Vec2 getOffset() const { return offset_; }
  // The untrimmed size, which a sprite showing the frame takes as its content size.
  [[nodiscard]] Size getOriginalSize() const { return originalSize_; }

  // Texture coordinates (0..1, v down) of the upright picture's corners: bottom-left,
  // bottom-right, top-left, top-right.
  void cornerTexCoords(Vec2 (&out)[4]) const;

  bool init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

 protected:
  SpriteFrame() = default;

 private:
  RefPtr<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace stage
