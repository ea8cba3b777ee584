// Draws a few screens of the game from the generated content with the engine's own renderer, off
// screen: every picture, sheet and font must load (no placeholder, no complaint in the log). The
// pictures are kept in the build folder (content-shots/) for a look by eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "engine/render/TextureCache.hpp"

namespace fs = std::filesystem;

namespace {

// The build passes this folder in as a macro. The generated content is read from below it and the
// screenshots are written there.
const fs::path kBuild = VELMORA_BINARY_DIR;

// Gives each test a fresh engine state and an empty root node. A test loads its sheets, hangs
// sprites and labels on the root with the helpers, and ends with shoot(), which draws the tree and
// does the checking.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine's services are shared by the whole process. Without the resets, search paths,
    // textures or frames from an earlier test could satisfy a lookup that ought to fail here. The
    // resource root is set after the reset, which would otherwise discard it.
    stage::FileUtils::resetShared();
    stage::FileUtils::shared().setResourceRoot((kBuild / "assets").string());
    stage::TextureCache::resetShared();
    stage::SpriteFrameCache::resetShared();
    // The listener is in place before a test loads its first picture, so complaints from building
    // the tree are kept as well as those from drawing it. It captures this, so it must be removed
    // before the fixture goes.
    listener_ = stage::addLogListener([this](std::string_view line) {
      if (line.starts_with("texture>") || line.starts_with("sheet>") || line.starts_with("font>")) {
        complaints_.emplace_back(line);
      }
    });
    root_ = stage::Node::create();
    // The extra reference keeps the root alive until TearDown releases it, whatever the release
    // pool does in between.
    root_->retain();
  }
  // The order matters. The listener goes first, because it writes into this object. The tree is
  // then released and the pool drained, so that the sprites let go of their textures and frames
  // before the caches are reset. The second drain takes care of anything the resets leave in the
  // pool.
  void TearDown() override {
    stage::removeLogListener(listener_);
    root_->release();
    stage::ReleasePool::shared().drain();
    stage::SpriteFrameCache::resetShared();
    stage::TextureCache::resetShared();
    stage::ReleasePool::shared().drain();
  }

  // A picture file centred at (x, y) of the 960 x 640 frame.
  stage::Sprite* picture(const std::string& file, float x, float y, int z = 0) {
    // The tree holds the sprite after addChild. The returned pointer is only for adjusting the
    // anchor or scale, or for adding children, while the root lives.
    stage::Sprite* s = stage::Sprite::create(file);
    s->setPosition(x, y);
    root_->addChild(s, z);
    return s;
  }
  // Takes a frame by name from the frame cache, so the sheet that holds it has to be added first.
  // All frames share z 1, above the backdrops at -2 and -1 and below the panels from 2 upwards.
  stage::Sprite* frame(const std::string& name, float x, float y) {
    stage::Sprite* s = stage::Sprite::createWithSpriteFrameName(name);
    s->setPosition(x, y);
    root_->addChild(s, 1);
    return s;
  }
  // Labels sit at z 5, above every picture of these screens, whose highest z is 4.
  void text(const std::string& t, const std::string& font, float x, float y, float scale) {
    stage::BitmapFontLabel* l = stage::BitmapFontLabel::create(t, font);
    l->setPosition(x, y);
    l->setScale(scale);
    root_->addChild(l, 5);
  }

  // Draws the tree, saves it, and checks that nothing was missing.
  void shoot(const std::string& name) {
    auto backend = stage::OffscreenBackend::create(960, 640);
    ASSERT_NE(backend, nullptr);
    stage::Renderer renderer(*backend);
    // The frame starts out opaque black, so a magenta pixel found later must come from something
    // drawn.
    renderer.beginFrame({960, 640}, {0, 0, 0, 255});
    stage::RenderContext ctx;
    ctx.renderer = &renderer;
    root_->visit(ctx);
    renderer.endFrame();
    fs::create_directories(kBuild / "content-shots");
    EXPECT_TRUE(backend->saveScreenshot((kBuild / "content-shots" / name).string()));
    // Reported only after the visit, so a file that is first missed while drawing counts too.
    for (const auto& c : complaints_) ADD_FAILURE() << c;
    // The placeholder's magenta squares show wherever a picture was missing.
    int magenta = 0;
    // Every second pixel in both directions is enough to meet a square of the placeholder, and it
    // cuts the reads from 614,400 to 153,600. The comparison is exact, so a merely similar pink in
    // the artwork does not count.
    for (int y = 0; y < 640; y += 2) {
      for (int x = 0; x < 960; x += 2) {
        stage::Color4B p = backend->pixelAt(x, y);
        if (p.r == 255 && p.g == 0 && p.b == 255) ++magenta;
      }
    }
    EXPECT_EQ(magenta, 0) << name;
  }

  stage::Node* root_ = nullptr;
  // The handle from addLogListener, which TearDown needs to remove the listener again.
  int listener_ = 0;
  std::vector<std::string> complaints_;
};

}  // namespace

