/*
 * Shows one sprite frame as a textured quad. The factories and setters that take a texture wrap it
 * in a SpriteFrame, so each route to a picture ends in setSpriteFrame, which stores the frame and
 * takes its untrimmed size as content size. Drawing reads that state back: quad places the trimmed
 * rectangle inside the content box, and draw hands the four vertices to the renderer. Pictures
 * that cannot be found become the texture cache's placeholder.
 */
#include "engine/render/Sprite.hpp"

#include "engine/render/SpriteFrameCache.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {

Sprite* Sprite::create() { return initAndAutorelease(new Sprite()); }

Sprite* Sprite::create(const std::string& file) {
  Texture* texture = TextureCache::shared().addImage(file);
  return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& file, Rect rect) {
  Texture* texture = TextureCache::shared().addImage(file);
  // The rectangle was meant for the missing picture, so the placeholder is shown whole instead of
  // being cut by it.
  if (TextureCache::shared().isPlaceholder(texture)) return createWithTexture(texture);
  return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName);
  if (frame == nullptr) return createWithTexture(TextureCache::shared().placeholder());
  return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = new Sprite();
  // A null frame skips the frame initialisation and takes the placeholder below, so the caller
  // still gets a visible sprite.
  if (s->init() && (frame == nullptr || s->initWithSpriteFrame(frame))) {
    if (frame == nullptr) s->setTexture(TextureCache::shared().placeholder());
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  if (texture == nullptr) texture = TextureCache::shared().placeholder();
  return createWithTexture(texture, Rect{Vec2{}, texture->contentSize()});
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect, bool rotated) {
  // Without a texture the rectangle and rotation mean nothing; the one-argument overload
  // substitutes the whole placeholder.
  if (texture == nullptr) return createWithTexture(nullptr);
  auto* s = new Sprite();
  if (s->init() && s->initWithTexture(texture, rect, rotated)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

bool Sprite::initWithTexture(Texture* texture, Rect rect, bool rotated) {
  SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, Vec2{}, rect.size);
  if (frame == nullptr) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr) return false;
  setSpriteFrame(frame);
  return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr) return;
  frame_ = frame;
  // quad centres the trimmed rectangle in this size, so frames trimmed differently but sharing an
  // untrimmed size stay aligned.
  setContentSize(frame->getOriginalSize());
}

void Sprite::setDisplayFrame(DisplayFrame* frame) {
  if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(f);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName);
  // An unknown name leaves the current frame showing.
  if (frame != nullptr) setSpriteFrame(frame);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  if (frame == nullptr || !frame_) return false;
  // Separate frame objects can describe the same region, so the contents are compared too; trim
  // offset and untrimmed size are not.
  return frame == frame_.get() || (frame->getTexture() == frame_->getTexture() && frame->getRect() == frame_->getRect() &&
                                   frame->isRotated() == frame_->isRotated());
}

void Sprite::setTexture(Texture* texture) {
  if (texture == nullptr) return;
  setSpriteFrame(SpriteFrame::create(texture, Rect{Vec2{}, texture->contentSize()}));
}

void Sprite::setTextureRect(Rect rect, bool rotated) { setTextureRect(rect, rotated, rect.size); }

void Sprite::setTextureRect(Rect rect, bool rotated, Size untrimmedSize) {
  if (!frame_) return;
  setSpriteFrame(SpriteFrame::create(frame_->getTexture(), rect, rotated, Vec2{}, untrimmedSize));
}

bool Sprite::quad(const RenderContext& ctx, Vertex (&out)[4]) const {
  if (!frame_) return false;
  const Rect r = frame_->getRect();
  const Size full = getContentSize();
  Vec2 offset = frame_->getOffset();
  // A flip mirrors the trim offset as well as the picture. With content width 100, rectangle width
  // 60 and offset 10, x runs from 30 to 90; flipped, from 10 to 70, its mirror image about the
  // centre at 50.
  if (flipX_) offset.x = -offset.x;
  if (flipY_) offset.y = -offset.y;
  const float x0 = (full.width - r.size.width) / 2 + offset.x;
  const float y0 = (full.height - r.size.height) / 2 + offset.y;
  const float x1 = x0 + r.size.width;
  const float y1 = y0 + r.size.height;
  Vec2 uv[4];
  frame_->cornerTexCoords(uv);
  // Swapping texture coordinates instead of positions mirrors the picture while the corner order
  // stays bottom-left, bottom-right, top-left, top-right.
  if (flipX_) {
    std::swap(uv[0], uv[1]);
    std::swap(uv[2], uv[3]);
  }
  if (flipY_) {
    std::swap(uv[0], uv[2]);
    std::swap(uv[1], uv[3]);
  }
  const Color4B c = ctx.modulate();
  const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (int i = 0; i < 4; ++i) out[i] = Vertex{ctx.transform.apply(corners[i]), c, uv[i]};
  return true;
}

void Sprite::draw(const RenderContext& ctx) {
  if (ctx.renderer == nullptr) return;
  Vertex v[4];
  // quad fails when there is no frame, so frame_ is dereferenced only when set.
  if (quad(ctx, v)) ctx.renderer->addQuad(frame_->getTexture(), blend_, v);
}

}  // namespace stage
