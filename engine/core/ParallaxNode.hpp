// ParallaxNode: children that follow the node's movement in the world each at its own rate.
#pragma once

#include <vector>

#include "engine/core/Node.hpp"

namespace stage {

// Moves its children by a fraction of its own movement in the world: a child added with ratio r
// and offset o is kept at o + (r - 1) x P, where P is the sum of the positions of this node and its
// ancestors, so it appears to move r times as far as the node (0: stays, 1: moves with it).
class ParallaxNode : public Node {
 public:
  static ParallaxNode* create();
  bool init() override;

  // Adds a child with its ratio and offset.
  void addChild(Node* child, int zOrder, Vec2 ratio, Vec2 offset);
  // Without a ratio a child moves with the node (ratio 1, offset = its position).
  void addChild(Node* child, int zOrder, int tag) override;
  using Node::addChild;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  void visit(const RenderContext& parent) override;
  // Places the children for the current position (drawing does it every frame).
  void updateChildren();

 protected:
  ParallaxNode() = default;

 private:
  struct Entry {
    Node* child;
    Vec2 ratio;
    Vec2 offset;
  };
  std::vector<Entry> entries_;
};

}  // namespace stage
