/*
 * Derives frame steps and sleep times from the caller's clock readings.
 */
#include "game/app/FramePacer.hpp"

#include <algorithm>

namespace velmora::app {

FramePacer::FramePacer(double interval) : interval_(interval > 0 ? interval : 1.0 / 60) {}

double FramePacer::frameStart(double now) {
  double dt = interval_;
  // A clock that steps back gives 0, and a 3 s stall gives 0.25.
  if (started_) dt = std::clamp(now - last_, 0.0, kMaxStep);
  last_ = now;
  started_ = true;
  return dt;
}

double FramePacer::sleepFor(double now) const {
  if (!started_) return 0;
  return std::max(0.0, last_ + interval_ - now);
}

}  // namespace velmora::app
