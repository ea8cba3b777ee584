/*
 * Implements the concrete actions: moves, transforms, looks, callbacks and the containers that
 * drive other actions. Starting a timed change captures the node's present values, and update(t)
 * computes the state from those and t instead of adding to the last frame, so rounding does not
 * build up. The relative variants that derive from an absolute one work out their end value at
 * start. Containers retain their children in init() and release them in the destructor; they start
 * a child before updating it and stop it when its share is done.
 */
#include "engine/core/Actions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.hpp"
#include "engine/core/Node.hpp"

namespace stage {

namespace {

constexpr double kEpsilon = 1e-6;

// Works in float so that falling values work, then rounds and clamps: 100 to 0 at t = 0.25 gives
// 75, and an overshoot to 306 becomes 255 instead of wrapping round.
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float t) {
  float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The cubic Bezier polynomial for one coordinate. At t = 0.5 the four points weigh 1/8, 3/8, 3/8
// and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
  float u = 1 - t;
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

template <class T, class... Args>
T* make(Args&&... args) {
  return initAndAutorelease(new T, std::forward<Args>(args)...);
}

}  // namespace

// ---- Moves ----

MoveTo* MoveTo::create(float duration, Vec2 position) { return make<MoveTo>(duration, position); }

bool MoveTo::init(float duration, Vec2 position) {
  end_ = position;
  return initWithDuration(duration);
}

// The position is read at start, not at creation, so a move inside a sequence begins where the
// step before it left the node.
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (target_) target_->setPosition(lerp(start_, end_, t));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, Vec2 delta) {
  delta_ = delta;
  return initWithDuration(duration);
}

// The base call must come first, as it sets start_. From (10, 0) a delta of (5, 0) ends at (15,
// 0); each repeated round recomputes the end and so moves on.
void MoveBy::startWithTarget(Node* target) {
  MoveTo::startWithTarget(target);
  end_ = start_ + delta_;
}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
  return make<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, Vec2 delta, float height, int jumps) {
  if (jumps < 1) {
    log("stage: a jump needs at least one hop (got %d)", jumps);
    return false;
  }
  delta_ = delta;
  height_ = height;
  jumps_ = jumps;
  return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

// frac is the progress within the current hop, and 4 * frac * (1 - frac) is a parabola that is 0
// at both ends and 1 in the middle. With 2 jumps, t = 0.25 gives frac = 0.5: the top of the first
// hop, plus a quarter of the delta.
void JumpBy::update(float t) {
  if (!target_) return;
  float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
  // Keeps an overshooting t from beginning another hop.
  if (t >= 1.0f) frac = 0;
  float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
  target_->setPosition(start_ + Vec2{delta_.x * t, y});
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
  return make<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, Vec2 position, float height, int jumps) {
  end_ = position;
  // The empty delta only fills the place until startWithTarget() knows where the node stands.
  return JumpBy::init(duration, {}, height, jumps);
}

// Turns the absolute end into the delta that JumpBy::update() uses: from (10, 0) to (50, 20) is
// (40, 20).
void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = end_ - start_;
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) { return make<BezierBy>(duration, config); }

bool BezierBy::init(float duration, const BezierConfig& config) {
  config_ = config;
  return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

// The curve is relative to the start, so its first point is 0 and the result is added to start_.
void BezierBy::update(float t) {
  if (!target_) return;
  float x = bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
  float y = bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
  target_->setPosition(start_ + Vec2{x, y});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) { return make<BezierTo>(duration, config); }

// The absolute points are kept apart because each start overwrites config_ with relative ones; a
// repeated run then converts the untouched originals again.
bool BezierTo::init(float duration, const BezierConfig& config) {
  absolute_ = config;
  return BezierBy::init(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  config_ = {absolute_.controlPoint1 - start_, absolute_.controlPoint2 - start_, absolute_.endPosition - start_};
}

Place* Place::create(Vec2 position) { return make<Place>(position); }

bool Place::init(Vec2 position) {
  position_ = position;
  return true;
}

void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

// ---- Transforms ----

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) { return make<ScaleTo>(duration, scaleX, scaleY); }

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
  endX_ = scaleX;
  endY_ = scaleY;
  return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return make<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
  factorX_ = factorX;
  factorY_ = factorY;
  // The end scale of 1 is replaced at start, once the node's own scale is known.
  return ScaleTo::init(duration, 1, 1);
}

// The factors apply to the scale at start: 2 with a factor of 1.5 ends at 3, and a second round
// ends at 4.5.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

RotateTo* RotateTo::create(float duration, float angle) { return make<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle) {
  end_ = angle;
  return initWithDuration(duration);
}

