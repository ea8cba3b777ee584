/*
 * Tests PNG encoding and decoding in memory and through files. A generated RGBA picture is encoded
 * and decoded and its pixels compared byte for byte, which fits a lossless format. The remaining
 * tests feed in damaged, foreign, absent or inconsistent data and expect an error result instead
 * of a picture.
 */
#include "engine/formats/Png.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/formats/FileBytes.hpp"

namespace stage {
namespace {

// Pixel (0, 0) has alpha 0 but blue 200, so a codec that multiplies by alpha or clears invisible
// pixels would be caught. Larger pictures wrap: at x = 7 red is 280, stored as 24.
Image gradient(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.at(x, y);
      p[0] = static_cast<std::uint8_t>(x * 40);
      p[1] = static_cast<std::uint8_t>(y * 60);
      p[2] = 200;
      p[3] = static_cast<std::uint8_t>((x + y) * 30);
    }
  }
  return img;
}

TEST(Png, RoundTripsPixelsExactlyIncludingAlpha) {
  const Image img = gradient(5, 3);
  auto bytes = encodePng(img);
  ASSERT_TRUE(bytes) << bytes.error();
  auto back = decodePng(*bytes, "mem.png");
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Png, WritesAndReadsAFile) {
  const auto path = (std::filesystem::temp_directory_path() / "velmora_png_test.png").string();
  const Image img = gradient(4, 4);
  auto written = writePngFile(img, path);
  ASSERT_TRUE(written) << written.error();
  auto back = readPngFile(path);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->pixels, img.pixels);
  std::remove(path.c_str());
}

TEST(Png, RejectsDamagedDataWithAMessageNamingTheFile) {
  auto good = encodePng(gradient(8, 8));
  ASSERT_TRUE(good);
  std::vector<std::uint8_t> truncated(good->begin(), good->begin() + static_cast<long>(good->size() / 2));
  std::vector<std::uint8_t> corrupt = *good;
  // The signature and the IHDR chunk take 8 + 25 = 33 bytes and the closing IEND chunk 12. Sparing
  // both ends means that the decoder accepts the start and has to notice the damage further in.
  for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;
  std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  for (const std::vector<std::uint8_t>* bytes : {&truncated, &corrupt, &notPng}) {
    auto r = decodePng(*bytes, "gfx/broken.png");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("gfx/broken.png"), std::string::npos) << r.error();
  }
  // A null pointer is acceptable together with length 0 and must be answered by the signature
  // check.
  auto empty = decodePng(nullptr, 0, "empty.png");
  EXPECT_FALSE(empty);
  EXPECT_NE(empty.error().find("bad signature"), std::string::npos);
}

TEST(Png, MissingFileIsAnErrorNotACrash) {
  auto r = readPngFile("/nonexistent/velmora/none.png");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("/nonexistent/velmora/none.png: cannot open"), std::string::npos) << r.error();
}

TEST(Png, RefusesToEncodeAPictureWhoseBufferDoesNotMatchItsSize) {
  Image img(3, 3);
  // A 3 x 3 RGBA picture needs 36 bytes; with 5 an encoder that trusted the dimensions would read
  // past the buffer.
  img.pixels.resize(5);
  EXPECT_FALSE(encodePng(img));
  EXPECT_FALSE(encodePng(Image{}));
}

}  // namespace
}  // namespace stage
