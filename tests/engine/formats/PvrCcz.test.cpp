/*
 * Tests the compressed picture container, a 16-byte header followed by a zlib stream that holds a
 * tag, the dimensions and raw RGBA pixels. Containers are assembled by hand to test the reader and
 * also produced by the encoder, so a mistake shared by encoder and reader cannot hide. Parameters
 * of the hand-made builder introduce one inconsistency at a time for the error table. The last
 * test checks that a general entry point tells this format from PNG by content.
 */
#include "engine/formats/PvrCcz.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "engine/formats/Png.hpp"

namespace stage {
namespace {

// Channels depend on different coordinates, so swapped rows, columns or channels would show. Alpha
// is 0 where x == y while green and blue are not, which reveals any loss of colour under
// transparent pixels.
Image checker() {
  Image img(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = img.at(x, y);
      p[0] = static_cast<std::uint8_t>(10 * x);
      p[1] = static_cast<std::uint8_t>(100 + y);
      p[2] = 7;
      p[3] = static_cast<std::uint8_t>(x == y ? 0 : 128);
    }
  return img;
}

// Builds a container by hand so that the layout is checked independently of the encoder.
std::vector<std::uint8_t> handMade(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& px,
                                   std::uint16_t type = 0, std::uint16_t version = 2, int lengthDelta = 0) {
  // The payload begins with 12 bytes: the tag, then width and height with the lowest byte first.
  // For 3 x 2 pixels the total is 12 + 24 = 36.
  std::vector<std::uint8_t> payload = {'R', 'G', 'B', 'A'};
  for (int i = 0; i < 4; ++i) payload.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  for (int i = 0; i < 4; ++i) payload.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
  payload.insert(payload.end(), px.begin(), px.end());
  // The variable starts as the capacity for compress and afterwards holds the real length, to
  // which the vector is then cut.
  uLongf bound = compressBound(static_cast<uLong>(payload.size()));
  std::vector<std::uint8_t> z(bound);
  compress(z.data(), &bound, payload.data(), static_cast<uLong>(payload.size()));
  z.resize(bound);
  // The delta falsifies just the declared length; the stream itself still unpacks to the true
  // size.
  const std::uint32_t len = static_cast<std::uint32_t>(static_cast<int>(payload.size()) + lengthDelta);
  // Header numbers have their highest byte first, the reverse of the payload's order. A length of
  // 36 is stored as 0, 0, 0, 36.
  const std::uint8_t header[16] = {'C', 'C', 'Z', '!', static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type),
                                   static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version), 0, 0, 0, 0,
                                   static_cast<std::uint8_t>(len >> 24), static_cast<std::uint8_t>(len >> 16),
                                   static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)};
  std::vector<std::uint8_t> out;
  out.reserve(sizeof header + z.size());
  for (std::uint8_t b : header) out.push_back(b);
  for (std::uint8_t b : z) out.push_back(b);
  return out;
}

TEST(PvrCcz, ReadsTheAgreedLayout) {
  const Image img = checker();
  auto r = decodePvrCcz(handMade(3, 2, img.pixels), "gfx/sheet.pvr.ccz");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->width, 3);
  EXPECT_EQ(r->height, 2);
  EXPECT_EQ(r->pixels, img.pixels);
}

TEST(PvrCcz, EncoderWritesWhatTheReaderReads) {
  const Image img = checker();
  auto bytes = encodePvrCcz(img);
  ASSERT_TRUE(bytes) << bytes.error();
  ASSERT_GE(bytes->size(), 16u);
  // memcmp is needed because the expected header contains zero bytes, at which a string comparison
  // would stop. The bytes say type 0 and version 2.
  EXPECT_EQ(std::memcmp(bytes->data(), "CCZ!\0\0\0\2\0\0\0\0", 12), 0);
  // The top byte is widened to unsigned before shifting, since a byte promoted to int could
  // overflow into the sign bit at 24 places.
  const std::uint32_t len = (std::uint32_t{(*bytes)[12]} << 24) | ((*bytes)[13] << 16) | ((*bytes)[14] << 8) | (*bytes)[15];
  EXPECT_EQ(len, 12u + 3 * 2 * 4);
  auto back = decodePvrCcz(*bytes, "x");
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->pixels, img.pixels);
}

