/*
 * Checks the parser for text BMFont descriptions, first on a complete font and then on a table of
 * broken ones. The parser takes the text and a file name; the name serves to label errors, so no
 * file is read here. The good font is queried through its fields and through the glyph and kerning
 * lookups, while the broken ones are matched against a fragment of the error message.
 */
#include "engine/formats/BMFont.hpp"

#include <gtest/gtest.h>

namespace stage {
namespace {

// The lines end in CR LF and the columns are padded with runs of spaces, so the parser has to cope
// with both. Ids 65 and 86 are 'A' and 'V', the pair that the kerning line joins.
constexpr const char* kFont =
    "info face=\"DejaVu Sans\" size=32 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\r\n"
    "common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
    "page id=0 file=\"digits_0.png\"\r\n"
    "page id=1 file=\"digits_1.png\"\r\n"
    "chars count=3\r\n"
    "char id=48   x=0     y=0     width=18    height=26    xoffset=1     yoffset=4     xadvance=20    page=0  chnl=15\r\n"
    "char id=65   x=20    y=0     width=22    height=26    xoffset=-1    yoffset=4     xadvance=21    page=1  chnl=15\r\n"
    "char id=86   x=44    y=0     width=22    height=26    xoffset=0     yoffset=4     xadvance=21    page=1  chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-2\r\n";

TEST(BMFont, ReadsInfoCommonPagesCharsAndKernings) {
  auto r = parseBMFont(kFont, "wm/fnt/digits.fnt");
  ASSERT_TRUE(r) << r.error();
  const BMFontDefinition& f = *r;
  EXPECT_EQ(f.face, "DejaVu Sans");
  EXPECT_EQ(f.size, 32);
  EXPECT_TRUE(f.bold);
  // The last of the four values 1,2,3,4; checking it shows that the whole list was read.
  EXPECT_EQ(f.padding[3], 4);
  EXPECT_EQ(f.lineHeight, 38);
  EXPECT_EQ(f.base, 30);
  EXPECT_EQ(f.scaleW, 256);
  EXPECT_EQ(f.scaleH, 128);
  ASSERT_EQ(f.pages.size(), 2u);
  EXPECT_EQ(f.pages[1], "digits_1.png");
  ASSERT_EQ(f.chars.size(), 3u);
  const BMFontGlyph* a = f.glyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->x, 20);
  EXPECT_EQ(a->xoffset, -1);
  EXPECT_EQ(a->xadvance, 21);
  EXPECT_EQ(a->page, 1);
  // A character without a char line yields a null pointer, so callers must test the result before
  // using it.
  EXPECT_EQ(f.glyph('Z'), nullptr);
  EXPECT_EQ(f.kerning('A', 'V'), -2);
  // Kerning belongs to an ordered pair: 65 then 86 has an entry, the reverse has none and counts
  // as 0.
  EXPECT_EQ(f.kerning('V', 'A'), 0);
}

TEST(BMFont, DamagedFilesNameTheFileAndLine) {
  const std::string common = "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n";
  const std::string page = "page id=0 file=\"a.png\"\n";
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {"", "f.fnt: no common line"},
      {"<?xml version=\"1.0\"?>\n<font/>\n", "f.fnt: no common line"},
      {"common lineHeight=10 base=8 scaleW=64 pages=1\n", "f.fnt:1: common: missing scaleH"},
      {"common lineHeight=ten base=8 scaleW=64 scaleH=64 pages=1\n", "f.fnt:1: common: lineHeight=\"ten\" is not an integer"},
      {"common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=0\n", "f.fnt:1: common: pages=0 is out of range"},
      {common + "page id=3 file=\"a.png\"\n", "f.fnt:2: page: id 3 is outside"},
      {common + "page id=0\n", "f.fnt:2: page: missing file"},
      {common + "page id=0 file=\"a.png\n", "f.fnt:2: unterminated quoted value"},
      {common, "f.fnt: page 0 has no page line"},
      {common + page + "char id=65 x=0 y=0 width=5 height=5 page=1\n", "f.fnt:3: char 65 is on page 1"},
      {common + page + "char x=0 y=0\n", "f.fnt:3: char: missing id"},
      {common + page + "char id=66 x=-3 y=0 width=5 height=5\n", "f.fnt:3: char 66: negative"},
      {common + page + "kerning first=65 second=66\n", "f.fnt:3: kerning: missing amount"},
      {"info face=\"x\" padding=1,2\n" + common, "f.fnt:1: info: padding=\"1,2\" is not a list of 4 integers"},
      {"char id=65\n" + common, "f.fnt:1: char line before the common line"},
  };
  for (const auto& c : cases) {
    auto r = parseBMFont(c.text, "f.fnt");
    ASSERT_FALSE(r) << c.text;
    // Searching for a fragment leaves the rest of the wording free to change; the text and actual
    // error are printed when it is not found.
    EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.text << " -> " << r.error();
  }
}

}  // namespace
}  // namespace stage
