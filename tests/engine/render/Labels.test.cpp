/*
 * Checks text labels: layout, wrapping, tint and font lookup, and the UTF-8 decoder. LabelTest
 * writes a tiny font with known metrics for each test, and record draws a label on a NullBackend,
 * so that tests can compare vertices and textures of the recorded calls by simple sums. Where real
 * pixels matter, a test draws on an OffscreenBackend or reads the label's texture. Loaded fonts
 * are cached across labels, so the fixture purges them around each test.
 */
#include <gtest/gtest.h>

#include "RenderFixture.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/SystemFontLabel.hpp"
#include "engine/render/TextAlignment.hpp"

namespace stage {
namespace {

using test::RenderTest;
using test::solidImage;

// The metrics are chosen for easy sums: A advances 5, B 7 and the space 3, and kerning pulls B one
// unit towards a preceding A. "AB" is thus 5 - 1 + 7 = 11 wide.
constexpr const char* kFnt =
    "info face=\"Test\" size=10\n"
    "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0\n"
    "char id=66 x=4 y=0 width=6 height=8 xoffset=1 yoffset=2 xadvance=7 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

class LabelTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Without this a font cached by an earlier test could be used in place of the files written
    // next.
    BitmapFontLabel::purgeCachedFonts();
    writePng("fnt/tiny.png", solidImage(16, 8, {255, 255, 255, 255}));
    writeFile("fnt/tiny.fnt", kFnt);
  }
  void TearDown() override {
    BitmapFontLabel::purgeCachedFonts();
    RenderTest::TearDown();
  }

  // Draws the node alone as one frame. The renderer works on a backend that outlives it, and the
  // backend is handed back after endFrame, so callers see a finished frame.
  static std::unique_ptr<NullBackend> record(Node* node) {
    auto backend = std::make_unique<NullBackend>();
    Renderer renderer(*backend);
    renderer.beginFrame({100, 100}, {0, 0, 0, 255});
    RenderContext ctx;
    ctx.renderer = &renderer;
    node->visit(ctx);
    renderer.endFrame();
    return backend;
  }
};

TEST_F(LabelTest, BitmapLabelPlacesGlyphsWithOffsetsAdvancesAndKerning) {
  BitmapFontLabel* label = BitmapFontLabel::create("AB", "fnt/tiny.fnt");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->getFont(), nullptr);
  EXPECT_EQ(label->getContentSize(), (Size{11, 10}));  // 5 - 1 + 7 wide, one line
  // With the anchor in the corner the label's bottom-left lies on the origin, so vertex positions
  // can be read as label coordinates.
  label->setAnchorPoint({0, 0});
  auto backend = record(label);
  ASSERT_EQ(backend->calls().size(), 1u);
  const auto& v = backend->calls()[0].vertices;
  // Each glyph has four vertices, of which the first is the bottom-left corner and the fourth the
  // top-right. Both glyphs share a page and so one call.
  ASSERT_EQ(v.size(), 8u);
  // A: pen 0, top 10 - yoffset 1 - height 8
  EXPECT_FLOAT_EQ(v[0].position.x, 0);
  EXPECT_FLOAT_EQ(v[0].position.y, 1);
  EXPECT_FLOAT_EQ(v[3].position.x, 4);
  EXPECT_FLOAT_EQ(v[3].position.y, 9);
  // B: pen 5 - 1 (kerning) + xoffset 1
  EXPECT_FLOAT_EQ(v[4].position.x, 5);
  // Top 10 - yoffset 2 - height 8.
  EXPECT_FLOAT_EQ(v[4].position.y, 0);
  // B takes columns 4 to 10 of the 16 wide page.
  EXPECT_FLOAT_EQ(v[4].texCoord.x, 4.0f / 16);
  EXPECT_FLOAT_EQ(v[7].texCoord.x, 10.0f / 16);
}

TEST_F(LabelTest, BitmapLabelLinesAlignAndWrapAtTheWidth) {
  BitmapFontLabel* label = BitmapFontLabel::create("AB\nA", "fnt/tiny.fnt", 0, TextAlignment::Center);
  EXPECT_EQ(label->lineCount(), 2);
  EXPECT_EQ(label->getContentSize(), (Size{11, 20}));
  label->setAnchorPoint({0, 0});
  auto backend = record(label);
  ASSERT_EQ(backend->calls().size(), 1u);
  const auto& v = backend->calls()[0].vertices;
  // Three glyphs of four vertices; the newline adds none, so index 8 starts the A of the second
  // line, at x (11 - 5) / 2 = 3.
  ASSERT_EQ(v.size(), 12u);
  EXPECT_FLOAT_EQ(v[8].position.x, 3);  // "A" (5 wide) centred in 11
  EXPECT_FLOAT_EQ(v[8].position.y, 1);  // second line: top 10

  label->setString("AB AB");
  // The text needs 11 + 3 + 11 = 25 units, so a width of 12 breaks it at the space. The content
  // then takes the set width, not the 11 of its longest line, and the space does not count as a
  // glyph.
  label->setWidth(12);
  label->setAlignment(TextAlignment::Right);
  EXPECT_EQ(label->lineCount(), 2);
  EXPECT_EQ(label->getContentSize(), (Size{12, 20}));
  EXPECT_EQ(label->glyphCount(), 4u);

  label->setWidth(0);
  EXPECT_EQ(label->lineCount(), 1);
  EXPECT_EQ(label->getContentSize().width, 11 + 3 + 11);
}

