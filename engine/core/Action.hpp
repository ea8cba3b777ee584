// The base classes of actions: something that changes a node over time.
//
// An action runs on one target node. The action manager calls startWithTarget() when the action is
// run, step(dt) once per frame, and stop() when it is done (isDone()). A timed action
// (ActionInterval) of duration d keeps the time it has run, and its step calls update(t) with
// t = elapsed / d clamped to 0..1, so it ends exactly on the frame at which d has elapsed; the
// container actions (sequence, repeat) hand the time a finished step did not use to the next, so
// long chains never drift. An instant action does its work on its first step.
//
// Actions are Refs: create() returns them autoreleased; runAction() retains them until they end or
// are stopped. An action object runs on one target at a time. Main thread only.
#pragma once

#include "engine/core/Ref.hpp"

namespace stage {

class Node;

class Action : public Ref {
 public:
  // The tag of an action that has none.
  static constexpr int kInvalidTag = -1;

  // Begins on a target (captures start values). Overrides call the base first.
  virtual void startWithTarget(Node* target);
  // Ends the action (called once when it is done). Overrides call the base last.
  virtual void stop();
  // True when the action has nothing left to do.
  [[nodiscard]] virtual bool isDone() const;
  // Advances by dt seconds.
  virtual void step(float dt);
  // Applies progress t (0 at the start, 1 at the end; easings may overshoot).
  virtual void update(float t);

  // The node the action runs on (null before start and after stop).
  [[nodiscard]] Node* getTarget() const { return target_; }
  // The node the action was started on (kept after stop).
  [[nodiscard]] Node* getOriginalTarget() const { return originalTarget_; }
  void setTag(int tag) { tag_ = tag; }
  [[nodiscard]] int getTag() const { return tag_; }

 protected:
  Action() = default;

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;

 private:
  int tag_ = kInvalidTag;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
 public:
  [[nodiscard]] float getDuration() const { return duration_; }
  void setDuration(float duration) { duration_ = duration; }

 protected:
  FiniteTimeAction() = default;
  float duration_ = 0;
};

// A timed action: update(t) is called with the fraction of the duration elapsed.
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  [[nodiscard]] bool isDone() const override;
  void step(float dt) override;
  // Seconds run so far (may exceed the duration by the unused part of the last frame).
  [[nodiscard]] double getElapsed() const { return elapsed_; }

 protected:
  ActionInterval() = default;
  // Sets the duration; init of subclasses calls this.
  bool initWithDuration(float duration);

 private:
  double elapsed_ = 0;
  bool started_ = false;
};

// An action with no duration: its whole work happens in update(1) on the first step.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  [[nodiscard]] bool isDone() const override { return done_; }
  void step(float dt) override;

 protected:
  ActionInstant() = default;

 private:
  bool done_ = false;
};

}  // namespace stage
