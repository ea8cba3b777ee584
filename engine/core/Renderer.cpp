/*
 * Gathers consecutive triangles into one pending batch and sends it to the backend only when the
 * texture, blend or scissor changes, or the frame ends. The draw functions turn shapes into
 * vertices in frame pixels and indices, and end in addTriangles(). Scissors form a stack whose top
 * is what the next triangles are stamped with, so pushing or popping needs no flush. Drawing
 * belongs between beginFrame(), which discards anything pending, and endFrame().
 */
#include "engine/core/Renderer.hpp"

#include <cmath>
#include <numbers>

namespace stage {

void Renderer::beginFrame(Size framePixels, Color4B clearColor) {
  pending_ = TriangleBatch{};
  scissors_.clear();
  frameSize_ = framePixels;
  drawCalls_ = 0;
  triangles_ = 0;
  backend_->beginFrame(framePixels, clearColor);
}

void Renderer::endFrame() {
  flush();
  backend_->endFrame();
}

void Renderer::flush() {
  if (pending_.indices.empty()) return;
  backend_->drawBatch(pending_);
  ++drawCalls_;
  triangles_ += pending_.triangleCount();
  // The batch's texture, blend and scissor stay behind, which does no harm: addTriangles()
  // compares them only while indices are pending.
  pending_.vertices.clear();
  pending_.indices.clear();
}

std::optional<Rect> Renderer::currentScissor() const {
  return scissors_.empty() ? std::nullopt : scissors_.back();
}

void Renderer::pushScissor(Rect framePixels) {
  std::optional<Rect> cur = currentScissor();
  // Storing the intersection rather than the raw rectangle lets popScissor() restore the outer one
  // by dropping the top entry.
  scissors_.push_back(cur ? cur->intersection(framePixels) : framePixels);
}

void Renderer::popScissor() {
  if (!scissors_.empty()) scissors_.pop_back();
}

void Renderer::addTriangles(Texture* texture, BlendFunc blend, std::span<const Vertex> vertices,
                            std::span<const std::uint32_t> indices) {
  if (indices.size() < 3) return;
  std::optional<Rect> scissor = currentScissor();
  if (scissor && (scissor->size.width <= 0 || scissor->size.height <= 0)) return;  // fully clipped
  if (!pending_.indices.empty() &&
      (pending_.texture != texture || pending_.blend != blend || pending_.scissor != scissor)) {
    flush();
  }
  pending_.texture = texture;
  pending_.blend = blend;
  pending_.scissor = scissor;
  // Callers number their vertices from 0, so indices shift by the count already pending, read
  // before the insert. A second quad after 4 vertices turns 0 1 2 2 1 3 into 4 5 6 6 5 7.
  auto base = static_cast<std::uint32_t>(pending_.vertices.size());
  pending_.vertices.insert(pending_.vertices.end(), vertices.begin(), vertices.end());
  pending_.indices.reserve(pending_.indices.size() + indices.size());
  for (std::uint32_t i : indices) pending_.indices.push_back(base + i);
}

void Renderer::addQuad(Texture* texture, BlendFunc blend, const Vertex (&corners)[4]) {
  // The two triangles share the diagonal from corner 1 to corner 2 and wind the same way.
  static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
  addTriangles(texture, blend, corners, kQuad);
}

Color4B RenderContext::modulate(Color4B base) const {
  auto mul = [](std::uint8_t a, std::uint8_t b) {
    // Adding 127 rounds to nearest: 128 x 127 = 16256 gives 64, where plain division would give
    // 63. A factor of 255 leaves the other value unchanged.
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
  };
  return {mul(base.r, color.r), mul(base.g, color.g), mul(base.b, color.b), mul(base.a, opacity)};
}

void RenderContext::pushNodeScissor(Rect nodeRect) const {
  if (renderer) renderer->pushScissor(transform.applyRect(nodeRect));
}

void RenderContext::pushWorldScissor(Rect worldRect) const {
  if (renderer) renderer->pushScissor(worldToFrame.applyRect(worldRect));
}

void drawSolidPolygon(const RenderContext& ctx, std::span<const Vec2> points, Color4B color, BlendFunc blend) {
  if (!ctx.renderer || points.size() < 3) return;
  Color4B c = ctx.modulate(color);
  std::vector<Vertex> v;
  v.reserve(points.size());
  for (Vec2 p : points) v.push_back({ctx.transform.apply(p), c, {}});
  std::vector<std::uint32_t> idx;
  // Five points give (0,1,2), (0,2,3), (0,3,4). A fan fills the outline correctly only when the
  // polygon is convex.
  for (std::uint32_t i = 1; i + 1 < points.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
  ctx.renderer->addTriangles(nullptr, blend, v, idx);
}

void drawSolidRect(const RenderContext& ctx, Rect rect, Color4B color, BlendFunc blend) {
  Vec2 pts[4] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()},
                 {rect.minX(), rect.maxY()}};
  drawSolidPolygon(ctx, pts, color, blend);
}

void drawPolyline(const RenderContext& ctx, std::span<const Vec2> points, float width, Color4B color,
                  BlendFunc blend) {
  if (!ctx.renderer || points.size() < 2 || width <= 0) return;
  Color4B c = ctx.modulate(color);
  float h = width / 2;
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  auto add = [&](Vec2 p) {
    v.push_back({ctx.transform.apply(p), c, {}});
    return static_cast<std::uint32_t>(v.size() - 1);
  };
  Vec2 prevNormal;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 d = (points[i + 1] - points[i]).normalized();
    // A segment without direction is skipped and prevNormal kept, so the next real segment still
    // joins the last one drawn.
    if (d == Vec2{}) continue;
    // The direction turned 90 degrees and scaled to half the width: a segment along +x with width
    // 4 gives (0, 2).
    Vec2 n{-d.y * h, d.x * h};
    std::uint32_t a = add(points[i] + n), b = add(points[i] - n), e = add(points[i + 1] + n),
                  f = add(points[i + 1] - n);
    idx.insert(idx.end(), {a, b, e, e, b, f});
    if (i > 0 && prevNormal != Vec2{}) {  // bevel join: fill the wedges on both sides
      // Only one wedge lies on the outer side of the bend; adding both saves testing which way the
      // line turns.
      std::uint32_t center = add(points[i]);
      std::uint32_t p1 = add(points[i] + prevNormal), p2 = add(points[i] - prevNormal);
      idx.insert(idx.end(), {center, p1, a, center, p2, b});
    }
    prevNormal = n;
  }
  ctx.renderer->addTriangles(nullptr, blend, v, idx);
}

void drawDisc(const RenderContext& ctx, Vec2 center, float radius, Color4B color, int segments, BlendFunc blend) {
  if (segments < 3 || radius <= 0) return;
  std::vector<Vec2> pts;
  pts.reserve(static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    // Points are spread evenly from the +x axis, 15 degrees apart for 24 segments. The first is
    // not repeated, since the polygon closes itself.
    float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    pts.push_back(center + Vec2{std::cos(a) * radius, std::sin(a) * radius});
  }
  drawSolidPolygon(ctx, pts, color, blend);
}

}  // namespace stage
