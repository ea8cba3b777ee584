/*
 * Keeps RGBA pixels in memory beside one optional backend copy. Both factories end in init(),
 * which accepts the data only if its byte count matches the size, so pixelAt() needs no check
 * beyond its bounds test. setPixels() raises the generation but leaves the backend copy in place;
 * a backend finds it outdated by comparing backendGeneration() with generation().
 */
#include "engine/core/Texture.hpp"

#include "engine/base/Log.hpp"

namespace stage {

Texture* Texture::create(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
  return initAndAutorelease(new Texture, width, height, std::move(rgba), std::move(name));
}

Texture* Texture::createFilled(int width, int height, Color4B color, std::string name) {
  if (width <= 0 || height <= 0) {
    log("stage: texture '%s' has a bad size %dx%d", name.c_str(), width, height);
    return nullptr;
  }
  // The casts come first so that the product is computed in size_t: 32768 x 32768 x 4 is 2^32, too
  // much for an int.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = color.r; px[i + 1] = color.g; px[i + 2] = color.b; px[i + 3] = color.a;
  }
  return create(width, height, std::move(px), std::move(name));
}

bool Texture::init(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    log("stage: texture '%s' of %dx%d needs %lld bytes of RGBA, got %zu", name.c_str(), width, height,
        static_cast<long long>(width) * height * 4, rgba.size());
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  name_ = std::move(name);
  return true;
}

Texture::~Texture() { clearBackendHandle(); }

Color4B Texture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Four bytes per pixel, row by row: in a texture 4 pixels wide, (1, 2) starts at byte (2 * 4 +
  // 1) * 4 = 36.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

bool Texture::setPixels(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != pixels_.size()) {
    log("stage: texture '%s': new pixels have %zu bytes, the texture needs %zu", name_.c_str(), rgba.size(),
        pixels_.size());
    return false;
  }
  pixels_ = std::move(rgba);
  ++generation_;
  return true;
}

void Texture::setBackendHandle(void* handle, std::uint64_t generation, HandleDeleter deleter) {
  // Storing the same handle again must not run the deleter, which would release the very copy
  // being kept; only its generation and deleter are renewed.
  if (handle_ != handle) clearBackendHandle();
  handle_ = handle;
  handleGeneration_ = generation;
  deleter_ = std::move(deleter);
}

void Texture::clearBackendHandle() {
  if (handle_ && deleter_) deleter_(handle_);
  handle_ = nullptr;
  handleGeneration_ = 0;
  deleter_ = nullptr;
}

}  // namespace stage
