// ShakeAction: a timed action that jitters its target around the position it had at the start and
// puts it back there at the end. Each update moves it by a uniform draw in [-strength, strength)
// per axis from the game's random generator. Created autoreleased; run by the action manager.
#pragma once

#include "engine/core/Action.hpp"
#include "engine/core/Geometry.hpp"

namespace velmora {

class ShakeAction : public stage::ActionInterval {
 public:
  static ShakeAction* create(float duration, float strength) { return create(duration, strength, strength); }
  static ShakeAction* create(float duration, float strengthX, float strengthY);
  bool init(float duration, float strengthX, float strengthY);

  void startWithTarget(stage::Node* target) override;
  void update(float t) override;
  void stop() override;

 protected:
  ShakeAction() = default;

 private:
  float strengthX_ = 0;
  float strengthY_ = 0;
  stage::Vec2 initial_;
};

}  // namespace velmora
