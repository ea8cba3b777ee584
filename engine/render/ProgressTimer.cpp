/*
 * Draws a cropped part of a sprite and animates how much of it shows. Percentage, midpoint and
 * change rate are turned into a box of fractions by visibleFraction(), and draw() cuts the
 * sprite's own quad to that box. The two actions only feed setPercentage(), so its clamping
 * applies to them as well.
 */
#include "engine/render/ProgressTimer.hpp"

#include <algorithm>

namespace stage {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* t = new ProgressTimer();
  if (t->init() && t->initWithSprite(sprite)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  setAnchorPoint({0.5f, 0.5f});
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  // The size is copied at this call, so a sprite resized later must be set again for the timer to
  // match.
  setContentSize(sprite != nullptr ? sprite->getContentSize() : Size{});
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(Vec2 midpoint) {
  midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
  rate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

// At 25 percent with rate (1, 0) and midpoint (0, 0.5), fx is 0.25 and fy is 1, so the box is (0,
// 0) to (0.25, 1). Midpoint x = 1 moves it to 0.75..1. A rate of 0.5 still shows half the axis at
// 0 percent.
void ProgressTimer::visibleFraction(Vec2& min, Vec2& max) const {
  const float alpha = percentage_ / 100.0f;
  const float fx = 1 - rate_.x * (1 - alpha);
  const float fy = 1 - rate_.y * (1 - alpha);
  min = {midpoint_.x * (1 - fx), midpoint_.y * (1 - fy)};
  max = {min.x + fx, min.y + fy};
}

void ProgressTimer::draw(const RenderContext& ctx) {
  if (ctx.renderer == nullptr || !sprite_ || sprite_->getTexture() == nullptr) return;
  Vec2 lo, hi;
  visibleFraction(lo, hi);
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  RenderContext inner = ctx;
  const Color3B sc = sprite_->getColor();
  // The sprite is not a child, so its tint has to be multiplied into the inherited one here.
  inner.color = {static_cast<std::uint8_t>(ctx.color.r * sc.r / 255), static_cast<std::uint8_t>(ctx.color.g * sc.g / 255),
                 static_cast<std::uint8_t>(ctx.color.b * sc.b / 255)};
  inner.opacity = static_cast<std::uint8_t>(ctx.opacity * sprite_->getOpacity() / 255);
  Vertex q[4];
  if (!sprite_->quad(inner, q)) return;
  // Bilinear position within the quad: corners are bottom-left, bottom-right, top-left, top-right.
  auto at = [&q](float s, float t) {
    auto mix = [](const Vertex& a, const Vertex& b, float k) {
      // Positions and texture coordinates are cut by the same fractions, so the picture is cropped
      // and not squeezed. The colour of corner 0 serves the whole quad.
      return Vertex{lerp(a.position, b.position, k), a.color, lerp(a.texCoord, b.texCoord, k)};
    };
    return mix(mix(q[0], q[1], s), mix(q[2], q[3], s), t);
  };
  const Vertex v[4] = {at(lo.x, lo.y), at(hi.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y)};
  ctx.renderer->addQuad(sprite_->getTexture(), sprite_->getBlendFunc(), v);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
  return initAndAutorelease(new ProgressTo(), duration, percentage);
}

bool ProgressTo::init(float duration, float percentage) {
  to_ = percentage;
  return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* timer = dynamic_cast<ProgressTimer*>(target);
  // Read at the start and not at creation, so the run continues from wherever the bar then stands.
  from_ = timer != nullptr ? timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  return initAndAutorelease(new ProgressFromTo(), duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
  start_ = fromPercentage;
  return ProgressTo::init(duration, toPercentage);
}

void ProgressFromTo::startWithTarget(Node* target) {
  ProgressTo::startWithTarget(target);
  // Must follow the base call, which has just set from_ to the timer's current percentage.
  from_ = start_;
}

}  // namespace stage
