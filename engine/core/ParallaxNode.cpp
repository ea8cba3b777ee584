/*
 * Shifts children against the node's accumulated position so that each appears to move at its own
 * rate. Adding a child records its ratio and offset. Each visit recomputes the child positions
 * from these before drawing, overwriting positions set elsewhere.
 */
#include "engine/core/ParallaxNode.hpp"

#include <algorithm>

namespace stage {

ParallaxNode* ParallaxNode::create() { return initAndAutorelease(new ParallaxNode); }

bool ParallaxNode::init() {
  setAnchorPoint({0, 0});
  return true;
}

void ParallaxNode::addChild(Node* child, int zOrder, Vec2 ratio, Vec2 offset) {
  if (!child) return;
  Node::addChild(child, zOrder, child->getTag());
  if (child->getParent() != this) return;
  entries_.push_back({child, ratio, offset});
  updateChildren();
}

void ParallaxNode::addChild(Node* child, int zOrder, int tag) {
  if (!child) return;
  Vec2 offset = child->getPosition();
  child->setTag(tag);
  addChild(child, zOrder, Vec2{1, 1}, offset);
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
  // Entries do not retain the child, so the entry goes before the base call can release it.
  std::erase_if(entries_, [child](const Entry& e) { return e.child == child; });
  Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
  entries_.clear();
  Node::removeAllChildrenWithCleanup(cleanup);
}

void ParallaxNode::updateChildren() {
  Vec2 absolute = getPosition();
  for (const Node* p = getParent(); p; p = p->getParent()) absolute += p->getPosition();
  for (const Entry& e : entries_) {
    // With absolute.x 100, ratio 0.5 and offset 20, x becomes 100 * -0.5 + 20 = -30.
    e.child->setPosition(Vec2{absolute.x * (e.ratio.x - 1), absolute.y * (e.ratio.y - 1)} + e.offset);
  }
}

void ParallaxNode::visit(const RenderContext& parent) {
  updateChildren();
  Node::visit(parent);
}

}  // namespace stage
