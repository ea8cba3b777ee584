// Shows part of a sprite as a progress bar: the visible part grows from the midpoint (a fraction
// of the sprite's size: (0, y) grows rightwards from the left edge, (1, y) leftwards from the
// right, (0.5, y) outwards from the centre) along the axes whose bar change rate is 1; an axis
// with rate 0 is always fully shown. Percentage 0..100.
//
// The timer retains its sprite (which is not a child; its own position is ignored, its colour and
// opacity tint the bar). Autoreleased by create(). Main thread only.
#pragma once

#include "engine/core/Actions.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Sprite.hpp"

namespace stage {

class ProgressTimer : public Node {
 public:
  // Only the bar is drawn; a radial timer would need a fan of triangles the game does not use.
  enum class Type { Bar };

  // A bar over sprite (retained), at 0 percent. Autoreleased.
  static ProgressTimer* create(Sprite* sprite);
  // The initialiser used by create().
  bool initWithSprite(Sprite* sprite);

  // The kind of timer (a bar).
  void setType(Type type) { type_ = type; }
  [[nodiscard]] Type getType() const { return type_; }
  // Percentage shown, clamped to 0..100.
  void setPercentage(float percentage);
  [[nodiscard]] float getPercentage() const { return percentage_; }
  // Where the bar grows from, as a fraction of the sprite's size (each coordinate clamped to 0..1).
  void setMidpoint(Vec2 midpoint);
  [[nodiscard]] Vec2 getMidpoint() const { return midpoint_; }
  // Per axis: 1 = the bar grows along it, 0 = always fully shown (clamped to 0..1).
  void setBarChangeRate(Vec2 rate);
  [[nodiscard]] Vec2 getBarChangeRate() const { return rate_; }
  // The sprite shown; the timer takes its content size.
  void setSprite(Sprite* sprite);
  [[nodiscard]] Sprite* getSprite() const { return sprite_.get(); }

  // The visible part in fractions of the sprite's box: min and max corner, (0,0)..(1,1) when full.
  void visibleFraction(Vec2& min, Vec2& max) const;

  // Emits the visible part of the sprite as one quad.
  void draw(const RenderContext& ctx) override;

 protected:
  ProgressTimer() = default;

 private:
  RefPtr<Sprite> sprite_;
  Type type_ = Type::Bar;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
};

// Moves a progress timer's percentage from its current value (or a given start) to a target.
class ProgressTo : public ActionInterval {
 public:
  // Runs from the target's percentage at the start to percentage over duration seconds.
  static ProgressTo* create(float duration, float percentage);
  bool init(float duration, float percentage);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float from_ = 0;
  float to_ = 0;
};

// Moves a progress timer's percentage from a given start to a target.
class ProgressFromTo : public ProgressTo {
 public:
  // Runs from fromPercentage to toPercentage over duration seconds.
  static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
  bool init(float duration, float fromPercentage, float toPercentage);
  void startWithTarget(Node* target) override;

 private:
  float start_ = 0;
};

}  // namespace stage
