// A node that shows a picture: a whole texture, a rectangle of it, or a sprite frame (trimmed and
// rotated frames drawn upright in their untrimmed box). Flips in x and y, a blend function
// (alpha by default; additive for glows), and the displayed colour and opacity of the node.
//
// A sprite from a file or frame that cannot be found shows the texture cache's placeholder, so a
// missing picture is visible, never fatal. Autoreleased by create(); retains its texture and frame.
#pragma once

#include <string>

#include "engine/core/Node.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/render/SpriteFrame.hpp"

namespace stage {

class Sprite : public Node {
 public:
  // An empty sprite (no texture; draws nothing until given one).
  static Sprite* create();
  // The whole picture of a resource name.
  static Sprite* create(const std::string& file);
  // A rectangle (pixels, origin top-left) of a resource's picture.
  static Sprite* create(const std::string& file, Rect rect);
  // A frame of the sprite-frame cache.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // A texture, whole or a rectangle of it (pixels, origin top-left).
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithTexture(Texture* texture, Rect rect, bool rotated = false);

  bool init() override;
  bool initWithTexture(Texture* texture, Rect rect, bool rotated);
  bool initWithSpriteFrame(SpriteFrame* frame);

  // Shows another frame (its texture, rectangle, trim; the content size becomes its untrimmed size).
  void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& frameName);
  // The frame shown (a frame is made for sprites built from a texture); null when empty.
  [[nodiscard]] SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  // The frame animation's way in: shows a SpriteFrame (other kinds are ignored).
  void setDisplayFrame(DisplayFrame* frame) override;
  [[nodiscard]] DisplayFrame* getDisplayFrame() const override { return frame_.get(); }
  // True when frame is the frame shown (same texture, rectangle and rotation).
  [[nodiscard]] bool isFrameDisplayed(const SpriteFrame* frame) const;

  // The texture drawn, or null.
  [[nodiscard]] Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
  // Shows the whole of a texture.
  void setTexture(Texture* texture);
  // Shows another rectangle of the current texture (pixels, origin top-left).
  void setTextureRect(Rect rect, bool rotated = false);
  void setTextureRect(Rect rect, bool rotated, Size untrimmedSize);
  [[nodiscard]] Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect{}; }

  // Mirrors the picture horizontally / vertically (the node's transform is unchanged).
  void setFlipX(bool flip) { flipX_ = flip; }
  void setFlipY(bool flip) { flipY_ = flip; }
  [[nodiscard]] bool isFlipX() const { return flipX_; }
  [[nodiscard]] bool isFlipY() const { return flipY_; }

  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  [[nodiscard]] BlendFunc getBlendFunc() const { return blend_; }

  // The four corners (bottom-left, bottom-right, top-left, top-right) as drawn in ctx's frame,
  // coloured by ctx's displayed colour and opacity. False when there is nothing to draw.
  bool quad(const RenderContext& ctx, Vertex (&out)[4]) const;

  void draw(const RenderContext& ctx) override;

 protected:
  Sprite() = default;

 private:
  RefPtr<SpriteFrame> frame_;
  bool flipX_ = false;
  bool flipY_ = false;
  BlendFunc blend_ = BlendFunc::alpha();
};

}  // namespace stage
