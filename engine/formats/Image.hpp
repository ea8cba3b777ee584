// A decoded picture in memory: RGBA8 pixels, straight (not premultiplied) alpha, rows from the top.
// A plain value; whoever holds it owns the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  Image() = default;
  // A picture of the given size, every pixel transparent black.
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

  // True when the picture holds no pixel.
  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  // The four bytes of the pixel at column x, row y (row 0 at the top); no bounds check.
  [[nodiscard]] std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  [[nodiscard]] const std::uint8_t* at(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

// The largest side a picture may have; bigger headers are treated as damaged.
inline constexpr int kMaxImageSide = 16384;

}  // namespace stage
