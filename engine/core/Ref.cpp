/*
 * Counts references and deletes an object when its last one goes. Autorelease leaves the count
 * alone and queues one reference in a shared, mutex-guarded pool. Draining releases once per
 * queued entry, so an object queued twice loses two references.
 */
#include "engine/core/Ref.hpp"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.hpp"
#include "engine/core/ActionManager.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/core/TouchDispatcher.hpp"

namespace stage {

Ref::~Ref() = default;

void Ref::retain() {
  assert(refs_ > 0 && "retain() on a destroyed object");
  ++refs_;
}

void Ref::release() {
  // With asserts compiled out, decrementing zero would wrap the unsigned count, hence the early
  // return.
  if (refs_ == 0) {
    log("stage: release() on an object with no references left (released twice?)");
    assert(false && "release() called more often than retain()");
    return;
  }
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  ReleasePool::shared().add(this);
  return this;
}

ReleasePool::~ReleasePool() { drain(); }

ReleasePool& ReleasePool::shared() {
  // What the pooled objects call into when they die is created first, so it outlives the pool.
  Scheduler::shared();
  ActionManager::shared();
  TouchDispatcher::shared();
  static ReleasePool pool;
  return pool;
}

void ReleasePool::add(Ref* obj) {
  if (!obj) return;
  std::lock_guard lock(mutex_);
  objects_.push_back(obj);
}

std::size_t ReleasePool::drain() {
  std::vector<Ref*> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out lets release() run unlocked; a destructor that autoreleases would
    // otherwise lock the same mutex again.
    batch.swap(objects_);
  }
  for (Ref* obj : batch) obj->release();
  return batch.size();
}

std::size_t ReleasePool::size() const {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

bool ReleasePool::contains(const Ref* obj) const {
  std::lock_guard lock(mutex_);
  return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace stage
