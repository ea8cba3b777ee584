// The backend of headless runs and pixel tests: SDL's software renderer drawing into a surface of
// a fixed size in memory. Needs no display and no SDL video driver. The picture after endFrame()
// is what a window of the same size would show; it can be read back or saved as a PNG.
//
// Owned by the host (the headless game, a test, a benchmark). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.hpp"
#include "engine/formats/Image.hpp"
#include "engine/render/SdlRenderBackend.hpp"

namespace stage {

class OffscreenBackend : public SdlRenderBackend {
 public:
  // A backend drawing a width x height picture; null (with a log line) when SDL cannot make it.
  static std::unique_ptr<OffscreenBackend> create(int width, int height);
  ~OffscreenBackend() override;

  // The size of the picture in pixels.
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // The pixel at (x, y) of the last frame, y counted from the BOTTOM row (like frame coordinates);
  // transparent black outside the picture.
  [[nodiscard]] Color4B pixelAt(int x, int y) const;
  // The last frame as a picture (rows from the top).
  [[nodiscard]] Image capture() const;
  // Saves the last frame as a PNG; false (with a log line) on failure.
  bool saveScreenshot(const std::string& path) const;

 protected:
  void present() override;
  [[nodiscard]] SDL_Surface* drawSurface() const override { return surface_; }

 private:
  OffscreenBackend() = default;

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* ownRenderer_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace stage
