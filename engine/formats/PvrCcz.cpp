/*
 * Reads and writes the zlib-packed picture container, and picks the right decoder for a picture of
 * unknown kind. Decoding checks the 16-byte header first, then inflates into a buffer of exactly
 * the stated length, then checks the inner payload header against that length before copying
 * pixels. Encoding builds the same two layers from the inside out. The container header is
 * big-endian and the payload header little-endian, so the byte helpers must not be swapped.
 */
#include "engine/formats/PvrCcz.hpp"

#include <zlib.h>

#include <cstring>

#include "engine/formats/FileBytes.hpp"
#include "engine/formats/Png.hpp"

namespace stage {

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kPayloadHeader = 12;  // "RGBA" + width + height
constexpr std::uint16_t kVersion = 2;

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
  // Each byte is widened before the shift, since a byte promoted to int and shifted by 24 could
  // reach the sign bit. The bytes 00 00 01 0C read as 268 here, whereas le32 takes the lowest byte
  // first.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
void putBe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
void putBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// Both magics count as a match, so that decodePicture hands an enciphered file to decodePvrCcz,
// which refuses it with its own message instead of "not a picture".
bool looksLikePvrCcz(const std::uint8_t* data, std::size_t size) {
  return size >= 4 && (std::memcmp(data, "CCZ!", 4) == 0 || std::memcmp(data, "CCZp", 4) == 0);
}

Parsed<Image> decodePvrCcz(const std::uint8_t* data, std::size_t size, const std::string& name) {
  auto fail = [&name](const std::string& what) { return Parsed<Image>::failure(name + ": " + what); };
  if (size < 4 || !looksLikePvrCcz(data, size)) {
    return fail("not a .pvr.ccz container (bad magic)");
  }
  // Tested before the header length, so even a cut-off enciphered file is named as such.
  if (std::memcmp(data, "CCZp", 4) == 0) {
    return fail("enciphered .pvr.ccz containers are not supported");
  }
  if (size < kHeaderSize) {
    return fail("header: truncated (" + std::to_string(size) + " of 16 bytes)");
  }
  const std::uint16_t type = be16(data + 4);
  const std::uint16_t version = be16(data + 6);
  const std::uint32_t length = be32(data + 12);
  if (type != 0) {
    return fail("header: compression type " + std::to_string(type) + " is not supported (only 0, zlib)");
  }
  if (version != kVersion) {
    return fail("header: version " + std::to_string(version) + " is not supported (expected 2)");
  }
  // The lower bound guarantees that the 12 payload header bytes read later exist. The upper one is
  // 12 + 8192 * 8192 * 4 = 268435468 bytes; it is written out here, so changing kMaxImageSide does
  // not move it.
  constexpr std::uint64_t kMaxLength = kPayloadHeader + std::uint64_t{8192} * 8192 * 4;
  if (length < kPayloadHeader || length > kMaxLength) {
    return fail("header: uncompressed length " + std::to_string(length) + " is out of range");
  }
  // Deflate packs at most about 1032 bytes into one, so a header that claims far more than its stream
  // can hold is refused before the buffer is made (a few bytes must not cost a quarter gigabyte).
  constexpr std::uint64_t kMaxDeflateRatio = 1032;
  // Lets very short streams pass the estimate: 10 stream bytes may claim up to 10 * 1032 + 64 =
  // 10384 bytes.
  constexpr std::uint64_t kStreamSlack = 64;
  const std::uint64_t stream = size - kHeaderSize;
  if (length > stream * kMaxDeflateRatio + kStreamSlack) {
    return fail("header: uncompressed length " + std::to_string(length) + " is more than a " +
                std::to_string(stream) + "-byte stream can hold");
  }
  std::vector<std::uint8_t> payload(length);
  // On input this is the capacity of the buffer, on return the number of bytes inflated.
  uLongf produced = length;
  const int rc = uncompress(payload.data(), &produced, data + kHeaderSize, static_cast<uLong>(size - kHeaderSize));
  // A full buffer with Z_BUF_ERROR means the stream still had output to give. This case must come
  // before the general rc test, which would report it as a damaged stream.
  if (rc == Z_BUF_ERROR && produced == length) {
    return fail("payload: longer than the " + std::to_string(length) + " bytes the header gives");
  }
  if (rc != Z_OK) {
    return fail(std::string("payload: damaged zlib stream (") + zError(rc) + ")");
  }
  // A valid stream may still end early; without this test the tail of the buffer would pass as
  // zero pixels.
  if (produced != length) {
    return fail("payload: " + std::to_string(produced) + " bytes where the header gives " + std::to_string(length));
  }
  if (std::memcmp(payload.data(), "RGBA", 4) != 0) {
    return fail("payload: pixel format is not RGBA");
  }
  const std::uint32_t width = le32(payload.data() + 4);
  const std::uint32_t height = le32(payload.data() + 8);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
    return fail("payload: size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
  }
  // Computed in 64 bits so that the product cannot wrap. A 16x16 picture needs 12 + 1024 = 1036
  // bytes, and any other header length is refused, which keeps the copy below within the payload.
  const std::uint64_t expected = kPayloadHeader + std::uint64_t{width} * height * 4;
  if (expected != length) {
    return fail("payload: " + std::to_string(length - kPayloadHeader) + " pixel bytes for a " + std::to_string(width) +
                "x" + std::to_string(height) + " picture (expected " + std::to_string(expected - kPayloadHeader) + ")");
  }
  Image image(static_cast<int>(width), static_cast<int>(height));
  std::memcpy(image.pixels.data(), payload.data() + kPayloadHeader, image.pixels.size());
  return image;
}

Parsed<Image> decodePvrCcz(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return decodePvrCcz(bytes.data(), bytes.size(), name);
}

Parsed<Image> readPvrCczFile(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) {
    return Parsed<Image>::failure(bytes.error());
  }
  return decodePvrCcz(*bytes, path);
}

