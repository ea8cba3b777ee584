// A node whose children are sprites of one texture, all drawn in a single draw call with the
// batch's blend function (children's own blend functions are not used). Children may have sprite
// children of their own, also batched. A child of another texture, or one that is not a sprite, is
// refused with a log line.
//
// Autoreleased by create(); retains its texture. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/render/Sprite.hpp"

namespace stage {

class SpriteBatchNode : public Node {
 public:
  // A batch of the picture of a resource name (the placeholder when it is missing).
  static SpriteBatchNode* create(const std::string& file);
  static SpriteBatchNode* createWithTexture(Texture* texture);

  bool initWithTexture(Texture* texture);

  [[nodiscard]] Texture* getTexture() const { return texture_.get(); }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  [[nodiscard]] BlendFunc getBlendFunc() const { return blend_; }

  void addChild(Node* child) override;
  void addChild(Node* child, int zOrder) override;
  void addChild(Node* child, int zOrder, int tag) override;

  void visit(const RenderContext& parent) override;

 protected:
  SpriteBatchNode() = default;

 private:
  bool accepts(Node* child) const;
  void collect(Node* node, const RenderContext& ctx);

  RefPtr<Texture> texture_;
  BlendFunc blend_ = BlendFunc::alpha();
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace stage
