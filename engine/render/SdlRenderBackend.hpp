// The drawing half shared by the two real backends: turns triangle batches into SDL_RenderGeometry
// calls on an SDL_Renderer (a window's or a software renderer on a surface).
//
// Pictures are uploaded on first use into SDL textures kept in each Texture's backend slot and
// re-uploaded when the texture's pixels change. Our pixels are straight alpha, while blend
// functions follow the premultiplied convention of the content (a source factor "one" stands for a
// colour already weighted by its alpha), so source factor One is drawn as SrcAlpha: alpha
// (One or SrcAlpha, OneMinusSrcAlpha) -> SDL blend, additive (One or SrcAlpha, One) -> SDL add,
// opaque (One, Zero) -> none, (DstColor, Zero) -> modulate, (DstColor, OneMinusSrcAlpha) -> multiply.
//
// Owned by the host; must outlive nothing it drew: destroying the backend drops its uploads from
// every texture that still lives. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/RenderBackend.hpp"

namespace stage {

class SdlRenderBackend : public RenderBackend {
 public:
  ~SdlRenderBackend() override;

  // Clears the frame; draws one batch (uploading its picture when needed); presents the frame.
  void beginFrame(Size framePixels, Color4B clearColor) override;
  void drawBatch(const TriangleBatch& batch) override;
  void endFrame() override;

  // The SDL renderer drawn on (null when the backend failed to start).
  [[nodiscard]] SDL_Renderer* sdlRenderer() const { return renderer_; }
  // The SDL blend mode a blend function is drawn with.
  [[nodiscard]] static SDL_BlendMode sdlBlendMode(BlendFunc blend);
  // How many picture uploads happened so far (first uses and pixel changes).
  [[nodiscard]] int uploadCount() const { return uploads_; }
  // The number of pictures currently uploaded.
  [[nodiscard]] std::size_t uploadedTextures() const { return uploaded_.size(); }
  // Draw calls made in the current (or last) frame.
  [[nodiscard]] int frameDrawCalls() const { return frameDrawCalls_; }

 protected:
  SdlRenderBackend() = default;
  // Starts drawing on renderer (not owned); linear chooses smooth texture filtering.
  void attach(SDL_Renderer* renderer, bool linear);
  // Drops every upload; call before the renderer goes away.
  void dropUploads();
  // Shows the finished frame (window) or finishes it (surface).
  virtual void present() = 0;

 private:
  struct Upload {
    SdlRenderBackend* owner;
    Texture* texture;
    SDL_Texture* sdl;
  };
  static void deleteUpload(void* handle);
  SDL_Texture* textureFor(Texture* texture);
  void breakRotatedRectangles();

  SDL_Renderer* renderer_ = nullptr;
  bool linear_ = false;
  float frameHeight_ = 0;
  int uploads_ = 0;
  int frameDrawCalls_ = 0;
  std::unordered_map<Texture*, Upload*> uploaded_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace stage
