/*
 * Computes the timing curves and the actions that apply them. ActionEase takes its duration from
 * the inner action and passes start and stop on to it, while the subclasses' update() hands the
 * inner action eased progress in place of linear progress. The inner action is retained for the
 * life of the wrapper.
 */
#include "engine/core/Ease.hpp"

#include <cmath>
#include <numbers>

#include "engine/base/Log.hpp"

namespace stage {

namespace easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
}  // namespace

// The formula alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0.
// exponentialOut pins its end for the same reason.
float exponentialIn(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }

float exponentialOut(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }

float exponentialInOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  t *= 2;
  if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
  return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }

float sineOut(float t) { return std::sin(t * kPi / 2); }

float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// Dips to about -0.1 near t = 0.42 before rising, so an inner action must accept progress outside
// 0..1.
float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }

float backOut(float t) {
  t -= 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}

float backInOut(float t) {
  // Each half is scaled by 0.5, which would also halve the overshoot; the larger constant brings
  // it back to about 0.1.
  constexpr float s = kBack * 1.525f;
  t *= 2;
  if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// Four parabolas of equal steepness, with 7.5625 = 2.75 squared so that the first reaches 1 at t =
// 1/2.75. The next ones bottom out at 0.75, 0.9375 and 0.984375. At t = 1 the last adds 7.5625 *
// (0.125/2.75)^2 = 0.015625, which makes exactly 1.
float bounceOut(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }

float bounceInOut(float t) {
  if (t < 0.5f) return 0.5f * bounceIn(t * 2);
  return 0.5f * bounceOut(t * 2 - 1) + 0.5f;
}

float powerIn(float t, float rate) { return std::pow(t, rate); }

float powerOut(float t, float rate) { return 1 - std::pow(1 - t, rate); }

// The halves meet at 0.5. With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 -
// 0.5 * 0.5^2 = 0.875.
float powerInOut(float t, float rate) {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1 - 0.5f * std::pow(2 - t, rate);
}

}  // namespace easing

bool ActionEase::init(ActionInterval* inner) {
  if (!inner) {
    log("stage: an ease needs an inner action");
    return false;
  }
  inner_ = inner;
  inner_->retain();
  return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase() {
  // inner_ is still null when init() refused a missing inner action.
  if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

EaseRate* EaseRate::create(ActionInterval* inner, float rate, Kind kind) {
  return initAndAutorelease(new EaseRate, inner, rate, kind);
}

bool EaseRate::init(ActionInterval* inner, float rate, Kind kind) {
  rate_ = rate;
  kind_ = kind;
  return ActionEase::init(inner);
}

void EaseRate::update(float t) {
  switch (kind_) {
    case Kind::In: inner_->update(easing::powerIn(t, rate_)); break;
    case Kind::Out: inner_->update(easing::powerOut(t, rate_)); break;
    case Kind::InOut: inner_->update(easing::powerInOut(t, rate_)); break;
  }
}

}  // namespace stage
