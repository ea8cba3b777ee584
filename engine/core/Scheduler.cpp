/*
 * Runs callbacks from two lists, updates_ sorted by priority and then timers_ in the order they
 * were added. During update() neither list grows or shrinks: dropping a timer only marks it dead,
 * and new ones wait in pending_. sweep() then erases the dead and files the pending, which is why
 * callbacks may schedule and unschedule freely, themselves included. Outside a tick the same calls
 * sweep straight away.
 */
#include "engine/core/Scheduler.hpp"

#include <algorithm>

namespace stage {

namespace {
// Tolerance for float frame times adding up to an interval (1/60 summed 6 times vs 0.1).
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
  // Callbacks may own nodes whose destructors unschedule: destroy them while the lists still exist.
  std::vector<std::unique_ptr<Timer>> all;
  for (auto* list : {&updates_, &timers_, &pending_}) {
    for (auto& t : *list) all.push_back(std::move(t));
    list->clear();
  }
  all.clear();
}

Scheduler& Scheduler::shared() {
  static Scheduler scheduler;
  return scheduler;
}

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key, bool update) const {
  for (const auto* list : {&updates_, &timers_, &pending_}) {
    for (const auto& t : *list) {
      // An update is matched by target alone and its key ignored. Skipping dead entries frees a
      // dropped key for reuse within the same tick.
      if (!t->dead && t->target == target && t->isUpdate == update && (update || t->key == key)) return t.get();
    }
  }
  return nullptr;
}

void Scheduler::add(std::unique_ptr<Timer> t) {
  if (ticking_) {
    pending_.push_back(std::move(t));
    return;
  }
  if (t->isUpdate) {
    // upper_bound lands after equal priorities, which keeps them in scheduling order: adding 0 to
    // 0, 0, 5 inserts at index 2.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), t->priority,
                                [](int p, const std::unique_ptr<Timer>& u) { return p < u->priority; });
    updates_.insert(pos, std::move(t));
  } else {
    timers_.push_back(std::move(t));
  }
}

void Scheduler::schedule(const void* target, std::string key, Callback cb, float interval, unsigned repeat,
                         float delay) {
  if (!cb) return;
  // The old timer is marked rather than overwritten because its callback may be the one running
  // now.
  if (Timer* old = find(target, key, false)) old->dead = true;
  auto t = std::make_unique<Timer>();
  t->target = target;
  t->key = std::move(key);
  t->cb = std::move(cb);
  t->interval = std::max(0.0f, interval);
  t->delay = std::max(0.0f, delay);
  t->inDelay = delay > 0;
  t->repeat = repeat;
  add(std::move(t));
  if (!ticking_) sweep();
}

// With repeat 0 the first firing raises fired to 1, which exceeds repeat and ends the timer. A
// delay of 0 or less fires on the next update, unless the target is paused.
void Scheduler::scheduleOnce(const void* target, std::string key, Callback cb, float delay) {
  // A one-shot timer is an interval timer of `delay` that fires once.
  schedule(target, std::move(key), std::move(cb), delay, 0, 0);
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback cb) {
  if (!cb) return;
  if (Timer* old = find(target, {}, true)) old->dead = true;
  auto t = std::make_unique<Timer>();
  t->target = target;
  t->cb = std::move(cb);
  t->isUpdate = true;
  t->priority = priority;
  add(std::move(t));
  if (!ticking_) sweep();
}

void Scheduler::unschedule(const void* target, const std::string& key) {
  if (Timer* t = find(target, key, false)) t->dead = true;
  if (!ticking_) sweep();
}

void Scheduler::unscheduleUpdate(const void* target) {
  if (Timer* t = find(target, {}, true)) t->dead = true;
  if (!ticking_) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  for (auto* list : {&updates_, &timers_, &pending_}) {
    for (auto& t : *list) {
      if (t->target == target) t->dead = true;
    }
  }
  // Without this, a new object later created at the same address would start out paused.
  paused_.erase(target);
  if (!ticking_) sweep();
}

void Scheduler::unscheduleAll() {
  for (auto* list : {&updates_, &timers_, &pending_}) {
    for (auto& t : *list) t->dead = true;
  }
  paused_.clear();
  if (!ticking_) sweep();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
  return find(target, key, false) != nullptr;
}

bool Scheduler::isUpdateScheduled(const void* target) const { return find(target, {}, true) != nullptr; }

std::size_t Scheduler::size() const {
  std::size_t n = 0;
  for (const auto* list : {&updates_, &timers_, &pending_}) {
    n += static_cast<std::size_t>(std::count_if(list->begin(), list->end(), [](const auto& t) { return !t->dead; }));
  }
  return n;
}

void Scheduler::pauseTarget(const void* target) { paused_.insert(target); }

void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

// Adds dt, then fires once for each threshold the elapsed time covers. With delay 0.5, interval
// 0.1 and dt 0.72, it fires for the delay, then twice for the interval, and keeps 0.02 for the
// next tick.
void Scheduler::tick(Timer& t, double dt) {
  t.elapsed += dt;
  for (;;) {
    double threshold = t.inDelay ? t.delay : t.interval;
    if (threshold <= 0) {  // per-frame timer: fires once per tick with the frame time
      double passed = t.elapsed;
      t.elapsed = 0;
      ++t.fired;
      // Repeat 2 allows three firings, as 3 is the first count above 2. Marking the timer before
      // the call means its last callback already finds the key unscheduled.
      if (t.repeat != kRepeatForever && t.fired > t.repeat) t.dead = true;
      // Timers are only erased by sweep(), so t (and its callback) outlive the call even when the
      // callback unschedules or reschedules this very timer.
      t.cb(static_cast<float>(passed));
      return;
    }
    if (t.elapsed + kEpsilon < threshold) return;
    // Subtracting instead of zeroing carries the remainder over. When the tolerance let the timer
    // fire slightly early, elapsed dips just below zero and the next interval makes up for it.
    t.elapsed -= threshold;
    t.inDelay = false;
    ++t.fired;
    if (t.repeat != kRepeatForever && t.fired > t.repeat) t.dead = true;
    t.cb(static_cast<float>(threshold));
    // The callback may have dropped this timer, in which case the intervals still owed in this
    // frame must not fire.
    if (t.dead) return;
    if (t.interval <= 0) {  // after its delay, a zero-interval timer runs once per frame
      t.elapsed = 0;
      return;
    }
  }
}

void Scheduler::update(float frameTime) {
  double dt = static_cast<double>(frameTime) * timeScale_;
  ticking_ = true;
  // Updates and timers vectors only grow through pending_ while ticking, so indexes stay valid.
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    Timer& t = *updates_[i];
    // Tested as each entry's turn comes, so a callback can drop or pause one that would run later
    // in the same frame.
    if (t.dead || paused_.count(t.target)) continue;
    t.cb(static_cast<float>(dt));
  }
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = *timers_[i];
    if (t.dead || paused_.count(t.target)) continue;
    tick(t, dt);
  }
  // Must be cleared before sweep(), whose add() calls would otherwise put the new timers back into
  // pending_.
  ticking_ = false;
  sweep();
}

void Scheduler::sweep() {
  auto dead = [](const std::unique_ptr<Timer>& t) { return t->dead; };
  std::erase_if(updates_, dead);
  std::erase_if(timers_, dead);
  std::vector<std::unique_ptr<Timer>> fresh;
  fresh.swap(pending_);
  for (auto& t : fresh) {
    // A timer both scheduled and dropped within one tick is discarded here without ever running.
    if (!t->dead) add(std::move(t));
  }
}

}  // namespace stage
