// PNG pictures: decoding from bytes or a file into an RGBA8 Image, and encoding an Image. Every
// colour type (palette, grey, 16-bit, with or without alpha) is converted to RGBA8 on reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/Image.hpp"
#include "engine/formats/Parsed.hpp"

namespace stage {

// Decodes a whole PNG file held in memory; name only labels error messages.
[[nodiscard]] Parsed<Image> decodePng(const std::uint8_t* data, std::size_t size, const std::string& name);
[[nodiscard]] Parsed<Image> decodePng(const std::vector<std::uint8_t>& bytes, const std::string& name);
// Reads and decodes the PNG file at path.
[[nodiscard]] Parsed<Image> readPngFile(const std::string& path);

// Encodes a picture as PNG bytes (RGBA, 8 bits per channel).
[[nodiscard]] Parsed<std::vector<std::uint8_t>> encodePng(const Image& image);
// Encodes and writes a picture to path; the value is the number of bytes written.
[[nodiscard]] Parsed<std::size_t> writePngFile(const Image& image, const std::string& path);

// True when the bytes start with the PNG signature.
[[nodiscard]] bool looksLikePng(const std::uint8_t* data, std::size_t size);

}  // namespace stage