// Both angles are reduced to less than a full turn, then a difference of more than half a turn is
// changed by 360. From 350 to 10 the raw difference is -340, which becomes 20, so the node turns
// on to 370 instead of back through 180.
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = std::fmod(target->getRotation(), 360.0f);
  diff_ = std::fmod(end_, 360.0f) - start_;
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float delta) { return make<RotateBy>(duration, delta); }

bool RotateBy::init(float duration, float delta) {
  delta_ = delta;
  return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

// The delta is not reduced, so 720 makes two full turns.
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
  return make<OrbitCamera>(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
}

bool OrbitCamera::init(float duration, float, float, float angleZ, float deltaAngleZ, float, float) {
  angleZ_ = angleZ;
  deltaAngleZ_ = deltaAngleZ;
  return initWithDuration(duration);
}

// The cosine of the angle in degrees becomes the horizontal scale: 0 gives full width, 90 gives
// none and 180 gives -1, the mirrored image.
void OrbitCamera::update(float t) {
  if (!target_) return;
  float deg = angleZ_ + deltaAngleZ_ * t;
  target_->setOrbitScaleX(std::cos(deg * std::numbers::pi_v<float> / 180.0f));
}

// ---- Looks ----

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
  end_ = opacity;
  return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerp8(start_, end_, t));
}

// Fades from the opacity at start, not from 0, so a node that is already opaque shows no change.
FadeIn* FadeIn::create(float duration) { return static_cast<FadeIn*>(make<FadeIn>(duration, std::uint8_t{255})); }

FadeOut* FadeOut::create(float duration) { return static_cast<FadeOut*>(make<FadeOut>(duration, std::uint8_t{0})); }

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return make<TintTo>(duration, Color3B{r, g, b});
}

bool TintTo::init(float duration, Color3B color) {
  end_ = color;
  return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (target_) target_->setColor({lerp8(start_.r, end_.r, t), lerp8(start_.g, end_.g, t), lerp8(start_.b, end_.b, t)});
}

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
// Depends on the state at the time of the call, so repeated rounds alternate.
void ToggleVisibility::update(float) {
  if (target_) target_->setVisible(!target_->isVisible());
}

// ---- Control ----

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }

CallFunc* CallFunc::create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }

bool CallFunc::init(std::function<void()> fn) {
  fn_ = std::move(fn);
  return true;
}

// An empty function is accepted and does nothing.
void CallFunc::update(float) {
  if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return make<CallFuncN>(std::move(fn)); }

bool CallFuncN::init(std::function<void(Node*)> fn) {
  fn_ = std::move(fn);
  return true;
}

void CallFuncN::update(float) {
  // target_ is read at the time of the call, so the function gets the node the action was last
  // started on.
  if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return make<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
  cleanup_ = cleanup;
  return true;
}

void RemoveSelf::update(float) {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

// ---- Sequence ----

Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) { return make<Sequence>(std::move(actions)); }

