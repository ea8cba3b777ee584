// A queue of tasks for the main thread. Any thread may post; the main thread drains it once per
// frame (the Director does so after the actions step). Tasks run in the order they were posted; a
// task posted while the queue drains runs at the next drain, so a drain always ends. One
// process-wide instance (shared()) lives for the whole process; separate instances serve tests.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace stage {

class MainQueue {
 public:
  using Task = std::function<void()>;

  MainQueue() = default;
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // The process-wide queue.
  static MainQueue& shared();

  // Adds a task; safe from any thread. An empty task is ignored.
  void post(Task task);
  // Runs, on the calling thread, every task posted before the call; returns how many ran. A task
  // that throws is logged and the others still run.
  std::size_t drain();
  // The number of tasks waiting.
  [[nodiscard]] std::size_t pending() const;
  // Drops every waiting task without running it.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<Task> tasks_;
};

}  // namespace stage
