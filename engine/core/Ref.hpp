// Reference counting for engine objects and the per-frame release pool.
//
// Every node, action, texture and frame is a Ref. A new Ref starts with one reference owned by
// whoever called `new`. The create() convention of the engine: a static create() constructs the
// object, runs its initialiser and calls autorelease(), so the caller receives an object that lives
// until the end of the current frame unless something retains it (a parent retains its children,
// the action manager retains its actions, the director retains its scenes). The release pool is
// drained once per frame by the Director; tests may drain it by hand.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace stage {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  // Adds one reference.
  void retain();
  // Drops one reference; the object is deleted when the last one goes.
  void release();
  // Hands one reference to the release pool, which drops it at the next drain. Returns this.
  Ref* autorelease();
  // The number of references held (the pool's pending reference included).
  [[nodiscard]] unsigned referenceCount() const { return refs_; }

 protected:
  Ref() = default;

 private:
  unsigned refs_ = 1;
};

// The pool of references handed over by autorelease(). One process-wide pool; the Director drains
// it every frame after the main-thread queue. Objects autoreleased while the pool drains are kept
// for the next drain. Adding is safe from any thread (a loader may create an object on its worker
// and hand it over); draining happens on the main thread.
class ReleasePool {
 public:
  ReleasePool() = default;
  ReleasePool(const ReleasePool&) = delete;
  ReleasePool& operator=(const ReleasePool&) = delete;
  ~ReleasePool();

  // The process-wide pool.
  static ReleasePool& shared();

  // Takes over one reference of obj.
  void add(Ref* obj);
  // Drops every reference taken before the call; returns how many were dropped.
  std::size_t drain();
  // The number of references waiting.
  [[nodiscard]] std::size_t size() const;
  // True when obj has a reference waiting in the pool.
  [[nodiscard]] bool contains(const Ref* obj) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Ref*> objects_;
};

// Hands a freshly constructed object to the pool when init() succeeded, deletes it otherwise.
// The usual body of a static create(): `return stage::initAndAutorelease(new T, args...)`.
template <class T, class... Args>
T* initAndAutorelease(T* obj, Args&&... args) {
  if (obj && obj->init(std::forward<Args>(args)...)) {
    obj->autorelease();
    return obj;
  }
  delete obj;
  return nullptr;
}

// A retaining pointer: holds one reference for as long as it lives. For members that own a Ref.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT(google-explicit-constructor)
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~RefPtr() { if (p_) p_->release(); }
  RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

  // The object, or null.
  [[nodiscard]] T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }
  bool operator==(const T* o) const { return p_ == o; }

 private:
  T* p_ = nullptr;
};

}  // namespace stage
