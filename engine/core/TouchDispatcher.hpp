// Routes touches to targeted handlers and the back key to its handlers.
//
// A new touch is offered to the registered handlers in order of priority (lower numbers first;
// menus use -128, modal barriers -129), equal priorities in order of registration. Each handler
// that claims the touch receives its moves and its end; a claiming handler that swallows touches
// keeps the touch from every handler after it. Handlers may register and unregister at any time,
// also from inside a call: a handler removed during a dispatch receives nothing more, a handler
// added during one takes part from the next touch on.
//
// The back key goes to the most recently registered back-key handler only.
//
// One process-wide instance (shared()), fed by the Director at the start of each frame. Handlers are
// not owned. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Touch.hpp"

namespace stage {

class TouchDispatcher {
 public:
  TouchDispatcher() = default;
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // The process-wide dispatcher.
  static TouchDispatcher& shared();

  // Registers a targeted handler; registering one again updates its priority and swallowing.
  void addTargetedHandler(TouchHandler* handler, int priority, bool swallowsTouches);
  // Unregisters a handler; touches it claimed are forgotten (it receives no cancel).
  void removeHandler(TouchHandler* handler);
  // Unregisters every handler.
  void removeAllHandlers();
  // Unregisters every touch and back-key handler and forgets the touches in progress.
  void reset();
  // True when the handler is registered.
  [[nodiscard]] bool isRegistered(const TouchHandler* handler) const;
  // Changes the priority of a registered handler (it keeps its place among equal priorities).
  void setPriority(TouchHandler* handler, int priority);

  // Host input, in world space. A down of an id already down is treated as a move.
  void touchBegan(int id, Vec2 location);
  void touchMoved(int id, Vec2 location);
  void touchEnded(int id, Vec2 location);
  // Cancels the touch: its claimers receive onTouchCancelled.
  void touchCancelled(int id);
  // Cancels every touch in progress.
  void cancelAllTouches();
  // The handlers that claimed a touch in progress, in dispatch order (empty when it is not down).
  [[nodiscard]] std::vector<TouchHandler*> claimersOf(int id) const;

  // Back key: a handler is any callable; returns an id for removeBackKeyHandler.
  int addBackKeyHandler(std::function<void()> handler);
  void removeBackKeyHandler(int id);
  // Delivers the back key; false when nobody handles it.
  bool backKey();

  // Turns dispatching off (touches are dropped) or on.
  void setEnabled(bool on) { enabled_ = on; }
  [[nodiscard]] bool isEnabled() const { return enabled_; }

 private:
  struct Entry {
    TouchHandler* handler;
    int priority;
    bool swallows;
    std::uint64_t order;
  };
  struct Active {
    Touch touch;
    std::vector<TouchHandler*> claimers;  // in dispatch order
  };
  Entry* find(const TouchHandler* handler);
  void sort();
  void finish(int id, bool cancelled);
  bool alive(const TouchHandler* h) const;

  std::vector<Entry> entries_;
  std::map<int, std::shared_ptr<Active>> active_;
  std::vector<std::pair<int, std::function<void()>>> backHandlers_;
  std::uint64_t nextOrder_ = 0;
  int nextBackId_ = 1;
  bool enabled_ = true;
};

}  // namespace stage
