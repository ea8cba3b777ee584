// Keeps a window's frame loop at a target rate when the display does not (no vsync, a software
// renderer, a virtual display) and measures the real time between frames for the update step. Time
// is given by the caller in seconds of a steady clock, so the pacer itself never reads a clock.
// Owned by the window host.
#pragma once

namespace velmora::app {

class FramePacer {
 public:
  static constexpr double kMaxStep = 0.25;  // a longer stall (a debugger, a drag of the window) counts as this

  explicit FramePacer(double interval = 1.0 / 60);

  // Marks the start of a frame at time now; returns the seconds since the previous frame start
  // (the target interval for the first frame after construction or reset()), at most kMaxStep.
  double frameStart(double now);
  // The seconds to sleep at time now so that the next frame starts one interval after this one
  // (0 when the frame is already late).
  [[nodiscard]] double sleepFor(double now) const;
  // Forgets the last frame start: after a pause the next frame does not see the paused time.
  void reset() { started_ = false; }

  [[nodiscard]] double interval() const { return interval_; }

 private:
  double interval_;
  double last_ = 0;
  bool started_ = false;
};

}  // namespace velmora::app