Parsed<std::vector<std::uint8_t>> encodePvrCcz(const Image& image) {
  using Result = Parsed<std::vector<std::uint8_t>>;
  if (image.empty() || image.width > kMaxImageSide || image.height > kMaxImageSide ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return Result::failure("cannot encode .pvr.ccz: the picture is empty, too big or its pixel buffer has the wrong size");
  }
  std::vector<std::uint8_t> payload(kPayloadHeader + image.pixels.size());
  std::memcpy(payload.data(), "RGBA", 4);
  putLe32(payload.data() + 4, static_cast<std::uint32_t>(image.width));
  putLe32(payload.data() + 8, static_cast<std::uint32_t>(image.height));
  std::memcpy(payload.data() + kPayloadHeader, image.pixels.data(), image.pixels.size());

  // Starts as the worst-case compressed size, which sizes the buffer; compress2 replaces it with
  // the size really written, and the final resize cuts off the rest.
  uLongf bound = compressBound(static_cast<uLong>(payload.size()));
  std::vector<std::uint8_t> out(kHeaderSize + bound);
  std::memcpy(out.data(), "CCZ!", 4);
  putBe16(out.data() + 4, 0);
  putBe16(out.data() + 6, kVersion);
  // The reserved field is written as zero, and decodePvrCcz does not look at it.
  putBe32(out.data() + 8, 0);
  putBe32(out.data() + 12, static_cast<std::uint32_t>(payload.size()));
  const int rc = compress2(out.data() + kHeaderSize, &bound, payload.data(), static_cast<uLong>(payload.size()),
                           Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) {
    return Result::failure(std::string("cannot encode .pvr.ccz (") + zError(rc) + ")");
  }
  out.resize(kHeaderSize + bound);
  return out;
}

Parsed<std::size_t> writePvrCczFile(const Image& image, const std::string& path) {
  auto bytes = encodePvrCcz(image);
  if (!bytes) {
    return Parsed<std::size_t>::failure(path + ": " + bytes.error());
  }
  return writeFileBytes(path, bytes->data(), bytes->size());
}

Parsed<Image> decodePicture(const std::uint8_t* data, std::size_t size, const std::string& name) {
  if (looksLikePvrCcz(data, size)) {
    return decodePvrCcz(data, size, name);
  }
  if (looksLikePng(data, size)) {
    return decodePng(data, size, name);
  }
  return Parsed<Image>::failure(name + ": not a picture (neither PNG nor .pvr.ccz)");
}

Parsed<Image> decodePicture(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return decodePicture(bytes.data(), bytes.size(), name);
}

}  // namespace stage
