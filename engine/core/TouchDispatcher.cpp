/*
 * Keeps a sorted list of handlers and a map from finger id to the touch in progress with its
 * claimers. touchBegan() fills the claimers, and touchMoved() and finish() then call only those.
 * Any callback may add, remove or destroy handlers, or end touches, so each dispatch loops over a
 * copy and checks alive() before it uses a pointer. The touch itself is held by a shared_ptr,
 * which keeps it valid even if a callback drops it from the map.
 */
#include "engine/core/TouchDispatcher.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/Ref.hpp"

namespace stage {

namespace {

// Keeps a Ref-based handler alive during one call into it.
class HoldHandler {
 public:
  // The Ref is fetched once and stored, so the destructor never goes through the handler, which
  // may have been destroyed during the call if it is not a Ref.
  explicit HoldHandler(TouchHandler* h) : ref_(h->touchHandlerRef()) {
    if (ref_) ref_->retain();
  }
  ~HoldHandler() {
    if (ref_) ref_->release();
  }
  HoldHandler(const HoldHandler&) = delete;
  HoldHandler& operator=(const HoldHandler&) = delete;

 private:
  Ref* ref_;
};

}  // namespace

// Clears the handler from the entries and from the claimers of touches in progress, so a copied
// pointer to it fails the alive() check in a running dispatch.
TouchHandler::~TouchHandler() { TouchDispatcher::shared().removeHandler(this); }

bool TouchHandler::onTouchBegan(Touch*) { return false; }
void TouchHandler::onTouchMoved(Touch*) {}
void TouchHandler::onTouchEnded(Touch*) {}
void TouchHandler::onTouchCancelled(Touch*) {}

TouchDispatcher& TouchDispatcher::shared() {
  static TouchDispatcher dispatcher;
  return dispatcher;
}

TouchDispatcher::Entry* TouchDispatcher::find(const TouchHandler* handler) {
  for (Entry& e : entries_) {
    if (e.handler == handler) return &e;
  }
  return nullptr;
}

bool TouchDispatcher::alive(const TouchHandler* h) const {
  return std::any_of(entries_.begin(), entries_.end(), [h](const Entry& e) { return e.handler == h; });
}

void TouchDispatcher::sort() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    // The order number is unique to an entry, so equal priorities keep their order of
    // registration.
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
}

void TouchDispatcher::addTargetedHandler(TouchHandler* handler, int priority, bool swallowsTouches) {
  if (!handler) return;
  if (Entry* e = find(handler)) {
    // The order number stays as it was, so registering again does not move a handler behind its
    // equals.
    e->priority = priority;
    e->swallows = swallowsTouches;
  } else {
    entries_.push_back(Entry{handler, priority, swallowsTouches, nextOrder_++});
  }
  sort();
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
  std::erase_if(entries_, [handler](const Entry& e) { return e.handler == handler; });
  for (auto& [id, active] : active_) std::erase(active->claimers, handler);
}

void TouchDispatcher::removeAllHandlers() {
  entries_.clear();
  active_.clear();
}

void TouchDispatcher::reset() {
  removeAllHandlers();
  backHandlers_.clear();
  enabled_ = true;
}

bool TouchDispatcher::isRegistered(const TouchHandler* handler) const { return alive(handler); }

void TouchDispatcher::setPriority(TouchHandler* handler, int priority) {
  if (Entry* e = find(handler)) {
    e->priority = priority;
    sort();
  }
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
  // Only new touches are dropped while disabled; those already claimed still get their moves and
  // their end.
  if (!enabled_) return;
  if (active_.count(id)) {
    touchMoved(id, location);
    return;
  }
  auto active = std::make_shared<Active>(Active{Touch(id, location), {}});
  // Stored before any handler is called, so that a handler can already end or cancel this touch
  // from inside onTouchBegan.
  active_[id] = active;
  std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot) {
    if (!alive(e.handler)) continue;
    bool claimed;
    {
      HoldHandler hold(e.handler);
      claimed = e.handler->onTouchBegan(&active->touch);
    }
    // Checked again because the handler may have unregistered itself during the call; adding it
    // now would leave a pointer that nothing clears when it dies.
    if (claimed && alive(e.handler)) {
      active->claimers.push_back(e.handler);
      if (e.swallows) break;
    }
  }
  // Looked up afresh, as a callback may have ended this touch or even begun another with the same
  // id, which must stay. A touch nobody claimed is forgotten, so its later events are ignored.
  auto it = active_.find(id);
  if (it != active_.end() && it->second == active && active->claimers.empty()) active_.erase(it);
}

std::vector<TouchHandler*> TouchDispatcher::claimersOf(int id) const {
  auto it = active_.find(id);
  if (it == active_.end()) return {};
  return it->second->claimers;
}

void TouchDispatcher::touchMoved(int id, Vec2 location) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  std::shared_ptr<Active> active = it->second;
  active->touch.moveTo(location);
  std::vector<TouchHandler*> claimers = active->claimers;
  for (TouchHandler* h : claimers) {
    // Being registered is not enough: a handler removed and added again by an earlier callback is
    // alive but has lost its claim.
    if (!alive(h) || std::find(active->claimers.begin(), active->claimers.end(), h) == active->claimers.end()) continue;
    HoldHandler hold(h);
    h->onTouchMoved(&active->touch);
  }
}

void TouchDispatcher::touchEnded(int id, Vec2 location) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  it->second->touch.moveTo(location);
  finish(id, false);
}

void TouchDispatcher::touchCancelled(int id) { finish(id, true); }

void TouchDispatcher::cancelAllTouches() {
  // The ids are copied first because finish() erases from the map.
  std::vector<int> ids;
  for (const auto& [id, a] : active_) ids.push_back(id);
  for (int id : ids) finish(id, true);
}

void TouchDispatcher::finish(int id, bool cancelled) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  std::shared_ptr<Active> active = it->second;
  // Erased before the callbacks, so a nested end or cancel of this id does nothing and a handler
  // may start a new touch under it.
  active_.erase(it);
  std::vector<TouchHandler*> claimers = active->claimers;
  for (TouchHandler* h : claimers) {
    if (!alive(h) || std::find(active->claimers.begin(), active->claimers.end(), h) == active->claimers.end()) continue;
    HoldHandler hold(h);
    if (cancelled) {
      h->onTouchCancelled(&active->touch);
    } else {
      h->onTouchEnded(&active->touch);
    }
  }
}

int TouchDispatcher::addBackKeyHandler(std::function<void()> handler) {
  int id = nextBackId_++;
  backHandlers_.emplace_back(id, std::move(handler));
  return id;
}

void TouchDispatcher::removeBackKeyHandler(int id) {
  std::erase_if(backHandlers_, [id](const auto& p) { return p.first == id; });
}

bool TouchDispatcher::backKey() {
  if (backHandlers_.empty()) return false;
  // Copied because the handler may remove itself, which would destroy the stored function while it
  // runs.
  std::function<void()> h = backHandlers_.back().second;
  if (h) h();
  return true;
}

}  // namespace stage
