// A picture in memory: RGBA8 pixels with straight (not premultiplied) alpha, rows top to bottom.
//
// The pixels stay in memory for the life of the texture, so a backend can (re)upload them at any
// time. A backend keeps its own copy (an SDL texture, say) in the backend slot; the generation tells
// it when the pixels changed since its upload. Textures are Refs: the texture cache, sprites and
// batches retain the ones they draw. Main thread only, except that a Texture may be built on a worker
// and handed to the main thread before anything else sees it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Geometry.hpp"
#include "engine/core/Ref.hpp"

namespace stage {

class Texture : public Ref {
 public:
  // Releases a backend copy; called with the handle when the texture dies or the slot is replaced.
  using HandleDeleter = std::function<void(void* handle)>;

  // A texture of width x height pixels (width * height * 4 bytes, RGBA). Null, with a log line,
  // when the size does not match or is not positive. Autoreleased.
  static Texture* create(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
  // A texture filled with one colour. Autoreleased.
  static Texture* createFilled(int width, int height, Color4B color, std::string name = {});

  ~Texture() override;

  // Width in pixels.
  [[nodiscard]] int width() const { return width_; }
  // Height in pixels.
  [[nodiscard]] int height() const { return height_; }
  // The size in points (one point per pixel).
  [[nodiscard]] Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // The pixels: RGBA8, straight alpha, rows top to bottom.
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The pixel at (x, y), y counted from the top row; transparent black outside.
  [[nodiscard]] Color4B pixelAt(int x, int y) const;
  // Replaces the pixels (same size required, else ignored with a log line); bumps the generation.
  bool setPixels(std::vector<std::uint8_t> rgba);
  // Counts pixel changes; starts at 1.
  [[nodiscard]] std::uint64_t generation() const { return generation_; }
  // The name the texture was loaded under (a path or a cache key); may be empty.
  [[nodiscard]] const std::string& name() const { return name_; }

  // The backend's copy, or null. generation is the pixel generation it was made from.
  [[nodiscard]] void* backendHandle() const { return handle_; }
  [[nodiscard]] std::uint64_t backendGeneration() const { return handleGeneration_; }
  // Stores a backend copy; the previous one, if any, goes to its deleter first.
  void setBackendHandle(void* handle, std::uint64_t generation, HandleDeleter deleter);
  // Drops the backend copy through its deleter.
  void clearBackendHandle();

  // Initialiser used by create(); false when the size does not match the pixels.
  bool init(int width, int height, std::vector<std::uint8_t> rgba, std::string name);

 protected:
  Texture() = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t generation_ = 1;
  std::string name_;
  void* handle_ = nullptr;
  std::uint64_t handleGeneration_ = 0;
  HandleDeleter deleter_;
};

}  // namespace stage
