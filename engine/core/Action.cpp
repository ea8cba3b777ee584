/*
 * Supplies the default behaviour of actions: a plain one is done at once, a timed one turns
 * elapsed seconds into progress, and an instant one fires once per start.
 */
#include "engine/core/Action.hpp"

#include <algorithm>

namespace stage {

namespace {
// Tolerance for float frame times adding up to a duration.
constexpr double kEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
  duration_ = std::max(0.0f, duration);
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
  started_ = true;
}

// started_ keeps a zero-length action from counting as done before it has started.
bool ActionInterval::isDone() const { return started_ && elapsed_ + kEpsilon >= duration_; }

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = duration_ <= 0 ? 1.0f : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
  // The same test as isDone(), so the step that finishes the action passes exactly 1, even when
  // elapsed_ falls just short.
  if (elapsed_ + kEpsilon >= duration_) t = 1.0f;
  update(t);
}

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  if (done_) return;
  done_ = true;
  update(1.0f);
}

}  // namespace stage
