/*
 * Tests reading sprite sheet plists into a list of frames plus the name and size of the atlas
 * texture. The two supported layouts tested here use different key names for the same facts, and
 * both must fill the same fields. Broken sheets must yield errors that name the file and, where a
 * single frame is at fault, its line and name. The parser for brace-delimited number strings,
 * which rectangles, sizes and offsets are written in, is tested directly at the end.
 */
#include "engine/formats/SpriteSheet.hpp"

#include <gtest/gtest.h>

namespace stage {
namespace {

// The two frames differ in rotation and trimming: seven.png has a source size of 34 x 44 around a
// 30 x 40 frame, while bell.png fills its source exactly. Names are not in alphabetical order, so
// the test can tell file order from sorting.
constexpr const char* kFormat2 = R"(<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>seven.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{30,40}}</string>
            <key>offset</key><string>{1,-2}</string>
            <key>rotated</key><true/>
            <key>sourceColorRect</key><string>{{1,2},{30,40}}</string>
            <key>sourceSize</key><string>{34,44}</string>
        </dict>
        <key>bell.png</key>
        <dict>
            <key>frame</key><string>{{50,0},{20,20}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{20,20}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>symbols.pvr.ccz</string>
        <key>size</key><string>{128,64}</string>
    </dict>
</dict>
</plist>
)";

TEST(SpriteSheet, ReadsFormatTwoWithRotatedFramesOffsetsAndSourceSizes) {
  auto r = parseSpriteSheet(kFormat2, "gfx/symbols.plist");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->format, 2);
  EXPECT_EQ(r->textureFileName, "symbols.pvr.ccz");
  EXPECT_FLOAT_EQ(r->textureWidth, 128);
  ASSERT_EQ(r->frames.size(), 2u);
  // Frames are addressed by index, which relies on their keeping the order of the file.
  const SheetFrame& seven = r->frames[0];
  EXPECT_EQ(seven.name, "seven.png");
  EXPECT_FLOAT_EQ(seven.x, 2);
  EXPECT_FLOAT_EQ(seven.y, 4);
  // Width and height come back as written, 30 x 40, although the frame is rotated. Whoever cuts it
  // out of the atlas has to swap them there.
  EXPECT_FLOAT_EQ(seven.width, 30);
  EXPECT_FLOAT_EQ(seven.height, 40);
  EXPECT_TRUE(seven.rotated);
  EXPECT_FLOAT_EQ(seven.offsetX, 1);
  EXPECT_FLOAT_EQ(seven.offsetY, -2);
  EXPECT_FLOAT_EQ(seven.sourceWidth, 34);
  EXPECT_FLOAT_EQ(seven.sourceHeight, 44);
  EXPECT_FALSE(r->frames[1].rotated);
}

TEST(SpriteSheet, ReadsFormatThreeWithAliases) {
  // In this layout textureRect takes the place of frame, spriteOffset of offset, spriteSourceSize
  // of sourceSize and textureRotated of rotated. A frame may also list further names under
  // aliases.
  constexpr const char* text = R"(<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>coin_01.png</key><dict>
    <key>aliases</key><array><string>coin.png</string></array>
    <key>spriteOffset</key><string>{-1,3}</string>
    <key>spriteSize</key><string>{16,18}</string>
    <key>spriteSourceSize</key><string>{20,24}</string>
    <key>textureRect</key><string>{{10,12},{16,18}}</string>
    <key>textureRotated</key><true/>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>3</integer>
  <key>realTextureFileName</key><string>coins.png</string>
  <key>textureFileName</key><string>coins_old.png</string>
</dict>
</dict></plist>)";
  auto r = parseSpriteSheet(text, "coins.plist");
  ASSERT_TRUE(r) << r.error();
  // Both texture keys are present with different values, and the one named realTextureFileName
  // must win.
  EXPECT_EQ(r->textureFileName, "coins.png");
  ASSERT_EQ(r->frames.size(), 1u);
  const SheetFrame& f = r->frames[0];
  EXPECT_FLOAT_EQ(f.x, 10);
  EXPECT_FLOAT_EQ(f.height, 18);
  EXPECT_TRUE(f.rotated);
  EXPECT_FLOAT_EQ(f.offsetX, -1);
  EXPECT_FLOAT_EQ(f.sourceHeight, 24);
  // An alias is kept on its frame and does not add a second one, which is why the list above has
  // size 1.
  EXPECT_EQ(f.aliases, std::vector<std::string>{"coin.png"});
}

TEST(SpriteSheet, DamagedSheetsNameTheFileLineAndFrame) {
  auto sheet = [](const std::string& frame, const std::string& meta = "<key>format</key><integer>2</integer>") {
    return "<plist version=\"1.0\"><dict><key>frames</key><dict>\n<key>a.png</key>\n<dict>" + frame +
           "</dict></dict>\n<key>metadata</key><dict>" + meta + "</dict></dict></plist>";
  };
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {sheet(""), "s.plist:3: frame \"a.png\": missing key \"frame\""},
      {sheet("<key>frame</key>\n<string>{{1,2},{3}}</string>"), "s.plist:4: frame \"a.png\": \"frame\" is not a"},
      {sheet("<key>frame</key><string>{{1,2},{3,4}}</string><key>rotated</key>\n<string>yes</string>"),
       "s.plist:4: frame \"a.png\": \"rotated\" must be true or false"},
      {sheet("<key>frame</key><string>{{1,2},{3,4}}</string>", "<key>format</key><integer>9</integer>"),
       "frame format 9 is not supported"},
      {sheet("<key>frame</key><string>{{100,2},{30,4}}</string>",
             "<key>format</key><integer>2</integer><key>size</key><string>{64,64}</string>"),
       "s.plist:3: frame \"a.png\": lies outside the 64x64 atlas"},
      {"<plist version=\"1.0\"><dict/></plist>", "needs a \"frames\" dict"},
  };
  for (const auto& c : cases) {
    auto r = parseSpriteSheet(c.text, "s.plist");
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.text << " -> " << r.error();
  }
}

// The count is passed in and must match exactly, so one function serves points and sizes (2) as
// well as rectangles (4). Spaces, fractions and negative numbers are allowed between the braces.
TEST(SpriteSheet, GeometryStringsNeedExactlyTheGivenCount) {
  float v[4];
  EXPECT_TRUE(parseGeometryString("{{1, 2}, {3.5, -4}}", v, 4));
  EXPECT_FLOAT_EQ(v[2], 3.5f);
  EXPECT_FLOAT_EQ(v[3], -4);
  EXPECT_TRUE(parseGeometryString("{5,6}", v, 2));
  // Too many numbers are refused just like too few, rather than ignoring the extra one.
  EXPECT_FALSE(parseGeometryString("{5,6,7}", v, 2));
  EXPECT_FALSE(parseGeometryString("{5}", v, 2));
  EXPECT_FALSE(parseGeometryString("{a,b}", v, 2));
  // Empty text holds no numbers and is a failure, not a row of zeros.
  EXPECT_FALSE(parseGeometryString("", v, 2));
}

}  // namespace
}  // namespace stage
