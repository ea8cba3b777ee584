// FlipAction: turns a CardSprite over in its duration. The first half turns the visible face away
// about the vertical axis, the second half turns the other face in and swaps the faces. Created
// autoreleased, run on a CardSprite (on another node it does nothing). Main thread only.
#pragma once

#include "engine/core/Action.hpp"

namespace velmora {

class FlipAction : public stage::ActionInterval {
 public:
  // Tags of the turns run on the faces.
  static constexpr int kFirstHalfTag = 10;
  static constexpr int kSecondHalfTag = 11;

  static FlipAction* create(float duration);
  bool init(float duration);
  void update(float t) override;

  [[nodiscard]] bool isFirstHalfStarted() const { return firstHalfStarted; }
  [[nodiscard]] bool isSecondHalfStarted() const { return secondHalfStarted; }

 protected:
  FlipAction() = default;

 private:
  bool firstHalfStarted = false;
  bool secondHalfStarted = false;
};

}  // namespace velmora
