/*
 * Converts between PNG bytes and Image through libpng's simplified png_image interface. The file
 * and vector readers both end in the pointer overload of decodePng, which checks signature, header
 * and size before it makes the pixel buffer. Writing runs through encodePng and then to disk.
 * Failures travel back as Parsed messages, so a caller tests the result before using it.
 */
#include "engine/formats/Png.hpp"

#include <png.h>

#include <cstring>

#include "engine/formats/FileBytes.hpp"

namespace stage {

bool looksLikePng(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

Parsed<Image> decodePng(const std::uint8_t* data, std::size_t size, const std::string& name) {
  if (!looksLikePng(data, size)) {
    return Parsed<Image>::failure(name + ": not a PNG picture (bad signature)");
  }
  png_image png;
  // libpng wants the struct zeroed and its version set before the first call, for reading and
  // writing alike.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, data, size) == 0) {
    std::string message = name + ": damaged PNG header (" + png.message + ")";
    png_image_free(&png);
    return Parsed<Image>::failure(message);
  }
  // The header alone gives the size, so an oversized claim ends here before pixel memory is
  // requested. png_image_finish_read has not run yet, so the read state must be freed by hand.
  if (png.width == 0 || png.height == 0 || png.width > kMaxImageSide || png.height > kMaxImageSide) {
    std::string message = name + ": PNG size " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                          " is out of range";
    png_image_free(&png);
    return Parsed<Image>::failure(message);
  }
  png.format = PNG_FORMAT_RGBA;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height));
  // Stride 0 means tightly packed rows, so the buffer must hold width * height * 4 bytes. On
  // success libpng has already released its state.
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    std::string message = name + ": damaged PNG data (" + png.message + ")";
    png_image_free(&png);
    return Parsed<Image>::failure(message);
  }
  return image;
}

Parsed<Image> decodePng(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return decodePng(bytes.data(), bytes.size(), name);
}

Parsed<Image> readPngFile(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) {
    return Parsed<Image>::failure(bytes.error());
  }
  return decodePng(*bytes, path);
}

Parsed<std::vector<std::uint8_t>> encodePng(const Image& image) {
  using Result = Parsed<std::vector<std::uint8_t>>;
  // libpng gets only a pointer and trusts the size: a 2x3 picture must bring exactly 24 bytes.
  if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return Result::failure("cannot encode PNG: the picture is empty or its pixel buffer has the wrong size");
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only computes the encoded size; the second call fills a buffer of
  // that length.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) == 0) {
    std::string message = std::string("cannot encode PNG (") + png.message + ")";
    png_image_free(&png);
    return Result::failure(message);
  }
  std::vector<std::uint8_t> out(size);
  if (png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr) == 0) {
    std::string message = std::string("cannot encode PNG (") + png.message + ")";
    png_image_free(&png);
    return Result::failure(message);
  }
  out.resize(size);
  return out;
}

Parsed<std::size_t> writePngFile(const Image& image, const std::string& path) {
  auto bytes = encodePng(image);
  if (!bytes) {
    return Parsed<std::size_t>::failure(path + ": " + bytes.error());
  }
  return writeFileBytes(path, bytes->data(), bytes->size());
}

}  // namespace stage
