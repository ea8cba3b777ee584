/*
 * Offsets a node by fresh random amounts on each update, measured from the position saved at the
 * start, which stop() restores.
 */
#include "game/ui/ShakeAction.hpp"

#include "engine/core/Node.hpp"
#include "game/util/Random.hpp"

namespace velmora {
namespace {

// A uniform value in [-range, range): one draw times 2^-31 scaled to the range.
float jitter(float range) {
  // With range 8, a draw of 1610612736 gives unit 0.75 and a result of 4.
  const double unit = static_cast<double>(Random::process().draw()) / 2147483648.0;
  return static_cast<float>(-range + 2.0 * range * unit);
}

}  // namespace

ShakeAction* ShakeAction::create(float duration, float strengthX, float strengthY) {
  return stage::initAndAutorelease(new ShakeAction, duration, strengthX, strengthY);
}

bool ShakeAction::init(float duration, float strengthX, float strengthY) {
  strengthX_ = strengthX;
  strengthY_ = strengthY;
  return initWithDuration(duration);
}

void ShakeAction::startWithTarget(stage::Node* target) {
  ActionInterval::startWithTarget(target);
  initial_ = target->getPosition();
}

void ShakeAction::update(float) {
  if (target_ == nullptr) return;
  const float rx = jitter(strengthX_);
  const float ry = jitter(strengthY_);
  // Adding to initial_, not to the current position, keeps successive jitters from piling up into
  // a drift.
  target_->setPosition(initial_ + stage::Vec2{rx, ry});
}

void ShakeAction::stop() {
  // Reads target_ before the base class ends the action.
  if (target_ != nullptr) target_->setPosition(initial_);
  ActionInterval::stop();
}

}  // namespace velmora
