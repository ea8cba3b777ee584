/*
 * Turns action progress into the picture a node shows. An Animation retains a list of frames with
 * their delays; an Animate retains the Animation and maps progress from 0 to 1 onto a loop and a
 * frame within it. Starting captures the target's current frame, updates change the picture, and
 * stopping can put the captured one back.
 */
#include "engine/core/Animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.hpp"
#include "engine/core/Node.hpp"

namespace stage {

Animation* Animation::create(const std::vector<DisplayFrame*>& frames, float delayPerUnit, unsigned loops) {
  return initAndAutorelease(new Animation, frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<DisplayFrame*>& frames, float delayPerUnit, unsigned loops) {
  delayPerUnit_ = delayPerUnit;
  loops_ = loops;
  for (DisplayFrame* f : frames) addFrame(f, 1);
  return true;
}

Animation::~Animation() {
  for (Frame& f : frames_) f.frame->release();
}

void Animation::addFrame(DisplayFrame* frame, float delayUnits) {
  if (!frame) {
    log("stage: an animation frame is missing (null) and was skipped");
    return;
  }
  frame->retain();
  frames_.push_back({frame, delayUnits});
}

float Animation::getTotalDelayUnits() const {
  float total = 0;
  for (const Frame& f : frames_) total += f.delayUnits;
  return total;
}

Animate* Animate::create(Animation* animation) { return initAndAutorelease(new Animate, animation); }

bool Animate::init(Animation* animation) {
  if (!animation || animation->getFrames().empty()) {
    log("stage: an animate action needs an animation with at least one frame");
    return false;
  }
  animation_ = animation;
  animation_->retain();
  // The duration is fixed here, so a later change to the animation's delay or loops does not alter
  // it. Zero loops count as one.
  return initWithDuration(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops())));
}

Animate::~Animate() {
  if (original_) original_->release();
  if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (original_) original_->release();
  original_ = target->getDisplayFrame();
  if (original_) original_->retain();
  // No index equals -1, so the first update sets a frame.
  shown_ = -1;
  loopShown_ = 0;
}

void Animate::stop() {
  // Restoring must come before the release below, which may drop the last reference to the frame.
  if (animation_->getRestoreOriginalFrame() && target_ && original_) target_->setDisplayFrame(original_);
  if (original_) original_->release();
  original_ = nullptr;
  ActionInterval::stop();
}

void Animate::update(float t) {
  if (!target_) return;
  const auto& frames = animation_->getFrames();
  unsigned loops = std::max(1u, animation_->getLoops());
  float total = animation_->getTotalDelayUnits();
  float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(loops);
  auto loop = static_cast<unsigned>(pos);
  float within = pos - static_cast<float>(loop);
  if (loop >= loops) {  // the end: the last frame of the last loop
    loop = loops - 1;
    within = 1;
  }
  // The frame whose start time is the last one not after `within`.
  float units = within * total;
  // With three one-unit frames and 2 loops, t = 0.75 gives pos 1.5, loop 1 and units 1.5, so index
  // 1. The tolerance absorbs rounding at frame boundaries.
  int index = 0;
  float start = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (start <= units + 1e-6f) index = static_cast<int>(i);
    start += frames[i].delayUnits;
  }
  if (index != shown_ || loop != loopShown_) {
    shown_ = index;
    loopShown_ = loop;
    target_->setDisplayFrame(frames[static_cast<std::size_t>(index)].frame);
  }
}

}  // namespace stage
