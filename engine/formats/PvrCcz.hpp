// The .pvr.ccz picture container. A 16-byte header ("CCZ!", u16 big-endian compression type 0 =
// zlib, u16 BE version 2, u32 BE reserved, u32 BE uncompressed length) followed by one zlib stream
// of the payload: "RGBA", u32 little-endian width, u32 LE height, then width*height*4 bytes RGBA8
// (straight alpha, rows from the top). Enciphered archives ("CCZp") are refused with a clear message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/Image.hpp"
#include "engine/formats/Parsed.hpp"

namespace stage {

// Decodes a whole container held in memory; name only labels error messages.
[[nodiscard]] Parsed<Image> decodePvrCcz(const std::uint8_t* data, std::size_t size, const std::string& name);
[[nodiscard]] Parsed<Image> decodePvrCcz(const std::vector<std::uint8_t>& bytes, const std::string& name);
// Reads and decodes the container file at path.
[[nodiscard]] Parsed<Image> readPvrCczFile(const std::string& path);

// Encodes a picture as a container.
[[nodiscard]] Parsed<std::vector<std::uint8_t>> encodePvrCcz(const Image& image);
// Encodes and writes a picture to path; the value is the number of bytes written.
[[nodiscard]] Parsed<std::size_t> writePvrCczFile(const Image& image, const std::string& path);

// True when the bytes start with a container magic ("CCZ!" or "CCZp").
[[nodiscard]] bool looksLikePvrCcz(const std::uint8_t* data, std::size_t size);

// Decodes a picture of either kind (PNG or .pvr.ccz), chosen by its first bytes.
[[nodiscard]] Parsed<Image> decodePicture(const std::uint8_t* data, std::size_t size, const std::string& name);
[[nodiscard]] Parsed<Image> decodePicture(const std::vector<std::uint8_t>& bytes, const std::string& name);

}  // namespace stage
