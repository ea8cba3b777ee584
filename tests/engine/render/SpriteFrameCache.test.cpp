/*
 * Checks that a sprite sheet in plist form becomes named frames that share one picture, and that a
 * bad sheet leaves nothing behind. The sheet and its picture are written under gfx/, the shared
 * cache reads the sheet and finds the picture through the metadata, and a sprite is then made from
 * a frame's name alone. The tests use the same shared cache, so their exact counts need it to be
 * empty when a test starts.
 */
#include "engine/render/SpriteFrameCache.hpp"

#include <gtest/gtest.h>

#include "RenderFixture.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {
namespace {

using test::RenderTest;
using test::solidImage;

class SpriteFrameCacheTest : public RenderTest {};

// seven.png is marked rotated: its 10 x 20 frame lies on its side in the picture, 20 wide and 10
// high, so it fits the 16 pixel height and ends at x 20, where bar.png begins.
constexpr const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>seven.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{10,20}}</string>
      <key>offset</key><string>{1,0}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{12,22}</string>
    </dict>
    <key>bar.png</key>
    <dict>
      <key>frame</key><string>{{20,0},{8,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{8,8}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>symbols.pvr.ccz</string>
  </dict>
</dict>
</plist>
)";

TEST_F(SpriteFrameCacheTest, LoadsASheetAndItsPictureNamedInTheMetadata) {
  writePvrCcz("gfx/symbols.pvr.ccz", solidImage(32, 16, {10, 20, 30, 255}));
  writeFile("gfx/symbols.plist", kSheet);
  SpriteFrameCache& cache = SpriteFrameCache::shared();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("gfx/symbols.plist"));
  EXPECT_TRUE(cache.isSheetLoaded("gfx/symbols.plist"));
  EXPECT_EQ(cache.count(), 2u);
  SpriteFrame* seven = cache.spriteFrameByName("seven.png");
  ASSERT_NE(seven, nullptr);
  EXPECT_TRUE(seven->isRotated());
  EXPECT_EQ(seven->getRect(), (Rect{0, 0, 10, 20}));
  EXPECT_EQ(seven->getOriginalSize(), (Size{12, 22}));
  EXPECT_EQ(seven->getTexture()->width(), 32);
  EXPECT_FALSE(TextureCache::shared().isPlaceholder(seven->getTexture()));
  EXPECT_EQ(cache.spriteFrameByName("bar.png")->getTexture(), seven->getTexture());

  Sprite* s = Sprite::createWithSpriteFrameName("seven.png");
  // The sprite takes the untrimmed sourceSize, 12 x 22, not the 10 x 20 of the frame's rect.
  EXPECT_EQ(s->getContentSize(), (Size{12, 22}));
  EXPECT_EQ(s->getSpriteFrame(), seven);

  cache.removeSpriteFramesFromFile("gfx/symbols.plist");
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_FALSE(cache.hasSpriteFrame("seven.png"));
}

TEST_F(SpriteFrameCacheTest, DamagedOrMissingSheetAddsNothing) {
  // {{1,2}} gives one pair where a frame needs two, a position and a size.
  writeFile("gfx/broken.plist", "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
                                "<key>frame</key><string>{{1,2}}</string></dict></dict></dict></plist>");
  SpriteFrameCache& cache = SpriteFrameCache::shared();
  EXPECT_FALSE(cache.addSpriteFramesWithFile("gfx/broken.plist"));
  EXPECT_FALSE(cache.addSpriteFramesWithFile("gfx/absent.plist"));
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.spriteFrameByName("a.png"), nullptr);
}

}  // namespace
}  // namespace stage
