// An RGBA8 picture in memory (straight alpha, rows top to bottom) and the two file forms the game
// loads: PNG and the zlib-compressed ".pvr.ccz" container. Plain value type owned by its user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::assetgen {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  Image() = default;
  // A transparent picture of the given size.
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

  // Copies src into this picture with its top-left corner at (x, y); no blending.
  void blit(const Image& src, int x, int y);
};

// Encodes the picture as a PNG file image (8-bit RGBA, no time stamp, fixed compression).
[[nodiscard]] std::vector<std::uint8_t> encodePng(const Image& image);

// Encodes the picture as a ".pvr.ccz" container: 16-byte header "CCZ!", u16 BE type 0 (zlib),
// u16 BE version 2, u32 BE 0, u32 BE payload length; then one zlib stream of
// "RGBA" | u32 LE width | u32 LE height | pixels.
[[nodiscard]] std::vector<std::uint8_t> encodeCcz(const Image& image);

// Decodes a container written by encodeCcz (used by the tests); false on any mismatch.
[[nodiscard]] bool decodeCcz(const std::vector<std::uint8_t>& bytes, Image& out);

}  // namespace velmora::assetgen
