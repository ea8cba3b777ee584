// The root of a screen's node tree. The Director runs one scene at a time (and keeps pushed scenes
// on its stack); the scene's content size is the design resolution and its position places its
// bottom-left corner. Created with create(), owned by the Director once run, pushed or replaced.
#pragma once

#include "engine/core/Node.hpp"

namespace stage {

class Scene : public Node {
 public:
  // A new empty scene of the design size. Autoreleased.
  static Scene* create();
  bool init() override;
  // True for transition scenes (which the Director treats specially).
  [[nodiscard]] virtual bool isTransition() const { return false; }

 protected:
  Scene() = default;
};

}  // namespace stage