TEST_F(LabelTest, BitmapLabelTakesTheNodeColourAndScale) {
  BitmapFontLabel* label = BitmapFontLabel::create("A", "fnt/tiny.fnt");
  label->setColor({0, 255, 0});
  label->setScale(3);
  label->setAnchorPoint({0, 0});
  label->setPosition(10, 10);
  auto backend = OffscreenBackend::create(40, 40);
  ASSERT_NE(backend, nullptr);
  drawScene(label, *backend);
  // Glyph A covers x 0..4, y 1..9 of the label: frame x 10..22, y 13..37.
  EXPECT_EQ(backend->pixelAt(15, 20), (Color4B{0, 255, 0, 255}));
  // y 11 lies inside the label, which starts at 10, but below the glyph, so it stays clear; x 24
  // is past the glyph's right edge.
  EXPECT_EQ(backend->pixelAt(15, 11), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(backend->pixelAt(24, 20), (Color4B{0, 0, 0, 255}));
}

TEST_F(LabelTest, GlyphsOfSeveralPagesComeFromTheirOwnPictures) {
  writePng("fnt/p0.png", solidImage(8, 8, {255, 255, 255, 255}));
  writePng("fnt/p1.png", solidImage(16, 8, {255, 255, 255, 255}));
  writeFile("fnt/two.fnt",
            "common lineHeight=8 base=6 scaleW=16 scaleH=8 pages=2\n"
            "page id=0 file=\"p0.png\"\npage id=1 file=\"p1.png\"\n"
            "char id=49 x=0 y=0 width=4 height=8 xadvance=4 page=0\n"
            "char id=50 x=8 y=0 width=4 height=8 xadvance=4 page=1\n");
  BitmapFontLabel* label = BitmapFontLabel::create("12", "fnt/two.fnt");
  auto backend = record(label);
  // One call cannot draw from two textures, so each page gets its own. The widths 8 and 16 tell
  // the pictures apart.
  ASSERT_EQ(backend->calls().size(), 2u);
  EXPECT_EQ(backend->calls()[0].texture->width(), 8);
  EXPECT_EQ(backend->calls()[1].texture->width(), 16);
  // The glyph starts at column 8 of its own 16 wide page.
  EXPECT_FLOAT_EQ(backend->calls()[1].vertices[0].texCoord.x, 0.5f);
}

TEST_F(LabelTest, MissingFontDrawsNothingAndIsLoggedOnce) {
  int lines = 0;
  // Counts the lines that name the font. The second label asks for the same missing file and must
  // add none.
  const int id = addLogListener([&lines](std::string_view l) { lines += l.find("fnt/none.fnt") != std::string::npos; });
  BitmapFontLabel* a = BitmapFontLabel::create("123", "fnt/none.fnt");
  BitmapFontLabel* b = BitmapFontLabel::create("456", "fnt/none.fnt");
  removeLogListener(id);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->getFont(), nullptr);
  EXPECT_EQ(a->getContentSize(), (Size{0, 0}));
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(record(a)->calls().empty());
}

TEST_F(LabelTest, SystemFontLabelRendersTextThatGrowsWithItsString) {
  SystemFontLabel* label = SystemFontLabel::create("Hi", "Arial", 20);
  ASSERT_NE(label, nullptr);
  const Size small = label->getContentSize();
  // Ranges are used because the exact size depends on the font file and its rasteriser.
  EXPECT_GT(small.width, 10);
  EXPECT_GE(small.height, 20);
  EXPECT_LE(small.height, 30);
  int covered = 0;
  const Texture* tex = label->getTexture();
  ASSERT_NE(tex, nullptr);
  const std::vector<std::uint8_t>& px = tex->pixels();
  // Starts at byte 3 and steps by 4, so it looks at alpha only. Counting pixels more than half
  // opaque shows that text was drawn and not just an empty texture of a fitting size.
  for (std::size_t i = 3; i < px.size(); i += 4) covered += px[i] > 128;
  EXPECT_GT(covered, 20);
  label->setString("Hi Hi Hi");
  EXPECT_GT(label->getContentSize().width, small.width * 2);
  // Twice the width of "Hi" has no room for two words and the space between them, so each word
  // gets its own line. Height 0 leaves the height to the text.
  label->setDimensions({small.width * 2, 0});
  EXPECT_NEAR(label->getContentSize().height, small.height * 3, 3) << "wrapped into three lines";
}

TEST_F(LabelTest, SystemFontNamesMapOntoTheSystemFonts) {
  EXPECT_EQ(SystemFontLabel::fontFileFor("Arial"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(SystemFontLabel::fontFileFor("Helvetica-Bold"), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  EXPECT_EQ(SystemFontLabel::fontFileFor("Courier New"), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  int lines = 0;
  const int id = addLogListener([&lines](std::string_view l) { lines += l.find("nope.ttf") != std::string::npos; });
  SystemFontLabel* label = SystemFontLabel::create("x", "fonts/nope.ttf", 16);
  SystemFontLabel::create("y", "fonts/nope.ttf", 16);
  removeLogListener(id);
  EXPECT_EQ(lines, 1);
  EXPECT_GT(label->getContentSize().width, 0) << "falls back to DejaVu Sans";
}

// Complete sequences become one code point: c3 a9 gives e9. Bytes that form none are kept one by
// one with their own value, so the cut-off e2 82 gives two entries and no text is lost.
TEST(Utf8, DecodesMultibyteTextAndKeepsStrayBytes) {
  EXPECT_EQ(decodeUtf8("A\xc3\xa9\xe2\x82\xac"), (std::vector<std::uint32_t>{'A', 0xe9, 0x20ac}));
  EXPECT_EQ(decodeUtf8("\xff" "b"), (std::vector<std::uint32_t>{0xff, 'b'}));
  EXPECT_EQ(decodeUtf8("\xe2\x82"), (std::vector<std::uint32_t>{0xe2, 0x82}));
}

}  // namespace
}  // namespace stage
