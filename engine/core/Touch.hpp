// A finger (or the mouse) on the screen, and the interface of those who receive touches.
//
// Locations are in world (design) space: points, origin bottom left. The Director makes a Touch
// from each host input event and the TouchDispatcher routes it. A Touch lives from its touch-down to
// its touch-up; handlers receive a pointer valid for the duration of the call.
#pragma once

#include "engine/core/Geometry.hpp"

namespace stage {

class Ref;

class Touch {
 public:
  Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}

  // The id of the finger (stable from down to up).
  [[nodiscard]] int getId() const { return id_; }
  // Where the finger is now, in world space.
  [[nodiscard]] Vec2 getLocation() const { return location_; }
  // Where it was at the previous event.
  [[nodiscard]] Vec2 getPreviousLocation() const { return previous_; }
  // Where it went down.
  [[nodiscard]] Vec2 getStartLocation() const { return start_; }
  // The movement since the previous event.
  [[nodiscard]] Vec2 getDelta() const { return location_ - previous_; }
  // Moves the touch to a new location.
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_;
  Vec2 start_;
  Vec2 previous_;
  Vec2 location_;
};

// A receiver of targeted touches. A handler registered with the TouchDispatcher is offered each
// new touch in onTouchBegan; returning true claims it, and then the touch's moves, its end or its
// cancellation go to this handler. The base versions claim nothing and ignore the rest.
class TouchHandler {
 public:
  TouchHandler() = default;
  TouchHandler(const TouchHandler&) = delete;
  TouchHandler& operator=(const TouchHandler&) = delete;
  // Unregisters the handler from the dispatcher if it is still registered.
  virtual ~TouchHandler();

  // A new touch; true claims it.
  virtual bool onTouchBegan(Touch* touch);
  // A claimed touch moved.
  virtual void onTouchMoved(Touch* touch);
  // A claimed touch was lifted.
  virtual void onTouchEnded(Touch* touch);
  // A claimed touch was cancelled (by the system, or because its handler was removed).
  virtual void onTouchCancelled(Touch* touch);

  // The Ref this handler is part of (layers return themselves), kept alive during each call; null
  // for handlers that are not Refs.
  [[nodiscard]] virtual Ref* touchHandlerRef() { return nullptr; }
};

}  // namespace stage
