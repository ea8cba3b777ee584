// Frame animation: a list of display frames shown one after another, and the action that plays it.
//
// DisplayFrame is the engine's opaque handle of "a picture a node can show" (the render layer's
// sprite frame derives from it); Node::setDisplayFrame() is how the Animate action changes the
// picture, and nodes that cannot show frames ignore it. An Animation retains its frames; an Animate
// retains its Animation.
#pragma once

#include <vector>

#include "engine/core/Action.hpp"
#include "engine/core/Ref.hpp"

namespace stage {

// A picture a node can show; what it is belongs to the render layer.
class DisplayFrame : public Ref {
 protected:
  DisplayFrame() = default;
};

// Frames with a delay per frame (in units of delayPerUnit seconds each) and a loop count.
class Animation : public Ref {
 public:
  struct Frame {
    DisplayFrame* frame;  // retained by the animation
    float delayUnits;     // how long the frame shows, in units of delayPerUnit
  };

  // An animation of the frames, each shown delayPerUnit seconds, played `loops` times.
  static Animation* create(const std::vector<DisplayFrame*>& frames, float delayPerUnit, unsigned loops = 1);
  bool init(const std::vector<DisplayFrame*>& frames, float delayPerUnit, unsigned loops);
  ~Animation() override;

  // Appends a frame shown for delayUnits units.
  void addFrame(DisplayFrame* frame, float delayUnits = 1);
  [[nodiscard]] const std::vector<Frame>& getFrames() const { return frames_; }
  void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
  [[nodiscard]] float getDelayPerUnit() const { return delayPerUnit_; }
  void setLoops(unsigned loops) { loops_ = loops; }
  [[nodiscard]] unsigned getLoops() const { return loops_; }
  // When set, the target shows the frame it had before once the animation ends.
  void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
  [[nodiscard]] bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  // The sum of the frames' delay units.
  [[nodiscard]] float getTotalDelayUnits() const;
  // One loop in seconds.
  [[nodiscard]] float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

 private:
  std::vector<Frame> frames_;
  float delayPerUnit_ = 0.1f;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

// Plays an Animation on the target: duration = one loop x loops.
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  bool init(Animation* animation);
  ~Animate() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  [[nodiscard]] Animation* getAnimation() const { return animation_; }

 private:
  Animation* animation_ = nullptr;
  DisplayFrame* original_ = nullptr;  // retained while running
  int shown_ = -1;
  unsigned loopShown_ = 0;
};

}  // namespace stage
