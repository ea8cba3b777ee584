/*
 * Gathers the quads of a whole subtree of sprites into one vertex and index list and submits it as
 * a single triangle batch. The addChild overloads filter what may join through accepts; visit then
 * empties the lists, lets collect walk the visible descendants, and sends the result with the
 * batch's own texture and blend function.
 */
#include "engine/render/SpriteBatchNode.hpp"

#include "engine/base/Log.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file) {
  return createWithTexture(TextureCache::shared().addImage(file));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture) {
  auto* b = new SpriteBatchNode();
  if (b->init() && b->initWithTexture(texture)) {
    b->autorelease();
    return b;
  }
  delete b;
  return nullptr;
}

bool SpriteBatchNode::initWithTexture(Texture* texture) {
  if (texture == nullptr) texture = TextureCache::shared().placeholder();
  texture_ = texture;
  return true;
}

// Checks the whole subtree, since collect later draws the descendants too; one unsuitable
// descendant refuses the entire child.
bool SpriteBatchNode::accepts(Node* child) const {
  auto* sprite = dynamic_cast<Sprite*>(child);
  if (sprite == nullptr) {
    log("batch> only sprites can be added to a sprite batch node");
    return false;
  }
  if (sprite->getTexture() != texture_.get()) {
    log("batch> a sprite of texture \"%s\" cannot join the batch of \"%s\"",
        sprite->getTexture() ? sprite->getTexture()->name().c_str() : "(none)", texture_->name().c_str());
    return false;
  }
  for (Node* c : child->getChildren()) {
    if (!accepts(c)) return false;
  }
  return true;
}

void SpriteBatchNode::addChild(Node* child) {
  if (child != nullptr && accepts(child)) Node::addChild(child, child->getZOrder());
}

void SpriteBatchNode::addChild(Node* child, int zOrder) {
  if (child != nullptr && accepts(child)) Node::addChild(child, zOrder);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
  if (child != nullptr && accepts(child)) Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::collect(Node* node, const RenderContext& ctx) {
  // The same order as an ordinary visit: negative z first, then the node, then the rest.
  const auto& children = node->getChildren();
  // The index is shared by both loops: the first stops at the first child with z of zero or more,
  // and the second resumes there after the node itself. This relies on the children being sorted
  // by z.
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
    if (children[i]->isVisible()) collect(children[i], children[i]->contextFor(ctx));
  }
  if (node != this) {
    auto* sprite = static_cast<Sprite*>(node);
    Vertex v[4];
    // The texture is compared again because a sprite may have been given another one since it was
    // added; such a sprite is left out, but its children are still visited.
    if (sprite->getTexture() == texture_.get() && sprite->quad(ctx, v)) {
      const auto base = static_cast<std::uint32_t>(vertices_.size());
      vertices_.insert(vertices_.end(), v, v + 4);
      // Two triangles share the edge between corners 1 and 2. Indices count from the start of the
      // shared list, so a second sprite has base 4 and adds 4, 5, 6, 6, 5, 7.
      indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
  }
  for (; i < children.size(); ++i) {
    if (children[i]->isVisible()) collect(children[i], children[i]->contextFor(ctx));
  }
}

void SpriteBatchNode::visit(const RenderContext& parent) {
  if (!isVisible()) return;
  const RenderContext ctx = contextFor(parent);
  // Both lists must be emptied together, as the indices refer to positions in vertices_; clearing
  // keeps their storage for the next visit.
  vertices_.clear();
  indices_.clear();
  collect(this, ctx);
  if (ctx.renderer != nullptr && !indices_.empty()) {
    ctx.renderer->addTriangles(texture_.get(), blend_, vertices_, indices_);
  }
}

}  // namespace stage
