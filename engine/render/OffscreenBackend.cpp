/*
 * Builds a software renderer over an SDL surface in memory, passes it to the SDL base class for
 * drawing, and reads the finished pixels straight from that surface. Objects come from create(),
 * since the constructor leaves both SDL pointers null. Reads rely on present() having flushed the
 * queued drawing first.
 */
#include "engine/render/OffscreenBackend.hpp"

#include <cstring>

#include "engine/base/Log.hpp"
#include "engine/formats/Png.hpp"

namespace stage {

std::unique_ptr<OffscreenBackend> OffscreenBackend::create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
    log("render> off-screen size %dx%d is out of range", width, height);
    return nullptr;
  }
  // The unique_ptr owns the half-built object, so each early return below runs the destructor,
  // which frees whatever was already made.
  std::unique_ptr<OffscreenBackend> b(new OffscreenBackend());
  b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (b->surface_ == nullptr) {
    log("render> cannot create a %dx%d surface: %s", width, height, SDL_GetError());
    return nullptr;
  }
  b->ownRenderer_ = SDL_CreateSoftwareRenderer(b->surface_);
  if (b->ownRenderer_ == nullptr) {
    log("render> cannot create the software renderer: %s", SDL_GetError());
    return nullptr;
  }
  b->width_ = width;
  b->height_ = height;
  b->attach(b->ownRenderer_, false);
  return b;
}

OffscreenBackend::~OffscreenBackend() {
  // Uploads go while their renderer still exists, and the renderer goes before the surface because
  // it draws into that memory.
  dropUploads();
  if (ownRenderer_ != nullptr) SDL_DestroyRenderer(ownRenderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

void OffscreenBackend::present() { SDL_RenderFlush(ownRenderer_); }

Color4B OffscreenBackend::pixelAt(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Surface rows run from the top: with a height of 100, y = 0 reads row 99.
  const int row = height_ - 1 - y;
  const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + row * surface_->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

Image OffscreenBackend::capture() const {
  Image img(width_, height_);
  if (surface_ == nullptr) return img;
  // Rows are copied one by one because the surface's pitch may exceed width * 4 bytes.
  for (int row = 0; row < height_; ++row) {
    std::memcpy(img.at(0, row), static_cast<const std::uint8_t*>(surface_->pixels) + row * surface_->pitch,
                static_cast<std::size_t>(width_) * 4);
  }
  return img;
}

bool OffscreenBackend::saveScreenshot(const std::string& path) const {
  Image img = capture();
  // The window shows every pixel opaque: so does the saved picture.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  auto written = writePngFile(img, path);
  if (!written) {
    log("render> cannot save the screenshot: %s", written.error().c_str());
    return false;
  }
  return true;
}

}  // namespace stage
