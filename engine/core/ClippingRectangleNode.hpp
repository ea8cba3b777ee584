// A node whose children (and own drawing) are clipped to a rectangle of its own space, by the
// scissor rectangle of the backend. Under rotation the clip is the axis-aligned bounds of the
// rotated rectangle.
#pragma once

#include "engine/core/Node.hpp"

namespace stage {

class ClippingRectangleNode : public Node {
 public:
  static ClippingRectangleNode* create(Rect clippingRegion);
  static ClippingRectangleNode* create() { return create(Rect()); }
  using Node::init;
  bool init(Rect clippingRegion);

  void setClippingRegion(Rect region) { region_ = region; }
  [[nodiscard]] Rect getClippingRegion() const { return region_; }
  void setClippingEnabled(bool on) { enabled_ = on; }
  [[nodiscard]] bool isClippingEnabled() const { return enabled_; }

  void visit(const RenderContext& parent) override;

 protected:
  ClippingRectangleNode() = default;

 private:
  Rect region_;
  bool enabled_ = true;
};

}  // namespace stage
