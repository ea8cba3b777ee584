/*
 * Draws a node's subtree inside a scissor rectangle, or unclipped when clipping is disabled or
 * there is no renderer.
 */
#include "engine/core/ClippingRectangleNode.hpp"

namespace stage {

ClippingRectangleNode* ClippingRectangleNode::create(Rect clippingRegion) {
  return initAndAutorelease(new ClippingRectangleNode, clippingRegion);
}

bool ClippingRectangleNode::init(Rect clippingRegion) {
  region_ = clippingRegion;
  setAnchorPoint({0, 0});
  return true;
}

void ClippingRectangleNode::visit(const RenderContext& parent) {
  if (!isVisible()) return;
  RenderContext ctx = contextFor(parent);
  if (!enabled_ || !ctx.renderer) {
    visitChildrenAndSelf(ctx);
    return;
  }
  // The push needs the matching pop below, or the clip would outlast this subtree.
  ctx.pushNodeScissor(region_);
  visitChildrenAndSelf(ctx);
  ctx.renderer->popScissor();
}

}  // namespace stage
