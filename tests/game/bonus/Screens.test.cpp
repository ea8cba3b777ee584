// Pictures of the bonus screens drawn off-screen from the generated content, saved as PNG under
// the build's shots/bonus folder for a look, with a few pixel checks of what must be on them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BonusTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "game/bonus/Bonus0.hpp"
#include "game/bonus/Bonus2.hpp"
#include "game/bonus/Bonus3.hpp"
#include "game/bonus/BonusAthena.hpp"
#include "game/bonus/BonusLinks.hpp"
#include "game/bonus/BonusScene.hpp"
#include "game/bonus/CardSpriteEx.hpp"
#include "game/bonus/DoubleGame.hpp"
#include "game/bonus/DoubleScene.hpp"
#include "game/bonus/PuzzleCompDialog.hpp"
#include "game/bonus/PuzzleConfirmDialog.hpp"
#include "tests/support/Pictures.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;
namespace fs = std::filesystem;

class Screens : public BonusTest {
 protected:
  void SetUp() override {
    if (!fs::exists(VELMORA_BINARY_DIR "/assets/gfx/img_double_bg1.png")) GTEST_SKIP() << "content not generated";
    BonusTest::SetUp();
    screen_ = OffscreenBackend::create(960, 640);
    ASSERT_NE(screen_, nullptr);
    dir_ = shotsFolder("bonus");
    BonusLinks::shared().congratDialog = nullptr;  // the built-in panel, to see it
  }
  void TearDown() override {
    Director::shared().setBackend(&backend_);
    screen_.reset();
    BonusTest::TearDown();
  }
  // Draws the frame as it stands into the picture (the frames between are not drawn) and saves it;
  // the picture must look drawn.
  // Some shots show one piece alone on the black clear colour, so most of the picture may be black.
  void shot(const std::string& name) { shoot(*screen_, dir_ + "/" + name + ".png", &backend_, 12, 0.99); }
  // A pixel in the picture differs from the clear colour.
  bool drawnAt(int x, int y) const { return screen_->pixelAt(x, y) != Color4B{0, 0, 0, 255}; }

  std::unique_ptr<OffscreenBackend> screen_;
  std::string dir_;
};

TEST_F(Screens, DoubleUp) {
  const long seed = findSeed(4, [](const std::vector<long>& d) { return d[0] % 3 == 1 && d[2] % 3 != 1; });
  pushRound(DoubleScene::scene(5000, 2500));
  ::srand48(seed);
  tap(832.5f, 280);
  advance(1.4);
  shot("double_right_guess");
  EXPECT_TRUE(drawnAt(487, 321));
  EXPECT_GT(screen_->pixelAt(440, 250).g, 200);  // the white face of the card below its suit
  tap(832.5f, 280);
  advance(2.6);
  shot("double_loss_dialog");
}

TEST_F(Screens, ExtendedDoubleUp) {
  BonusLinks::shared().congratDialogEx = nullptr;
  ::srand48(12);
  Scene* scene = DoubleGame::scene();
  auto* game2 = findAll<DoubleGame>(scene).front();
  game2->initWinValue(250);
  pushRound(scene);
  shot("double_ex_start");
  const int32_t colour = game2->getCards()[0]->getColour();
  tap(colour == 0 ? 197.0f : 775.0f, 202);
  advance(2.5);
  shot("double_ex_one_right");
}

TEST_F(Screens, ZeusBoard) {
  ::srand48(5);
  pushRound(BonusScene::scene(100));
  BonusScene* board = findAll<BonusScene>(running()).front();
  tap(board->getTiles()[0]);
  advance(0.2);
  shot("zeus_board_hammer");
  advance(1.0);
  for (std::size_t k = 1; k < board->getTiles().size() && !board->isEnded(); ++k) {
    tap(board->getTiles()[k]);
    advance(0.8);
  }
  shot("zeus_board_picks");
  advance(4.0);
  shot("zeus_board_paper");
}

TEST_F(Screens, AresDialogs) {
  auto* dialog = PuzzleCompDialog::create();
  dialog->reward = 12300;
  game_->addChild(dialog);
  dialog->show();
  advance(1.0);
  shot("ares_reward_spin");
  advance(2.3);
  shot("ares_reward_amount");
  advance(1.5);
  auto* confirm = PuzzleConfirmDialog::create();
  game_->addChild(confirm);
  confirm->show();
  advance(0.5);
  shot("ares_leave_confirm");
}

TEST_F(Screens, AthenaEggs) {
  setLevel(12);
  ::srand48(9);
  center().newInstallerBonusTypes = {1, 2, 0, 1};
  auto* column = BonusAthena::create();
  game_->addChild(column);
  for (int spin = 0; spin < 4; ++spin) {
    column->updateBonus();
    advance(0.6);
  }
  shot("athena_eggs");
  EXPECT_TRUE(drawnAt(67, 129));
  column->onBonus({slotmath::SlotCell{1, 0}});
  advance(0.15);
  shot("athena_egg_breaking");
}

TEST_F(Screens, RiskBonus) {
  ::srand48(11);
  pushRound(Bonus0::scene(3));
  shot("risk_start");
  tap(730, 107);
  advance(1.0);
  shot("risk_rolling");
  advance(2.2);
  shot("risk_stopped");
  tap(230, 107);
  advance(0.8);
  shot("risk_congrat");
}

TEST_F(Screens, BagsAndLadder) {
  BonusLinks::shared().congratDialogEx = nullptr;
  ::srand48(21);
  pushRound(Bonus2::scene(2));
  Bonus2* bags = findAll<Bonus2>(running()).front();
  tap(bags->getBags()[2]);
  tap(bags->getBags()[6]);
  advance(0.6);
  shot("bags_two_opened");
  tap(bags->getBags()[13]);
  advance(1.0);
  shot("bags_congrat");
  advance(3.0);
  ::srand48(22);
  pushRound(Bonus3::scene(2));
  Bonus3* ladder = findAll<Bonus3>(running()).front();
  shot("ladder_start");
  tap(797, 140);
  advance(3.2);
  shot("ladder_after_guess");
  EXPECT_TRUE(ladder->getRungs()[0]->isVisible());
}

}  // namespace
}  // namespace velmora::bonustest