TEST(PvrCcz, DamagedContainersGiveAClearError) {
  const Image img = checker();
  auto good = handMade(3, 2, img.pixels);
  std::vector<std::uint8_t> flipped = good;
  // Starts after the 16 header bytes and the 2-byte zlib header, so the stream looks plausible at
  // first and fails during unpacking.
  for (std::size_t i = 18; i < flipped.size(); ++i) flipped[i] ^= 0xff;
  // A tiny stream whose header claims a 4096 x 4096 picture.
  std::vector<std::uint8_t> boasting = handMade(1, 1, {1, 2, 3, 4});
  // 12 + 67108864 = 67108876 bytes, far more than the few bytes of stream could expand to. The
  // reader is expected to refuse from the lengths, before unpacking.
  const std::uint32_t claimed = 12 + 4096u * 4096u * 4u;
  for (int i = 0; i < 4; ++i) boasting[12 + i] = static_cast<std::uint8_t>(claimed >> (24 - 8 * i));
  std::vector<std::uint8_t> enciphered = good;
  enciphered[3] = 'p';
  // Each case breaks one thing. A delta of -4 declares 32 bytes where 36 come out and +4 declares
  // 40; calling the same 24 pixel bytes 4 x 2 demands 32. Cutting 6 bytes off the end removes the
  // 4-byte zlib checksum and a little of the data.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expected;
  } cases[] = {
      {"empty", {}, "bad magic"},
      {"short header", {'C', 'C', 'Z', '!', 0, 0}, "header: truncated"},
      {"bzip2 type", handMade(3, 2, img.pixels, 1), "compression type 1"},
      {"version 3", handMade(3, 2, img.pixels, 0, 3), "version 3"},
      {"length too small", handMade(3, 2, img.pixels, 0, 2, -4), "longer than"},
      {"length too large", handMade(3, 2, img.pixels, 0, 2, +4), "where the header gives"},
      {"size mismatch", handMade(4, 2, img.pixels), "pixel bytes for a 4x2 picture"},
      {"zero width", handMade(0, 2, {}), "out of range"},
      {"truncated stream", std::vector<std::uint8_t>(good.begin(), good.end() - 6), "damaged zlib stream"},
      {"garbled stream", flipped, "damaged zlib stream"},
      {"enciphered", enciphered, "enciphered"},
      {"length beyond the stream", boasting, "-byte stream can hold"},
      {"truncated to header", std::vector<std::uint8_t>(good.begin(), good.begin() + 16), "damaged zlib stream"},
  };
  for (const auto& c : cases) {
    auto r = decodePvrCcz(c.bytes, "gfx/damaged.pvr.ccz");
    ASSERT_FALSE(r) << c.what;
    // The prefix with the colon is checked apart from the reason, so both the file name and its
    // position before the message are covered.
    EXPECT_NE(r.error().find("gfx/damaged.pvr.ccz: "), std::string::npos) << c.what << ": " << r.error();
    EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.what << ": " << r.error();
  }
}

// The names given are labels and their extensions play no part; text that matches neither
// signature gives an error that carries the name.
TEST(PvrCcz, DecodePictureChoosesTheFormatByItsFirstBytes) {
  const Image img = checker();
  auto png = encodePng(img);
  auto ccz = encodePvrCcz(img);
  ASSERT_TRUE(png && ccz);
  auto a = decodePicture(*png, "a.png");
  auto b = decodePicture(*ccz, "b.pvr.ccz");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pixels, img.pixels);
  EXPECT_EQ(b->pixels, img.pixels);
  auto c = decodePicture(std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}, "c.txt");
  ASSERT_FALSE(c);
  EXPECT_NE(c.error().find("c.txt: not a picture"), std::string::npos);
}

}  // namespace
}  // namespace stage
