// The extended machine scenes drawn off screen from the generated content, saved as pictures for a
// person to look at (build/<dir>/shots/scenes_ex): machines 1 and 2 at rest, spinning, in free spins
// and in the fire spin, with no missing picture of the base content on the way.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GameExTestSupport.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "game/scenes/ex/ExtendedGames.hpp"
#include "game/scenes/ex/Game1.hpp"
#include "game/scenes/ex/Game3.hpp"
#include "engine/render/Sprite.hpp"
#include "tests/support/Pictures.hpp"

namespace velmora::scenesextest {
namespace {

using namespace stage;
using present::SpinType;

class ScreenshotTest : public GameExTest {
 protected:
  void SetUp() override {
    GameExTest::SetUp();
    offscreen_ = OffscreenBackend::create(960, 640);
    ASSERT_NE(offscreen_, nullptr);
    Director::shared().setBackend(nullptr);
    dir_ = shotsFolder("scenes_ex");
  }
  void TearDown() override {
    Director::shared().setBackend(nullptr);
    GameExTest::TearDown();
  }
  // Draws and saves the last frame; it must look drawn (not blank, not one flat colour).
  stage::Image shot(const std::string& name) { return shoot(*offscreen_, dir_ + "/" + name + ".png", nullptr); }
  [[nodiscard]] int missing() const { return missingPictures(); }

  std::unique_ptr<OffscreenBackend> offscreen_;
  std::string dir_;
};

TEST_F(ScreenshotTest, MachinesOneAndTwoAtRestSpinningAndInTheirFeatures) {
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    GameEx* game = openScene(scenesex::extendedGameScene(n));
    ASSERT_NE(game, nullptr);
    advance(0.5);
    const stage::Image rest = shot("wm" + std::to_string(n) + "_rest");
    game->onSpin(SpinType::Ordinary);
    advance(0.8);
    const stage::Image spinning = shot("wm" + std::to_string(n) + "_spinning");
    // The reels move: a good part of the window changes between rest and spin.
    EXPECT_GT(testsupport::differingShare(rest, spinning), 0.02);
    advance(6);
    game->onFreeSpin(10);
    advance(0.5);
    shot("wm" + std::to_string(n) + "_free_spins");
    advance(4);
    game->onFireSpin();
    advance(1);
    game->_checkAndSpin(SpinType::Fire);
    advance(0.6);
    shot("wm" + std::to_string(n) + "_fire_spin");
    Director::shared().reset();
  }
  EXPECT_EQ(missing(), 0);
}

// Machines 3 and 4 with their downloadable packs extracted as the downloader lays them out.
class PackScreenshotTest : public ScreenshotTest {
 protected:
  void SetUp() override {
    ScreenshotTest::SetUp();
    ASSERT_TRUE(usePacks({"ass-wm-3", "ass-wm-4"}));
  }
};

TEST_F(PackScreenshotTest, MachinesThreeAndFourFromTheirPacksAndTheBladesOfMachineThree) {
  for (int n = 3; n <= 4; ++n) {
    SCOPED_TRACE(n);
    GameEx* game = openScene(scenesex::extendedGameScene(n));
    ASSERT_NE(game, nullptr);
    advance(0.5);
    shot("wm" + std::to_string(n) + "_rest");
    if (auto* g3 = dynamic_cast<slots3::Game3*>(game)) {
      for (int k = 0; k < 4; ++k) g3->_updatePuzzleInfo();
      g3->onGetPuzzle({480, 200}, {70, 380});
      advance(0.5);
      shot("wm3_blades");
    }
    Director::shared().reset();
  }
  EXPECT_EQ(missing(), 0);
}

}  // namespace
}  // namespace velmora::scenesextest
