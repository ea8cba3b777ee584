#include "engine/base/MainQueue.hpp"

#include <exception>
#include <utility>

#include "engine/base/Log.hpp"

namespace stage {

MainQueue& MainQueue::shared() {
  static MainQueue* queue = new MainQueue();  // never destroyed: workers may post during teardown
  return *queue;
}

void MainQueue::post(Task task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
}

std::size_t MainQueue::drain() {
  std::deque<Task> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(tasks_);
  }
  for (auto& task : batch) {
    try {
      task();
    } catch (const std::exception& e) {
      log("main queue: a task failed: %s", e.what());
    } catch (...) {
      log("main queue: a task failed with an unknown error");
    }
  }
  return batch.size();
}

std::size_t MainQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.size();
}

void MainQueue::clear() {
  std::deque<Task> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(tasks_);
  }
  // dropped tasks are destroyed here, outside the lock (their captures may post again)
}

}  // namespace stage
