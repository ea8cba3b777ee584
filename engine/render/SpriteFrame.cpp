/*
 * Describes a region of a texture and converts it to texture coordinates for an upright quad. init
 * fixes the description, and cornerTexCoords derives the corners from it on each call.
 */
#include "engine/render/SpriteFrame.hpp"

namespace stage {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect) {
  return create(texture, rect, false, Vec2{}, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
  return initAndAutorelease(new SpriteFrame(), texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
  if (texture == nullptr) return false;
  texture_ = texture;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  // If either untrimmed dimension is zero or negative, the frame counts as untrimmed.
  originalSize_ = originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
  return true;
}

void SpriteFrame::cornerTexCoords(Vec2 (&out)[4]) const {
  const float tw = static_cast<float>(texture_->width());
  const float th = static_cast<float>(texture_->height());
  const float x = rect_.origin.x, y = rect_.origin.y, w = rect_.size.width, h = rect_.size.height;
  if (!rotated_) {
    out[0] = {x / tw, (y + h) / th};
    out[1] = {(x + w) / tw, (y + h) / th};
    out[2] = {x / tw, y / th};
    out[3] = {(x + w) / tw, y / th};
  } else {
    // Turned a quarter clockwise: the upright top edge lies along the region's right side.
    out[0] = {x / tw, y / th};
    // Width and height trade axes here. An upright 30 by 10 frame at the origin of a 100 by 100
    // texture covers 10 across and 30 down, so its bottom-right corner is (0, 0.3).
    out[1] = {x / tw, (y + w) / th};
    out[2] = {(x + h) / tw, y / th};
    out[3] = {(x + h) / tw, (y + w) / th};
  }
}

}  // namespace stage
