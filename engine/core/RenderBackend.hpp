// The drawing interface between the node tree and a concrete renderer.
//
// The node tree turns into batches of textured, coloured triangles (TriangleBatch) with a blend
// function, drawn in order, each under an optional scissor rectangle. Coordinates given to a
// backend are frame pixels with the origin at the BOTTOM LEFT of the frame and y growing upwards
// (a backend with a top-left origin flips them: y' = frameHeight - y). Texture coordinates are 0..1
// with v = 0 at the top row of the picture. Vertex colours are straight-alpha RGBA that multiply the
// texel (an untextured batch uses the vertex colour alone).
//
// A backend is owned by the host program (the SDL window, the off-screen renderer, a test) and must
// outlive every frame it draws; the Director only borrows it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Geometry.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Texture.hpp"

namespace stage {

// One corner of a triangle.
struct Vertex {
  Vec2 position;    // frame pixels, origin bottom left
  Color4B color;    // straight alpha, multiplies the texel
  Vec2 texCoord;    // 0..1, v = 0 at the top row
};

// Blend factors of result = src * srcFactor + dst * dstFactor.
enum class BlendFactor : std::uint8_t {
  Zero,
  One,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstColor,
  OneMinusSrcColor,
};

// How a batch mixes with what is already drawn.
struct BlendFunc {
  BlendFactor src = BlendFactor::SrcAlpha;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
  constexpr bool operator==(const BlendFunc&) const = default;

  // Ordinary alpha blending of straight-alpha colours.
  static constexpr BlendFunc alpha() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
  // Additive: source one, destination one (glows, particles).
  static constexpr BlendFunc additive() { return {BlendFactor::One, BlendFactor::One}; }
  // Additive weighted by the source alpha (source alpha, destination one).
  static constexpr BlendFunc additiveAlpha() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
  // No blending: the source replaces the destination.
  static constexpr BlendFunc opaque() { return {BlendFactor::One, BlendFactor::Zero}; }
};

// Triangles that share one texture, one blend function and one scissor rectangle.
struct TriangleBatch {
  Texture* texture = nullptr;          // null: untextured (vertex colours only)
  BlendFunc blend;
  std::optional<Rect> scissor;         // frame pixels, origin bottom left; none = no clipping
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, into vertices

  // The number of triangles.
  [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
};

// A concrete renderer. The Director calls, once per frame: beginFrame, any number of drawBatch,
// endFrame.
class RenderBackend {
 public:
  RenderBackend() = default;
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;
  virtual ~RenderBackend() = default;

  // Starts a frame of the given size in pixels, cleared to the colour.
  virtual void beginFrame(Size framePixels, Color4B clearColor) = 0;
  // Draws one batch (its scissor, if any, applies to this batch only).
  virtual void drawBatch(const TriangleBatch& batch) = 0;
  // Ends the frame (presents it, or finishes the off-screen picture).
  virtual void endFrame() = 0;
};

// A backend that draws nothing and records every call, for tests.
class NullBackend : public RenderBackend {
 public:
  // One recorded batch; the texture is retained so a test may inspect it after the frame.
  struct DrawCall {
    RefPtr<Texture> texture;
    BlendFunc blend;
    std::optional<Rect> scissor;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
  };

  void beginFrame(Size framePixels, Color4B clearColor) override;
  void drawBatch(const TriangleBatch& batch) override;
  void endFrame() override;

  // The calls of the last frame begun (cleared by beginFrame).
  [[nodiscard]] const std::vector<DrawCall>& calls() const { return calls_; }
  // The size and clear colour of the last frame begun.
  [[nodiscard]] Size frameSize() const { return frameSize_; }
  [[nodiscard]] Color4B clearColor() const { return clearColor_; }
  // How many frames were begun / ended.
  [[nodiscard]] int framesBegun() const { return begun_; }
  [[nodiscard]] int framesEnded() const { return ended_; }
  // The number of triangles drawn in the last frame.
  [[nodiscard]] std::size_t triangleCount() const;

 private:
  std::vector<DrawCall> calls_;
  Size frameSize_;
  Color4B clearColor_;
  int begun_ = 0;
  int ended_ = 0;
};

}  // namespace stage
