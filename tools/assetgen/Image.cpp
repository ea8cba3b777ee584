/*
 * Turns pictures into the two byte forms the game loads and reads one of them back. Everything
 * here works on one layout: four bytes per pixel, rows packed with no padding, so a pixel's offset
 * is (row * width + column) * 4. encodePng lets libpng push its output through a callback into a
 * vector, while encodeCcz builds its payload in memory and compresses it in one call. decodeCcz
 * walks the same container backwards and checks each field before it builds a picture.
 */
#include "tools/assetgen/Image.hpp"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace velmora::assetgen {

// Pixels that fall outside this picture are skipped one by one, so src may hang over an edge or
// start at a negative position. At x = -2 the first two columns of src are dropped.
void Image::blit(const Image& src, int x, int y) {
  for (int row = 0; row < src.height; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= height) continue;
    for (int col = 0; col < src.width; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= width) continue;
      std::memcpy(&rgba[(static_cast<std::size_t>(ty) * width + tx) * 4],
                  &src.rgba[(static_cast<std::size_t>(row) * src.width + col) * 4], 4);
    }
  }
}

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

void putU16be(std::uint8_t* p, std::uint32_t x) {
  p[0] = static_cast<std::uint8_t>(x >> 8);
  p[1] = static_cast<std::uint8_t>(x);
}
void putU32be(std::uint8_t* p, std::uint32_t x) {
  putU16be(p, x >> 16);
  putU16be(p + 2, x & 0xffff);
}
void putU32le(std::uint8_t* p, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(x >> (8 * i));
}
std::uint32_t getU32be(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t getU32le(const std::uint8_t* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) throw std::runtime_error("libpng: cannot create the writer");
  // libpng reports an error in a later call by jumping back to this point, so both structures are
  // released here before the exception leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: encoding failed");
  }
  png_set_write_fn(png, &out, appendToVector, flushNothing);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> encodeCcz(const Image& image) {
  // Both buffers are sized once and filled in place.
  const std::size_t pixels = image.rgba.size();
  std::vector<std::uint8_t> payload(12 + pixels);
  std::memcpy(payload.data(), "RGBA", 4);
  putU32le(&payload[4], static_cast<std::uint32_t>(image.width));
  putU32le(&payload[8], static_cast<std::uint32_t>(image.height));
  if (pixels != 0) std::memcpy(&payload[12], image.rgba.data(), pixels);

  // compressBound gives the worst case, which lets compress2 write straight behind the 16 header
  // bytes. It then sets packedSize to the real length, and the resize below cuts off the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
  std::vector<std::uint8_t> out(16 + packedSize);
  if (compress2(&out[16], &packedSize, payload.data(), static_cast<uLong>(payload.size()), 6) != Z_OK) {
    throw std::runtime_error("zlib: compression failed");
  }
  out.resize(16 + packedSize);
  std::memcpy(out.data(), "CCZ!", 4);
  putU16be(&out[4], 0);  // zlib
  putU16be(&out[6], 2);  // version
  putU32be(&out[8], 0);  // reserved
  putU32be(&out[12], static_cast<std::uint32_t>(payload.size()));
  return out;
}

bool decodeCcz(const std::vector<std::uint8_t>& bytes, Image& out) {
  if (bytes.size() < 16 || std::memcmp(bytes.data(), "CCZ!", 4) != 0) return false;
  if (bytes[4] != 0 || bytes[5] != 0 || bytes[6] != 0 || bytes[7] != 2) return false;
  const std::uint32_t length = getU32be(&bytes[12]);
  if (length < 12) return false;
  std::vector<std::uint8_t> payload(length);
  uLongf got = length;
  // The header's length sizes the buffer, and the stream must unpack to exactly that many bytes; a
  // shorter result is refused as well.
  if (uncompress(payload.data(), &got, &bytes[16], static_cast<uLong>(bytes.size() - 16)) != Z_OK || got != length) {
    return false;
  }
  if (std::memcmp(payload.data(), "RGBA", 4) != 0) return false;
  const std::uint32_t w = getU32le(&payload[4]);
  const std::uint32_t h = getU32le(&payload[8]);
  // The picture's size must account for the whole payload: 2 x 2 pixels need 2 * 2 * 4 + 12 = 28
  // bytes.
  if (static_cast<std::uint64_t>(w) * h * 4 + 12 != length) return false;
  out = Image(static_cast<int>(w), static_cast<int>(h));
  std::memcpy(out.rgba.data(), &payload[12], out.rgba.size());
  return true;
}

}  // namespace velmora::assetgen
