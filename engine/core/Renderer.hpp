// Collects the triangles the node tree emits during one frame and hands them to a RenderBackend
// in as few batches as possible: consecutive triangles with the same texture, blend function and
// scissor rectangle go out as one draw call (so a sprite batch, or 120 coins on one texture, is one
// call). The Director owns one Renderer per backend; nodes reach it through the RenderContext that
// visit() passes down.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Geometry.hpp"
#include "engine/core/RenderBackend.hpp"

namespace stage {

class Renderer {
 public:
  explicit Renderer(RenderBackend& backend) : backend_(&backend) {}
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Starts a frame on the backend.
  void beginFrame(Size framePixels, Color4B clearColor);
  // Sends what is pending and ends the frame on the backend.
  void endFrame();

  // Appends triangles (indices into vertices, three per triangle).
  void addTriangles(Texture* texture, BlendFunc blend, std::span<const Vertex> vertices,
                    std::span<const std::uint32_t> indices);
  // Appends a quad given its corners in the order bottom-left, bottom-right, top-left, top-right.
  void addQuad(Texture* texture, BlendFunc blend, const Vertex (&corners)[4]);

  // Restricts later triangles to a rectangle of frame pixels, intersected with the current one.
  void pushScissor(Rect framePixels);
  // Restores the scissor rectangle in force before the matching pushScissor.
  void popScissor();
  // The scissor rectangle in force, if any.
  [[nodiscard]] std::optional<Rect> currentScissor() const;

  // Sends the pending batch to the backend.
  void flush();

  // Draw calls and triangles sent so far in this frame (or in the last one after endFrame).
  [[nodiscard]] int drawCalls() const { return drawCalls_; }
  [[nodiscard]] std::size_t triangles() const { return triangles_; }
  // The size of the frame being drawn.
  [[nodiscard]] Size frameSize() const { return frameSize_; }

 private:
  RenderBackend* backend_;
  TriangleBatch pending_;
  std::vector<std::optional<Rect>> scissors_;
  Size frameSize_;
  int drawCalls_ = 0;
  std::size_t triangles_ = 0;
};

// What a node receives when it is drawn: where its own coordinates land in the frame and the
// opacity and colour it shows after cascading from its parents.
struct RenderContext {
  Renderer* renderer = nullptr;
  AffineTransform transform;     // node space -> frame pixels
  AffineTransform worldToFrame;  // world (design) space -> frame pixels
  std::uint8_t opacity = 255;    // displayed opacity (own x cascaded)
  Color3B color;                 // displayed colour (own x cascaded)

  // The vertex colour for a piece drawn in `base` colour, multiplied by the displayed colour and
  // opacity.
  [[nodiscard]] Color4B modulate(Color4B base = {255, 255, 255, 255}) const;
  // Restricts later drawing to a rectangle given in this node's space (its bounding box in the
  // frame, intersected with any scissor in force). Pair with renderer->popScissor().
  void pushNodeScissor(Rect nodeRect) const;
  // The same with a rectangle in world (design) space.
  void pushWorldScissor(Rect worldRect) const;
};

// Draws a filled convex polygon (node space points, as a fan from the first) in a colour (the
// colour is multiplied by the context's displayed colour and opacity).
void drawSolidPolygon(const RenderContext& ctx, std::span<const Vec2> points, Color4B color,
                      BlendFunc blend = BlendFunc::alpha());
// Draws a filled rectangle given in node space.
void drawSolidRect(const RenderContext& ctx, Rect rect, Color4B color, BlendFunc blend = BlendFunc::alpha());
// Draws an open polyline through the points (node space) with the given width in node units,
// with bevelled joins.
void drawPolyline(const RenderContext& ctx, std::span<const Vec2> points, float width, Color4B color,
                  BlendFunc blend = BlendFunc::alpha());
// Draws a filled disc of the given radius in node units.
void drawDisc(const RenderContext& ctx, Vec2 center, float radius, Color4B color, int segments = 24,
              BlendFunc blend = BlendFunc::alpha());

}  // namespace stage