TEST_F(Screens, ClassicMachineDrawsFromItsSheetFrameAndPanel) {
  // The sheets come before any call of frame(), and a failure here ends the test before sprites
  // are made from names the cache does not know.
  ASSERT_TRUE(stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/athera.plist"));
  ASSERT_TRUE(stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/athera_mis.plist"));
  picture("gfx/img_lobby_bg1.png", 480, 320, -2);
  picture("gfx/img_athera_bg.png", 481, 318.5f, -1);
  const char* names[] = {"athera1.png", "athera5.png",   "athera_wild.png", "athera9.png",  "athera2.png",
                         "athera7.png", "athera_exp.png", "athera3.png",     "athera11.png", "athera_scatter.png",
                         "athera4.png", "athera8.png",   "athera_bonus.png", "athera6.png",  "athera10.png"};
  // Five columns 139 apart and four rows 128 apart, counted from the bottom. The halves 65.5 and
  // 64 move from a cell's corner to its centre, so the first symbol is at (198.5, 132) and the top
  // row at y 516. The index walks through the names with a wrap at 15: column 2, row 1 gives 8 + 7
  // = 15 and so starts again at athera1.png.
  for (int i = 0; i < 5; ++i) {
    for (int r = 0; r < 4; ++r) frame(names[(i * 4 + r * 7) % 15], 133 + 139 * i + 65.5f, 68 + 128 * r + 64);
  }
  // Four eggs going down from y 513 in steps of 128 to 129, with the second one showing the other
  // picture.
  for (int i = 0; i < 4; ++i) frame(i == 1 ? "img_egg_500.png" : "img_egg_bg.png", 67.5f, 513 - 128 * i);
  picture("gfx/img_panel_bg1.png", 479, 323, 2);
  picture("gfx/img_panel_bg2.png", 552.5f, 33, 2);
  picture("gfx/btn_addbet.png", 317.5f, 31.5f, 3);
  picture("gfx/btn_boost.png", 171, 28, 3);
  picture("gfx/btn_subbet.png", 511.5f, 31.5f, 3);
  picture("gfx/btn_spin.png", 869, 76.5f, 3);
  picture("gfx/img_bar_bg.png", 476.5f, 600, 3);
  picture("gfx/btn_home.png", 809, 604, 4);
  picture("gfx/btn_paytable.png", 736.5f, 604, 4);
  picture("gfx/btn_buy.png", 246, 604.5f, 4);
  picture("gfx/btn_buy.png", 682, 604.5f, 4);
  picture("gfx/img_level_bg.png", 288, 599, 4);
  text("12,345", "gfx/zeusfont.fnt", 178, 601.5f, 0.4f);
  text("$250", "gfx/zeusfont.fnt", 693.5f, 16.5f, 0.6f);
  text("50", "gfx/zeusfont.fnt", 417.5f, 16.5f, 0.6f);
  shoot("classic-athena.png");
}

TEST_F(Screens, ExtendedMachineDrawsItsTallSymbolsAndPanel) {
  ASSERT_TRUE(stage::SpriteFrameCache::shared().addSpriteFramesWithFile("wm/gfx/wm1.plist"));
  picture("wm/gfx/img_wm1_game_bg.png", 480, 320, -2);
  picture("wm/gfx/img_wm1_slots_bg.png", 487.5f, 353, -1);
  for (int i = 0; i < 4; ++i) picture("wm/gfx/fire_egg_bg.png", 70.5f, 504 - 110 * i, 1);  // the egg column
  // The same kind of grid with other steps: columns 136 and rows 112 apart, the first centre at
  // (207.5, 176).
  for (int i = 0; i < 5; ++i) {
    for (int r = 0; r < 4; ++r) {
      // This cell stays empty because the wild placed in the row below reaches up into it.
      if (i == 2 && r == 2) continue;
      // The names run from wm1-1.png to wm1-8.png: column 4, row 3 gives (12 + 3) % 8 = 7 and so
      // wm1-8.png.
      std::string name = i == 2 && r == 1 ? "wm1-wild.png" : "wm1-" + std::to_string(1 + (i * 3 + r) % 8) + ".png";
      stage::Sprite* s = frame(name, 142 + 136 * i + 65.5f, 120 + 112 * r + 56);
      // With the anchor at a quarter of its height, a picture two cells tall has its lower half
      // centred on row 1 and its upper half in row 2.
      if (name == "wm1-wild.png") s->setAnchorPoint({0.5f, 0.25f});
      // An anchor of 0.4 puts the middle of the picture a tenth of its width to the right of the
      // cell's centre.
      if (name == "wm1-3.png" || name == "wm1-4.png") s->setAnchorPoint({0.4f, 0.5f});  // as the reels do
    }
  }
  picture("wm/gfx/img_game_panel.png", 480, 62.5f, 2);
  picture("wm/gfx/btn_addbet.png", 524.5f, 52, 3);
  picture("wm/gfx/btn_subbet.png", 280.5f, 52, 3);
  picture("wm/gfx/btn_boost.png", 78.5f, 77, 3);
  picture("wm/gfx/btn_paytable.png", 201, 53.5f, 3);
  picture("wm/gfx/btn_spin_nor.png", 867.5f, 92.5f, 3);
  picture("wm/gfx/img_bar_game.png", 480, 593.5f, 3);
  picture("wm/gfx/btn_home.png", 81, 593.5f, 4);
  picture("wm/gfx/btn_add.png", 394.5f, 592.5f, 4);
  picture("wm/gfx/btn_option.png", 884, 593.5f, 4);
  text("1,000", "wm/fnt/fnt11.fnt", 404.5f, 38, 1);
  text("2,500", "wm/fnt/fnt12.fnt", 670.5f, 40, 1);
  text("98,765", "wm/fnt/fnt12.fnt", 259, 592, 1);
  text("123", "wm/fnt/fnt11.fnt", 596, 593, 1);
  text("45.6%", "wm/fnt/fnt11.fnt", 743.5f, 592.5f, 0.6f);
  shoot("extended-dragon.png");
}

TEST_F(Screens, EveryBitmapFontDrawsDigitsAndLetters) {
  picture("gfx/img_loading_bg.png", 474.5f, 380.5f, -1);
  const char* fonts[] = {"gfx/titan.fnt",     "gfx/zeusfont.fnt",  "gfx/font4.fnt",    "gfx/font5.fnt",
                         "gfx/font10.fnt",    "wm/fnt/fnt2.fnt",   "wm/fnt/fnt4.fnt",  "wm/fnt/fnt5.fnt",
                         "wm/fnt/fnt7.fnt",   "wm/fnt/fnt8.fnt",   "wm/fnt/fnt11.fnt", "wm/fnt/fnt12.fnt"};
  int i = 0;
  // Each line begins with the path of its own font, which tells the rows of the picture apart. The
  // 12 rows go down from y 615 in steps of 50 to 65, so a longer list soon runs out of the 640
  // high frame.
  for (const char* f : fonts) {
    text(std::string(f) + "  $1,234,567 00:59:59 LEVEL UP", f, 480, 615 - 50 * i, 0.6f);
    ++i;
  }
  shoot("fonts.png");
}

TEST_F(Screens, DownloadedPacksLoadThroughTheSearchPathsTheGameAdds) {
  // Extract the packs as the downloader does: below the writable folder, entries with their paths;
  // then the pack folders go on the search path.
  const fs::path writable = fs::temp_directory_path() / ("velmora-packs-" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart, and the removal clears what an earlier run with the
  // same id may have left.
  fs::remove_all(writable);
  fs::create_directories(writable);
  for (const char* zip : {"ass-tql-2.zip", "ass-wm-3.zip", "ass-wm-4.zip"}) {
    // With -o unzip overwrites without asking, so the test cannot stop at a prompt.
    const std::string command = "unzip -q -o '" + (kBuild / "packserver" / zip).string() + "' -d '" + writable.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // A relative name is then looked up below these folders as well: wm/gfx/wm3.plist can be found
  // as ass-wm-3/wm/gfx/wm3.plist under the writable folder.
  for (const char* folder : {"ass-bkq-2", "ass-wm-3", "ass-wm-4"}) {
    stage::FileUtils::shared().addSearchPath((writable / folder).string());
  }
  ASSERT_TRUE(stage::SpriteFrameCache::shared().addSpriteFramesWithFile("wm/gfx/wm3.plist"));
  ASSERT_TRUE(stage::SpriteFrameCache::shared().addSpriteFramesWithFile("wm/gfx/wm4.plist"));
  ASSERT_TRUE(stage::SpriteFrameCache::shared().addSpriteFramesWithFile("wm/gfx/wm3-mis.plist"));
  stage::Sprite* bg = picture("wm/gfx/img_lobby2.png", 0, 320, -2);
  // Anchored at the middle of its left edge, the backdrop starts at x 0 and extends to the right,
  // as far as it is wide.
  bg->setAnchorPoint({0, 0.5f});
  for (int i = 0; i < 2; ++i) {
    // Gives card 3 at x 250 and card 4 at x 710.
    stage::Sprite* card = picture("wm/gfx/img_card2_" + std::to_string(i + 3) + ".png", 250 + 460 * i, 339);
    card->setScale(0.75f);
  }
  // The offset of 130 is measured on the unscaled card, so it shrinks with the card's scale: 339 -
  // 97.5 = 241.5.
  picture("wm/gfx/btn_card_status0.png", 250, 339 - 0.75f * 130);
  stage::Sprite* tip = picture("wm/gfx/img_tips_level_bg.png", 710, 339 - 0.75f * 130, 2);
  // Not made with picture(), because the locker becomes a child of the tip. Its position counts
  // from the tip's own corner and it moves along with the tip.
  stage::Sprite* locker = stage::Sprite::create("wm/gfx/img_tips_level_locker.png");
  locker->setPosition(88.5f, 82.5f);
  tip->addChild(locker);
  picture("wm/gfx/img_bar_lobby.png", 480, 593.5f, 3);
  frame("wm3-wild.png", 480, 120);
  frame("wm4-bonus.png", 620, 120);
  frame("wm3-blade-1.png", 340, 120);
  shoot("extended-lobby-from-packs.png");
  fs::remove_all(writable);
}
