// The timed and instant actions the game runs on nodes, and the containers that combine them.
// Each class has a static create() returning an autoreleased action (null on bad arguments).
//
//   moves:       MoveTo, MoveBy, JumpTo, JumpBy, BezierTo, BezierBy, Place
//   transforms:  ScaleTo, ScaleBy (per axis), RotateTo, RotateBy, OrbitCamera (turn about the
//                vertical axis drawn as a 2D projection: the width shrinks by the cosine)
//   looks:       FadeTo, FadeIn, FadeOut, TintTo, Show, Hide, ToggleVisibility
//   control:     DelayTime, CallFunc, CallFuncN, RemoveSelf
//   containers:  Sequence, Spawn, Repeat, RepeatForever
//
// Frame animation (Animate) is in Animation.hpp, easings in Ease.hpp.
//
// The same operations recur in every class below and are not repeated on each: create(...) builds
// the action from the arguments its class comment names (durations in seconds, angles in degrees
// clockwise, positions in the target's parent space); init(...) is the initialiser create() runs;
// startWithTarget() captures the target's start values; update(t) applies progress t; stop() ends
// the action (containers also end their running part).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Action.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Geometry.hpp"
#include "engine/core/Ref.hpp"

namespace stage {

// ---- Moves ----

// Moves the target to a position.
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, Vec2 position);
  bool init(float duration, Vec2 position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 start_, end_;
};

// Moves the target by an offset from where it is at the start.
class MoveBy : public MoveTo {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  bool init(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;

 private:
  Vec2 delta_;
};

// Jumps the target by an offset: `jumps` parabolic hops of the given height.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
  bool init(float duration, Vec2 delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 start_, delta_;
  float height_ = 0;
  int jumps_ = 1;
};

// Jumps the target to a position.
class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float duration, Vec2 position, float height, int jumps);
  bool init(float duration, Vec2 position, float height, int jumps);
  void startWithTarget(Node* target) override;

 private:
  Vec2 end_;
};

// The control points and end point of a cubic Bezier path (the start is the target's position).
struct BezierConfig {
  Vec2 controlPoint1;
  Vec2 controlPoint2;
  Vec2 endPosition;
};

// Moves along a cubic Bezier curve whose points are offsets from the start position.
class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  bool init(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  BezierConfig config_;  // relative to start_
  Vec2 start_;
};

// Moves along a cubic Bezier curve given in the parent's coordinates.
class BezierTo : public BezierBy {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  bool init(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;

 private:
  BezierConfig absolute_;
};

// Puts the target at a position at once.
class Place : public ActionInstant {
 public:
  static Place* create(Vec2 position);
  bool init(Vec2 position);
  void update(float t) override;

 private:
  Vec2 position_;
};

// ---- Transforms ----

// Scales the target to the given x and y scale.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the target's scale by the factors.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
  static ScaleBy* create(float duration, float factorX, float factorY);
  bool init(float duration, float factorX, float factorY);
  void startWithTarget(Node* target) override;

 private:
  float factorX_ = 1, factorY_ = 1;
};

// Rotates the target to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float angle);
  bool init(float duration, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float end_ = 0, start_ = 0, diff_ = 0;
};

// Rotates the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float delta);
  bool init(float duration, float delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float delta_ = 0, start_ = 0;
};

// Turns the target about the vertical axis through its anchor point, as seen by a camera in front:
// drawn as a 2D projection whose width factor is cos(angle). The angle runs from angleZ to
// angleZ + deltaAngleZ (degrees). The radius and the x angle only place the camera of a 3D view and
// do not change the projection; they are kept for callers that pass them.
class OrbitCamera : public ActionInterval {
 public:
  static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                             float angleX, float deltaAngleX);
  bool init(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
            float deltaAngleX);
  void update(float t) override;

 private:
  float angleZ_ = 0, deltaAngleZ_ = 0;
};

// ---- Looks ----

// Changes the target's opacity to a value.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, std::uint8_t opacity);
  bool init(float duration, std::uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  std::uint8_t start_ = 255, end_ = 255;
};

// Fades the target in to full opacity.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
};

// Fades the target out to zero opacity.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
};

// Changes the target's colour to a value.
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  bool init(float duration, Color3B color);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B start_, end_;
};

// Makes the target visible.
class Show : public ActionInstant {
 public:
  static Show* create();
  bool init() { return true; }
  void update(float t) override;
};

// Makes the target invisible.
class Hide : public ActionInstant {
 public:
  static Hide* create();
  bool init() { return true; }
  void update(float t) override;
};

// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  bool init() { return true; }
  void update(float t) override;
};

// ---- Control ----

// Waits.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  bool init(float duration) { return initWithDuration(duration); }
  void update(float) override {}
};

// Calls a function.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  bool init(std::function<void()> fn);
  void update(float t) override;

 private:
  std::function<void()> fn_;
};

// Calls a function with the target.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  bool init(std::function<void(Node*)> fn);
  void update(float t) override;

 private:
  std::function<void(Node*)> fn_;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup);
  void update(float t) override;

 private:
  bool cleanup_ = true;
};

// ---- Containers ----

// Runs actions one after another; its duration is the sum of theirs. Time a step does not use in
// its last frame goes to the next step.
class Sequence : public ActionInterval {
 public:
  // A sequence of the actions (nulls are skipped; an empty list gives null).
  static Sequence* create(std::vector<FiniteTimeAction*> actions);
  template <class... A>
  static Sequence* create(FiniteTimeAction* first, A*... rest) {
    return create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  bool init(std::vector<FiniteTimeAction*> actions);
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  void startChild(std::size_t i);
  std::vector<FiniteTimeAction*> actions_;
  std::vector<double> ends_;  // cumulative end times
  std::size_t current_ = 0;
  bool currentStarted_ = false;
};

// Runs actions together; its duration is the longest of theirs.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::vector<FiniteTimeAction*> actions);
  template <class... A>
  static Spawn* create(FiniteTimeAction* first, A*... rest) {
    return create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  bool init(std::vector<FiniteTimeAction*> actions);
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<FiniteTimeAction*> actions_;
  std::vector<bool> finished_;
};

// Runs an action a number of times in a row.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool init(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  FiniteTimeAction* inner_ = nullptr;
  unsigned times_ = 1;
  unsigned completed_ = 0;
};

// Runs an action again and again until stopped; each round starts with the time the previous one
// left over. It has no duration, so it cannot be a step of a sequence.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  bool init(ActionInterval* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  [[nodiscard]] bool isDone() const override { return false; }
  // The action repeated.
  [[nodiscard]] ActionInterval* getInnerAction() const { return inner_; }

 private:
  ActionInterval* inner_ = nullptr;
};

// ---- Factory ----

// Short forms for building action chains:
//   node->runAction(act::seq(act::wait(0.5f), MoveTo::create(0.3f, p), act::call([&] { done(); })));
namespace act {
template <class... A>
Sequence* seq(FiniteTimeAction* first, A*... rest) {
  return Sequence::create(std::vector<FiniteTimeAction*>{first, rest...});
}
template <class... A>
Spawn* spawn(FiniteTimeAction* first, A*... rest) {
  return Spawn::create(std::vector<FiniteTimeAction*>{first, rest...});
}
inline DelayTime* wait(float seconds) { return DelayTime::create(seconds); }
inline CallFunc* call(std::function<void()> fn) { return CallFunc::create(std::move(fn)); }
inline Repeat* repeat(FiniteTimeAction* action, unsigned times) { return Repeat::create(action, times); }
inline RepeatForever* forever(ActionInterval* action) { return RepeatForever::create(action); }
}  // namespace act

}  // namespace stage
