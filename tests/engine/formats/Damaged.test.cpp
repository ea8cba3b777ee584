// Every loader meets every truncation and a sweep of corrupted bytes of a valid file: each one
// returns a value or an error naming the file, and never crashes (the sanitizer build checks the
// memory side).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/formats/BMFont.hpp"
#include "engine/formats/ParticleDefinition.hpp"
#include "engine/formats/Plist.hpp"
#include "engine/formats/Png.hpp"
#include "engine/formats/PvrCcz.hpp"
#include "engine/formats/SpriteSheet.hpp"

namespace stage {
namespace {

using Loader = std::function<std::string(const std::string& bytes)>;  // "" on success, else the error

// Reduces results of different value types to one string so that a single sweep can serve all
// loaders. Since an empty string stands for success, it relies on failures having a non-empty
// message.
template <class T>
std::string errorOf(const Parsed<T>& p) {
  return p ? std::string() : p.error();
}

// The loader must report errors under the name "damaged.file", because that is what the sweep
// searches for. The intact bytes are tried first: if they did not load, the damaged variants would
// prove nothing about deeper parsing.
void sweep(const std::string& good, const Loader& load) {
  ASSERT_EQ(load(good), "") << "the intact file loads";
  // Lengths run from 0 to size - 1, so the empty input is included. Success is accepted too, since
  // losing a trailing newline, for instance, can leave a valid document.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::string e = load(good.substr(0, n));
    if (!e.empty()) {
      EXPECT_NE(e.find("damaged.file"), std::string::npos) << e;
    }
  }
  // Every third byte is enough to reach all parts of the file while keeping the number of loads
  // down; each pass damages a fresh copy, so errors do not pile up.
  for (std::size_t i = 0; i < good.size(); i += 3) {
    std::string bad = good;
    // XOR with a non-zero mask guarantees a changed byte. The mask includes the top bit, so an
    // ASCII character leaves the ASCII range: 'a' (0x61) becomes 0xc4.
    bad[i] = static_cast<char>(bad[i] ^ 0xa5);
    const std::string e = load(bad);
    if (!e.empty()) {
      EXPECT_NE(e.find("damaged.file"), std::string::npos) << e;
    }
  }
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// 6 x 5 pixels of 4 bytes make 120 values. The cast wraps them modulo 256, so the last one, 119 *
// 7 = 833, is stored as 65.
Image smallPicture() {
  Image img(6, 5);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<std::uint8_t>(i * 7);
  return img;
}

// Going through decodePicture means that damage to the first bytes also exercises the choice of
// format, not just the two decoders behind it.
TEST(DamagedFiles, PicturesNeverCrashTheDecoders) {
  auto png = encodePng(smallPicture());
  auto ccz = encodePvrCcz(smallPicture());
  ASSERT_TRUE(png && ccz);
  const Loader picture = [](const std::string& b) { return errorOf(decodePicture(bytesOf(b), "damaged.file")); };
  sweep(std::string(png->begin(), png->end()), picture);
  sweep(std::string(ccz->begin(), ccz->end()), picture);
}

// The three documents are small because the cost grows with the square of the length: each byte
// adds another load of nearly the whole text.
TEST(DamagedFiles, DocumentsNeverCrashTheParsers) {
  const std::string sheet =
      "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict>"
      "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
      "<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict></dict>"
      "<key>metadata</key><dict><key>format</key><integer>2</integer>"
      "<key>textureFileName</key><string>a.pvr.ccz</string></dict></dict></plist>";
  sweep(sheet, [](const std::string& t) { return errorOf(parseSpriteSheet(t, "damaged.file")); });

  // The blob entry is there to send a data element, and so the base64 decoder, through the sweep
  // as well.
  const std::string emitter =
      "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>50</integer>"
      "<key>duration</key><real>-1</real><key>particleLifespan</key><real>1.5</real>"
      "<key>startColorRed</key><real>1</real><key>textureFileName</key><string>p.png</string>"
      "<key>blob</key><data>aGVsbG8=</data></dict></plist>";
  sweep(emitter, [](const std::string& t) { return errorOf(parseParticleDefinition(t, "damaged.file")); });

  // One line of each main kind is present, including a kerning pair, so cuts and flips land in
  // each of their readers.
  const std::string font =
      "info face=\"F\" size=8 padding=0,0,0,0 spacing=1,1\n"
      "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
      "page id=0 file=\"f.png\"\n"
      "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0\n"
      "kerning first=65 second=65 amount=-1\n";
  sweep(font, [](const std::string& t) { return errorOf(parseBMFont(t, "damaged.file")); });
}

}  // namespace
}  // namespace stage
