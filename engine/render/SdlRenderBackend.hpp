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
// A window that shows the same picture frame after frame need not draw it again: with
// setSkipUnchangedFrames(true) the batches of a frame are kept until its end and compared with the
// previous frame's (textures, pixel generations, blend functions, scissors, vertices, indices,
// frame size and clear colour); an identical frame is neither drawn nor presented, and what is on
// screen stays. invalidate() makes the next frame draw in any case (the window was exposed, resized
// or its contents lost). Without it (the default) every batch is drawn at once, as it comes.
//
// Pictures are uploaded in the pixel format the renderer draws into (textureFormat of attach()),
// so the per-pixel work of a frame is blending, not converting.
//
// With SDL's software renderer, the backend itself draws what that renderer draws slowly, pixel for
// pixel as SDL would (its own per-pixel arithmetic and its walk over the triangles, which takes two
// triangles of one colour forming an axis-aligned rectangle as a rectangle); setShortcuts(false)
// leaves everything to SDL, for comparison:
// - a picture without a single translucent pixel, drawn with alpha blending at full opacity, is
//   drawn unblended: blending an opaque pixel yields that pixel (a full-screen background, say);
// - a rectangle of a picture that SDL would copy at its own size and full colour with alpha
//   blending (most sprites, panels and backgrounds) is blended here four pixels at a time, with the
//   arithmetic of the per-pixel alpha blit SDL picks for two 32-bit layouts of the same colour
//   bytes on x86 (elsewhere SDL keeps these);
// - a rectangle of one colour (the dimming layer behind a dialog or a win), whether SDL would fill
//   it as a rectangle or rasterise its two triangles into a picture and blend that, is blended here
//   with the arithmetic of the path SDL would take.
// They apply while the renderer draws at its own scale into a 32-bit surface (the window's or the
// off-screen one); the software renderer's pictures are then streaming ones, whose pixels the
// backend reads where SDL keeps them.
//
// Owned by the host; must outlive nothing it drew: destroying the backend drops its uploads from
// every texture that still lives. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

  // Smooth (linear) or nearest-pixel texture filtering, for every picture uploaded and to come.
  void setLinearFiltering(bool linear);
  [[nodiscard]] bool linearFiltering() const { return linear_; }

  // The shortcuts above on (the default) or off.
  void setShortcuts(bool on);
  [[nodiscard]] bool shortcuts() const { return shortcuts_; }
  // Pieces drawn by a shortcut so far (an unblended batch, a rectangle copied or filled).
  [[nodiscard]] std::uint64_t shortcutCount() const { return shortcutCount_; }

  // Frames identical to the one on screen are skipped (see above); off by default.
  void setSkipUnchangedFrames(bool skip);
  [[nodiscard]] bool skipsUnchangedFrames() const { return skipUnchanged_; }
  // The next frame is drawn and presented even when it is identical to the last one.
  void invalidate() { invalid_ = true; }
  // How many frames were skipped as unchanged, and how many were drawn (shown), so far.
  [[nodiscard]] std::uint64_t framesSkipped() const { return framesSkipped_; }
  [[nodiscard]] std::uint64_t framesDrawn() const { return framesDrawn_; }

 protected:
  SdlRenderBackend() = default;
  // Starts drawing on renderer (not owned); linear chooses smooth texture filtering; pictures are
  // uploaded in textureFormat (the format of what the renderer draws into is the cheapest).
  void attach(SDL_Renderer* renderer, bool linear, Uint32 textureFormat = SDL_PIXELFORMAT_RGBA32);
  // Drops every upload; call before the renderer goes away.
  void dropUploads();
  // Shows the finished frame (window) or finishes it (surface).
  virtual void present() = 0;
  // The surface the renderer draws into when it is SDL's software renderer, else null.
  [[nodiscard]] virtual SDL_Surface* drawSurface() const = 0;

 private:
  // A part of a picture scaled to a size, kept while it is drawn in every frame.
  struct Scaled {
    SDL_Rect src;
    int w = 0;
    int h = 0;
    std::uint64_t frame = 0;         // the last frame it was asked for
    SDL_Surface* surface = nullptr;  // null until asked for in two frames in a row
  };
  struct Upload {
    SdlRenderBackend* owner;
    Texture* texture;
    SDL_Texture* sdl;
    bool opaque = false;  // every pixel of the picture has full alpha
    std::vector<Scaled> scaled;
  };
  // At most this much of scaled pictures is kept.
  static constexpr std::size_t kScaledBytes = 32u << 20;
  // A batch kept until the end of its frame (only while unchanged frames are skipped).
  struct Recorded {
    RefPtr<Texture> texture;  // retained, so that no other picture can take its address meanwhile
    std::uint64_t generation = 0;
    BlendFunc blend;
    std::optional<Rect> scissor;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    [[nodiscard]] bool sameAs(const Recorded& o) const;
  };
  struct Frame {
    Size pixels;
    Color4B clear;
    std::size_t count = 0;  // batches used; the vector keeps its elements for reuse
    std::vector<Recorded> batches;
    [[nodiscard]] bool sameAs(const Frame& o) const;
  };
  static void deleteUpload(void* handle);
  Upload* textureFor(Texture* texture);
  void drawWithShortcuts(Upload* upload, SDL_BlendMode mode, const std::optional<SDL_Rect>& clip);
  SDL_Surface* scaledPicture(Upload& upload, const std::uint8_t* texels, int pitch, Uint32 format, const SDL_Rect& src,
                             int w, int h);
  void dropScaled(Upload& upload, bool all);
  void renderGeometry(SDL_Texture* sdl, const int* indices, std::size_t count);
  void breakRotatedRectangles();
  void clearFrame(Size framePixels, Color4B clearColor);
  void drawNow(Texture* texture, BlendFunc blend, const std::optional<Rect>& scissor,
               const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);

  SDL_Renderer* renderer_ = nullptr;
  bool linear_ = false;
  bool software_ = false;  // SDL's software renderer
  Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
  float frameHeight_ = 0;
  int uploads_ = 0;
  int frameDrawCalls_ = 0;
  std::unordered_map<Texture*, Upload*> uploaded_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<std::uint8_t> converted_;  // an upload in textureFormat_ when that is not RGBA
  std::vector<std::uint8_t> scratch_;    // a row of one colour for the shortcuts

  bool shortcuts_ = true;
  std::uint64_t shortcutCount_ = 0;
  std::uint64_t frameNumber_ = 0;  // frames drawn, for the scaled pictures
  std::size_t scaledBytes_ = 0;
  std::unordered_set<Upload*> scaledOwners_;  // uploads with scaled pictures

  bool skipUnchanged_ = false;
  bool invalid_ = true;
  Frame frame_;     // the frame being built
  Frame previous_;  // the frame on screen
  std::uint64_t framesSkipped_ = 0;
  std::uint64_t framesDrawn_ = 0;
};

}  // namespace stage
