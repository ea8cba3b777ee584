// Timed callbacks: per-frame updates, interval timers with a repeat count and a delay, and
// one-shot timers, grouped by target so that a target's timers can be paused, resumed and dropped
// together. Nodes schedule through their own schedule*() operations; other code may use any
// address as the target.
//
// Timing rules: a timer of interval t fires at the first frame at which the time accumulated since
// it was scheduled (or since its last firing) reaches t, and keeps the remainder, so a 0.1 s timer
// at 60 frames a second fires on frames 6, 12, 18, ... without drift; should one frame span several
// intervals the timer fires once per interval in that frame. A delay replaces the first interval.
// A timer scheduled during a tick first counts time, and so first fires, on the next tick.
// Unscheduling, from anywhere including the timer's own callback, takes effect at once.
//
// One process-wide instance (shared()), driven by the Director once per frame. Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace stage {

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;
  // Repeat count meaning "until unscheduled".
  static constexpr unsigned kRepeatForever = UINT_MAX;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // The process-wide scheduler.
  static Scheduler& shared();

  // Schedules cb under (target, key) every `interval` seconds (0: every frame), first after
  // `delay` seconds when delay > 0, firing 1 + repeat times in all (kRepeatForever: forever).
  // Scheduling a key that is already scheduled replaces its callback and timing and starts afresh.
  void schedule(const void* target, std::string key, Callback cb, float interval,
                unsigned repeat = kRepeatForever, float delay = 0);
  // Fires cb once, `delay` seconds from now.
  void scheduleOnce(const void* target, std::string key, Callback cb, float delay);
  // Calls cb every frame with the frame time; lower priorities run first, equal ones in order of
  // scheduling. Per-frame updates run before all interval timers. One per target.
  void scheduleUpdate(const void* target, int priority, Callback cb);

  // Drops the timer (target, key); unknown keys are ignored.
  void unschedule(const void* target, const std::string& key);
  // Drops the target's per-frame update.
  void unscheduleUpdate(const void* target);
  // Drops every timer and the update of the target, and forgets its paused state.
  void unscheduleAllForTarget(const void* target);
  // Drops everything.
  void unscheduleAll();

  // True when (target, key) is scheduled.
  [[nodiscard]] bool isScheduled(const void* target, const std::string& key) const;
  // True when the target has a per-frame update.
  [[nodiscard]] bool isUpdateScheduled(const void* target) const;
  // The number of live timers and updates.
  [[nodiscard]] std::size_t size() const;

  // Stops the clock of every timer of the target (also those scheduled later) until resumed.
  void pauseTarget(const void* target);
  // Restarts the clocks of the target's timers.
  void resumeTarget(const void* target);
  [[nodiscard]] bool isTargetPaused(const void* target) const;

  // Multiplies every frame time by the factor (1 by default).
  void setTimeScale(float scale) { timeScale_ = scale; }
  [[nodiscard]] float timeScale() const { return timeScale_; }

  // Advances every timer by dt seconds and fires those that are due.
  void update(float dt);

 private:
  struct Timer {
    const void* target = nullptr;
    std::string key;
    Callback cb;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    bool inDelay = false;
    bool dead = false;
    bool isUpdate = false;
    int priority = 0;
  };
  Timer* find(const void* target, const std::string& key, bool update) const;
  void add(std::unique_ptr<Timer> t);
  void tick(Timer& t, double dt);
  void sweep();

  std::vector<std::unique_ptr<Timer>> updates_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<Timer>> pending_;
  std::unordered_set<const void*> paused_;
  float timeScale_ = 1;
  bool ticking_ = false;
};

}  // namespace stage
