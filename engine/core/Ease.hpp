// Easing: the standard (Penner) timing curves, and actions that run another timed action along one.
//
// Each curve maps progress t in 0..1 to eased progress, with f(0) = 0 and f(1) = 1 (back curves
// overshoot in between). An ease action wraps an inner ActionInterval of the same duration and
// feeds it f(t) instead of t. Usage: node->runAction(EaseSineOut::create(MoveTo::create(0.8f, p))).
// Each curve function takes t and returns the eased progress; each Ease*::create(inner) wraps an
// inner action (autoreleased; null without one).
#pragma once

#include "engine/core/Action.hpp"

namespace stage {

namespace easing {
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
// Power curves: t^rate, 1 - (1 - t)^rate... (rate > 0).
float powerIn(float t, float rate);
float powerOut(float t, float rate);
float powerInOut(float t, float rate);
}  // namespace easing

// Runs an inner timed action with a changed timing.
class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  // The wrapped action.
  [[nodiscard]] ActionInterval* getInnerAction() const { return inner_; }
  // The initialiser used by create(); false without an inner action.
  bool init(ActionInterval* inner);

 protected:
  ActionEase() = default;
  ActionInterval* inner_ = nullptr;
};

// An ease with a fixed curve.
template <float (*Curve)(float)>
class EaseCurve : public ActionEase {
 public:
  static EaseCurve* create(ActionInterval* inner) { return initAndAutorelease(new EaseCurve, inner); }
  void update(float t) override { inner_->update(Curve(t)); }
};

using EaseExponentialIn = EaseCurve<easing::exponentialIn>;
using EaseExponentialOut = EaseCurve<easing::exponentialOut>;
using EaseExponentialInOut = EaseCurve<easing::exponentialInOut>;
using EaseSineIn = EaseCurve<easing::sineIn>;
using EaseSineOut = EaseCurve<easing::sineOut>;
using EaseSineInOut = EaseCurve<easing::sineInOut>;
using EaseBackIn = EaseCurve<easing::backIn>;
using EaseBackOut = EaseCurve<easing::backOut>;
using EaseBackInOut = EaseCurve<easing::backInOut>;
using EaseBounceIn = EaseCurve<easing::bounceIn>;
using EaseBounceOut = EaseCurve<easing::bounceOut>;
using EaseBounceInOut = EaseCurve<easing::bounceInOut>;

// The power curves with a rate.
class EaseRate : public ActionEase {
 public:
  enum class Kind { In, Out, InOut };
  static EaseRate* create(ActionInterval* inner, float rate, Kind kind);
  bool init(ActionInterval* inner, float rate, Kind kind);
  void update(float t) override;

 private:
  float rate_ = 2;
  Kind kind_ = Kind::In;
};

}  // namespace stage
