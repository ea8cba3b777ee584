// Every classic machine scene and its shows drawn off screen by the engine from the generated
// content, saved as pictures for a person to look at (build/<dir>/shots/scenes), with no missing
// picture, sheet or frame on the way.
#include <filesystem>
#include <memory>

#include "SceneTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "game/scenes/GameAres.hpp"
#include "game/scenes/GameAthena.hpp"
#include "game/scenes/GameHera.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/GameZeus.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::scenestest {
namespace {

using namespace stage;

class ScreenshotTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    offscreen_ = OffscreenBackend::create(960, 640);
    ASSERT_NE(offscreen_, nullptr);
    // Frames run undrawn; a shot draws the one it saves.
    Director::shared().setBackend(nullptr);
    dir_ = shotsFolder("scenes");
  }
  void TearDown() override {
    Director::shared().setBackend(nullptr);
    SceneTest::TearDown();
  }
  // Draws and saves the last frame; it must look drawn (not blank, not one flat colour).
  stage::Image shot(const std::string& name) { return shoot(*offscreen_, dir_ + "/" + name + ".png", nullptr); }
  // Log lines telling of a picture, sheet or frame that was not there.
  [[nodiscard]] int missing() const { return missingPictures(); }

  std::unique_ptr<OffscreenBackend> offscreen_;
  std::string dir_;
};

// Run for every classic machine of the registry, by its type.
class ClassicShotsOf : public ScreenshotTest, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryMachine, ClassicShotsOf, testing::ValuesIn(testsupport::machinesOf(slotmath::Generation::Classic)),
                         testsupport::machineName);

TEST_P(ClassicShotsOf, AtRestSpinningAndShowingItsWin) {
  const int type = slotmath::machineBySpace(GetParam())->number;
  setLevel(12);
  Game* game = openScene(scenes::classicGameScene(type));
  ASSERT_NE(game, nullptr);
  advance(0.5);
  const stage::Image rest = shot("machine" + std::to_string(type) + "_rest");
  tap(game->spinButton);
  advance(0.8);
  const stage::Image spinning = shot("machine" + std::to_string(type) + "_spinning");
  // The reels move: a good part of the window changes between rest and spin.
  EXPECT_GT(testsupport::differingShare(rest, spinning), 0.02);
  while (game->isInputBlocked()) advance(0.25);
  advance(0.2);
  shot("machine" + std::to_string(type) + "_result");
  Director::shared().reset();
  EXPECT_EQ(missing(), 0);
}

TEST_F(ScreenshotTest, TheFeatureShows) {
  setLevel(12);
  auto* athena = open<slotsaethra::GameAthena>(slotsaethra::GameAthena::scene());
  athena->onFreeSpin(7);
  advance(0.4);
  shot("banner_fs7");
  advance(1.2);
  athena->onFireSpin();
  advance(1.0);
  shot("fire_spin");
  advance(3);
  athena->bonusAddCoins(500);
  advance(0.9);
  shot("egg_coins");
  advance(3.5);
  athena->bonusFreeSpin(10);
  advance(1.0);
  shot("egg_free_spins");
  advance(3.5);
  athena->updateSpinBtn(9);
  athena->onWin(300 * athena->lineBet(), 0);
  advance(1.0);
  shot("big_win");
  Director::shared().reset();

  auto* hera = open<slotshera::GameHera>(slotshera::GameHera::scene());
  hera->onUpdatMultiple(3);
  hera->onEachWin(5 * 50 * hera->lineBet());
  advance(0.9);
  shot("hera_multiplier_coins");
  Director::shared().reset();

  auto* ares = open<slotsares::GameAres>(slotsares::GameAres::scene());
  for (int i = 0; i < 3; ++i) {
    ares->onGetPuzzle({600, 300}, {65.5f, 326});
    advance(1.5);
  }
  ares->onGetPuzzle({600, 300}, {65.5f, 326});
  advance(0.5);
  shot("ares_piece_flying");
  advance(1);
  ares->onTapHome();
  advance(0.5);
  shot("ares_leave_confirm");
  Director::shared().reset();

  setLevel(4);
  auto* zeus = open<slotszeus::GameZeus>(slotszeus::GameZeus::scene());
  setLevel(5);
  zeus->onGameWin(0);
  advance(1.2);
  shot("zeus_levelup");
  advance(3);
  zeus->menuAddBet(nullptr);
  advance(0.5);
  shot("zeus_exp_tips");
  EXPECT_EQ(missing(), 0);
}

}  // namespace
}  // namespace velmora::scenestest