// ends_ holds the running sum of the durations: 1, 0 and 2 seconds give ends of 1, 1 and 3. Null
// entries are dropped first, and nothing is retained before the check for an empty list, so a
// refused init() leaves nothing to release. It must run once per object, because ends_ is only
// appended to.
bool Sequence::init(std::vector<FiniteTimeAction*> actions) {
  std::erase(actions, nullptr);
  if (actions.empty()) {
    log("stage: a sequence needs at least one action");
    return false;
  }
  double total = 0;
  for (FiniteTimeAction* a : actions) {
    a->retain();
    total += a->getDuration();
    ends_.push_back(total);
  }
  actions_ = std::move(actions);
  return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

// A child starts only when its turn comes, so it captures the values its predecessor left.
void Sequence::startChild(std::size_t i) {
  actions_[i]->startWithTarget(target_);
  currentStarted_ = true;
}

// Finishes each child whose end has passed, then gives the current one its local progress. With
// ends of 1 and 3, t = 0.5 is 1.5 seconds: the first child gets update(1) and stop(), the second
// starts and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
  Node* target = target_;
  // A sequence without duration has no time scale: below t = 1 the time of -1 holds every child
  // back, and at t = 1 all of them run in this one call.
  double time = duration_ > 0 ? static_cast<double>(t) * duration_ : (t >= 1 ? 0.0 : -1.0);
  // A child may run a callback that stops this sequence or starts it on another node; target_ then
  // differs and the loop ends.
  while (current_ < actions_.size() && target_ == target) {
    if (!currentStarted_) {
      if (time + kEpsilon < (current_ == 0 ? 0.0 : ends_[current_ - 1])) return;
      startChild(current_);
    }
    FiniteTimeAction* child = actions_[current_];
    double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
    double end = ends_[current_];
    bool last = current_ + 1 == actions_.size();
    // The last child finishes with the sequence itself, at t = 1, and not by comparing times,
    // because duration_ is the float rounding of the double sum.
    if ((!last && time + kEpsilon >= end) || (last && t >= 1.0f)) {
      child->update(1.0f);
      child->stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    // A last child of zero length can be current before t = 1; it gets 0 instead of a division by
    // zero.
    double local = end > start ? (time - start) / (end - start) : 0.0;
    child->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
    return;
  }
}

// Only a child that has begun is stopped. The base call comes last because it clears target_.
void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

// ---- Spawn ----

Spawn* Spawn::create(std::vector<FiniteTimeAction*> actions) { return make<Spawn>(std::move(actions)); }

// The spawn lasts as long as its longest child. Retaining begins only after the checks, so a
// refused list needs no release.
bool Spawn::init(std::vector<FiniteTimeAction*> actions) {
  std::erase(actions, nullptr);
  if (actions.empty()) {
    log("stage: a spawn needs at least one action");
    return false;
  }
  float longest = 0;
  for (FiniteTimeAction* a : actions) {
    a->retain();
    longest = std::max(longest, a->getDuration());
  }
  actions_ = std::move(actions);
  return initWithDuration(longest);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Reset at each start, so a spawn inside a repeat runs all its children again.
  finished_.assign(actions_.size(), false);
  for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

// Measures each child against its own duration: with children of 1 and 4 seconds, t = 0.5 is 2
// seconds, so the first is finished and stopped and the second gets 0.5.
void Spawn::update(float t) {
  double time = static_cast<double>(t) * duration_;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    double d = actions_[i]->getDuration();
    // t = 1 finishes every child whatever the rounding. A child without duration is done at the
    // first update from t = 0 on, so the division by d is not reached for it.
    bool done = t >= 1.0f || time + kEpsilon >= d;
    actions_[i]->update(done ? 1.0f : static_cast<float>(std::clamp(time / d, 0.0, 1.0)));
    if (done) {
      finished_[i] = true;
      actions_[i]->stop();
    }
  }
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // finished_ is empty until the first start, hence the size check; children that ended by
    // themselves are not stopped twice.
    if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
  }
  finished_.assign(actions_.size(), true);
  ActionInterval::stop();
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return make<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  if (!action || times == 0) {
    log("stage: a repeat needs an action and a count of at least 1");
    return false;
  }
  inner_ = action;
  inner_->retain();
  times_ = times;
  return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  inner_->startWithTarget(target);
}

// Counts progress in rounds: with 3 rounds, t = 0.5 gives 1.5, so one round is completed and the
// next gets 0.5. A large jump in t completes several rounds here, each with its own update(1),
// stop() and restart. If the inner action has no duration, the first step arrives with t = 1 and
// runs all rounds.
void Repeat::update(float t) {
  Node* target = target_;
  double total = t >= 1.0f ? times_ : static_cast<double>(t) * times_;
  while (completed_ < times_ && total + kEpsilon >= completed_ + 1.0 && target_ == target) {
    inner_->update(1.0f);
    inner_->stop();
    ++completed_;
    // No restart after the final round, so the inner action stays stopped; stop() relies on this.
    if (completed_ < times_) inner_->startWithTarget(target);
  }
  // Checked again because a callback in the loop may have stopped this action.
  if (completed_ < times_ && target_ == target) {
    inner_->update(static_cast<float>(std::clamp(total - completed_, 0.0, 1.0)));
  }
}

void Repeat::stop() {
  // The inner action is running only while rounds remain; setting completed_ to times_ then makes
  // a second stop() leave it alone.
  if (completed_ < times_) inner_->stop();
  completed_ = times_;
  ActionInterval::stop();
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) { return make<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
  if (!action) {
    log("stage: repeat-forever needs an action");
    return false;
  }
  inner_ = action;
  inner_->retain();
  return true;
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // The inner action keeps the time; this one only restarts it round by round.
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  Node* target = target_;
  inner_->step(dt);
  // A long frame may finish several rounds; each round gets what the previous one left.
  for (int rounds = 0; rounds < 1000 && inner_->isDone() && target_ == target; ++rounds) {
    // Read before the restart, which sets the elapsed time back to 0. With rounds of 0.5 seconds,
    // a first step of 1.2 leaves 0.7, and the second round leaves 0.2 for the third.
    double leftover = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target);
    if (inner_->getDuration() <= 0) break;  // a zero-length round runs once per frame
    // isDone() accepts an elapsed time slightly below the duration, so the leftover can be a tiny
    // negative number; it must not turn the clock back.
    inner_->step(static_cast<float>(std::max(0.0, leftover)));
  }
}

}  // namespace stage
