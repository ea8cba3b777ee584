// What each extended machine adds: backgrounds and spin sounds, the fire sweep of machines 1 and 2,
// the egg coins of machine 1, the bags of machine 2, the ladder of machines 3 and 4, the puzzle
// blades of machine 3, and the factory that opens machine n.
#include "GameExTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/bonus/Bonus2.hpp"
#include "game/bonus/Bonus3.hpp"
#include "game/bonus/PuzzleCompDialog.hpp"
#include "game/scenes/ex/ExtendedGames.hpp"
#include "game/scenes/ex/Game1.hpp"
#include "game/scenes/ex/Game2.hpp"
#include "game/scenes/ex/Game3.hpp"
#include "game/scenes/ex/Game4.hpp"
#include "game/scenes/ex/Title.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/MenuItemEx.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::scenesextest {
namespace {

using namespace stage;
using present::SpinCode;
using present::SpinType;

using Machines = GameExTest;

// Matches any part of a texture's name, so a path in front of the picture does no harm. The name
// still has to include the extension: "img_egg_coins_l.png" is not found in
// "img_egg_coins_l1.png". Hidden sprites count too, since only membership in the tree is tested.
bool showsPicture(Node* root, const std::string& picture) {
  for (Sprite* s : findAll<Sprite>(root)) {
    if (s->getTexture() != nullptr && s->getTexture()->name().find(picture) != std::string::npos) return true;
  }
  return false;
}

// Takes the first machine found below the game and gives nullptr when there is none, so a caller
// that needs one has to check the result.
present::SlotMachineBase* machineOf(GameEx* game) {
  for (present::SlotMachineBase* m : findAll<present::SlotMachineBase>(game)) return m;
  return nullptr;
}

// Run for every extended machine of the registry, by its number.
class ExtendedSceneOf : public Machines, public testing::WithParamInterface<std::string> {};
// The parameter is the machine's name in the registry, and each test turns it into the number with
// machineBySpace. A machine added to the registry is therefore tested here without a change to
// this file.
INSTANTIATE_TEST_SUITE_P(EveryMachine, ExtendedSceneOf, testing::ValuesIn(testsupport::machinesOf(slotmath::Generation::Extended)),
                         testsupport::machineName);

TEST_P(ExtendedSceneOf, HasItsBackgroundNumberAndSpinSound) {
  const int n = slotmath::machineBySpace(GetParam())->number;
  GameEx* game = openScene(scenesex::extendedGameScene(n));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->machineNumber, n);
  EXPECT_EQ(game->getBetLines(), 50);
  present::SlotMachineBase* machine = machineOf(game);
  ASSERT_NE(machine, nullptr);
  script(machine, {});
  clearSounds();
  EXPECT_EQ(game->onSpin(SpinType::Ordinary), SpinCode::Started);
  // The sound's name is built from the number, so machine 3 has to play "wm/sfx/spin3".
  EXPECT_EQ(played("wm/sfx/spin" + std::to_string(n)), 1);
  // A refused spin (one runs) plays nothing.
  EXPECT_EQ(game->onSpin(SpinType::Ordinary), SpinCode::RefusedSpinning);
  EXPECT_EQ(played("wm/sfx/spin" + std::to_string(n)), 1);
  Director::shared().reset();
}

TEST_F(Machines, ANumberWithoutAMachineHasNoScene) {
  // The factory answers an unknown number with nullptr and one line in the log, so callers can
  // test the scene before they open it.
  EXPECT_EQ(scenesex::extendedGameScene(5), nullptr);
  EXPECT_EQ(logged("no avaliable game (extended machine 5)"), 1);
}

TEST_F(Machines, BackgroundsOfTheBaseContentAreShown) {
  for (int n = 1; n <= 2; ++n) {
    GameEx* game = openScene(scenesex::extendedGameScene(n));
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(showsPicture(game, "wm/gfx/img_wm" + std::to_string(n) + "_game_bg.png")) << n;
    Director::shared().reset();
  }
}

TEST_P(ExtendedSceneOf, AFireSpinSweepsAndShakesOnMachinesOneAndTwoOnly) {
  const int n = slotmath::machineBySpace(GetParam())->number;
  GameEx* game = openScene(scenesex::extendedGameScene(n));
  ASSERT_NE(game, nullptr);
  script(machineOf(game), {});
  // The position is taken before the spin because the shake moves the whole game node; the last
  // check compares against it.
  const Vec2 rest = game->getPosition();
  clearSounds();
  // A fire spin is free, so the balance has to be the same after it has started.
  const int64_t chips = center().getChips();
  EXPECT_EQ(game->onSpin(SpinType::Fire), SpinCode::Started);
  frame();
  EXPECT_EQ(center().getChips(), chips);
  const bool sweeps = n <= 2;
  EXPECT_EQ(played("wm/sfx/fire_spin"), sweeps ? 1 : 0);
  if (sweeps) {
    // The sweep is a member of the two game classes and not of GameEx, so the cast has to follow
    // the machine number.
    auto* sweep = n == 1 ? dynamic_cast<slots1::Game1*>(game)->fireSweep : dynamic_cast<slots2::Game2*>(game)->fireSweep;
    ASSERT_NE(sweep, nullptr);
    EXPECT_TRUE(shown(sweep));
    // The sweep runs from x 207.5 to the right by 524. After 0.6 s it is under way, and after 1.3
    // s it is hidden at 731.5.
    advance(0.6);
    EXPECT_GT(sweep->getPositionX(), 207.5f);
    advance(0.7);
    EXPECT_FALSE(shown(sweep));
    EXPECT_NEAR(sweep->getPositionX(), 207.5f + 524, 0.01);
  }
  advance(2);
  EXPECT_EQ(game->getPosition(), rest);  // the shake ends where it began
  Director::shared().reset();
}

TEST_F(Machines, MachineOneMovesItsEggsAtEverySpinAndShowsTheEggCoins) {
  auto* game = open<slots1::Game1>(slots1::Game1::scene());
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->eggBonus, nullptr);
  EXPECT_EQ(game->eggBonus->delegate, game);
  script(game->machine, {});
  // An egg in the column first.
  for (int i = 0; i < 100 && game->eggBonus->getEggs().empty(); ++i) game->eggBonus->updateBonus();
  ASSERT_FALSE(game->eggBonus->getEggs().empty());
  const int slot = game->eggBonus->getEggs().front().slot;
  // The egg must have a slot to move on to, as the spin below is expected to raise its slot by
  // exactly one.
  ASSERT_LT(slot, 4);
  EXPECT_EQ(game->onSpin(SpinType::Ordinary), SpinCode::Started);
  ASSERT_FALSE(game->eggBonus->getEggs().empty());
  EXPECT_EQ(game->eggBonus->getEggs().front().slot, slot + 1);
  // A refused spin moves nothing.
  EXPECT_EQ(game->onSpin(SpinType::Ordinary), SpinCode::RefusedSpinning);
  EXPECT_EQ(game->eggBonus->getEggs().front().slot, slot + 1);

  clearSounds();
  game->migameAddCoins(500);
  EXPECT_EQ(played("wm/sfx/egg_break"), 1);
  EXPECT_TRUE(showsPicture(game, "wm/gfx/img_egg_coins_l.png"));
  // The coins come after the picture, not with the call: 0.8 s later the batch exists and holds 40
  // to 49 of them. The number is checked as a range because it varies.
  advance(0.8);
  ASSERT_NE(game->coinBatch, nullptr);
  const std::size_t coins = game->coinBatch->getChildren().size();
  EXPECT_GE(coins, 40u);
  EXPECT_LE(coins, 49u);
  advance(4);
  EXPECT_FALSE(showsPicture(game, "wm/gfx/img_egg_coins_l1.png"));
}

TEST_F(Machines, MachineTwoOpensItsBagsWithOrWithoutCellsAndPopsBack) {
  // onBonus exists with and without the winning cells, and both forms have to open the same bonus.
  // The scene is reset at the end of each round so the second starts afresh.
  for (bool cells : {false, true}) {
    SCOPED_TRACE(cells);
    auto* game = open<slots2::Game2>(slots2::Game2::scene());
    ASSERT_NE(game, nullptr);
    Scene* gameScene = running();
    clearSounds();
    if (cells) {
      game->onBonus(std::vector<slotmath::SlotCell>{{0, 1}, {2, 3}});
    } else {
      game->onBonus();
    }
    EXPECT_EQ(played("wm/sfx/bonus_voice"), 1);
    frame();
    ASSERT_NE(running(), gameScene);
    ASSERT_EQ(findAll<Bonus2>(running()).size(), 1u);
    Director::shared().popScene();
    frame();
    // The bags are pushed over the game, so popping them must bring back the very same scene
    // object, with its state at rest.
    EXPECT_EQ(running(), gameScene);
    EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
    Director::shared().reset();
  }
}

TEST_F(Machines, ABonusSpinOnMachineTwoOpensTheBagsAfterTheReelsStop) {
  auto* game = open<slots2::Game2>(slots2::Game2::scene());
  ASSERT_NE(game, nullptr);
  script(game->machine, {bonus()});
  Scene* gameScene = running();
  tap(game->spinButton);
  // The bonus waits for the reels, so the test runs frames until another scene is on top, for at
  // most 10 s.
  ASSERT_TRUE(runUntil([&] { return running() != gameScene; }, 10));
  EXPECT_EQ(findAll<Bonus2>(running()).size(), 1u);
}

TEST_F(Machines, MachinesThreeAndFourOpenTheLadder) {
  for (int n = 3; n <= 4; ++n) {
    SCOPED_TRACE(n);
    GameEx* game = openScene(scenesex::extendedGameScene(n));
    ASSERT_NE(game, nullptr);
    Scene* gameScene = running();
    clearSounds();
    game->onBonus(std::vector<slotmath::SlotCell>{{1, 1}});
    frame();
    ASSERT_NE(running(), gameScene);
    EXPECT_EQ(findAll<Bonus3>(running()).size(), 1u);
    Director::shared().popScene();
    frame();
    EXPECT_EQ(running(), gameScene);
    Director::shared().reset();
  }
}

TEST_F(Machines, MachineThreeCollectsSixBladesThroughSpinsAndPaysTheFrame) {
  auto* game = open<slots3::Game3>(slots3::Game3::scene());
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->pieces.size(), 6u);
  for (Sprite* piece : game->pieces) EXPECT_FALSE(shown(piece));
  EXPECT_EQ(game->pieces[0]->getPosition(), (Vec2{69, 491.5f}));
  EXPECT_EQ(game->pieces[5]->getPosition(), (Vec2{70, 335.5f}));
  script(game->machine, {});

  for (int k = 1; k <= 5; ++k) {
    clearSounds();
    // A blade counts when it lands, not when it is won. At 0.3 s the count is still k - 1, and at
    // 1.5 s it is k.
    game->onGetPuzzle({300, 300}, {70, 400});
    EXPECT_EQ(played("wm/sfx/icon_fly"), 1);
    EXPECT_EQ(played("wm/sfx/lucky"), 1);
    advance(0.3);
    EXPECT_EQ(game->collectedPieces, k - 1);  // still flying
    advance(1.2);
    EXPECT_EQ(game->collectedPieces, k);
    // Blades fill the frame in the order of the list: the k-th one collected shows pieces[k - 1],
    // whatever the flight's points are.
    EXPECT_TRUE(shown(game->pieces[static_cast<std::size_t>(k - 1)]));
    if (k == 3) {
      // A spin in between keeps the count.
      tap(game->spinButton);
      ASSERT_TRUE(runUntil([&] { return logged("onSpinOver") == 1; }, 10));
      EXPECT_EQ(game->collectedPieces, 3);
    }
  }
  EXPECT_TRUE(findAll<PuzzleCompDialogEx>(game).empty());
  // The sixth blade completes the frame: the count returns to 0, the six pieces are hidden again
  // and the dialog with the reward opens.
  game->onGetPuzzle({300, 300}, {70, 400});
  advance(1.5);
  EXPECT_EQ(game->collectedPieces, 0);
  for (Sprite* piece : game->pieces) EXPECT_FALSE(shown(piece));
  const std::vector<PuzzleCompDialogEx*> dialogs = findAll<PuzzleCompDialogEx>(game);
  ASSERT_EQ(dialogs.size(), 1u);
  const int64_t bet = game->lineBet();
  // The reward is a whole number of line bets from 301 to 600. With a line bet of 2 it would be an
  // even amount from 602 to 1200.
  EXPECT_GE(dialogs[0]->reward, 301 * bet);
  EXPECT_LE(dialogs[0]->reward, 600 * bet);
  EXPECT_EQ(dialogs[0]->reward % bet, 0);
  // Read while the dialog is open, because the reward is paid only when the dialog is dismissed.
  // The title's counter must then run to the new balance.
  const int64_t chips = center().getChips();
  const int64_t reward = dialogs[0]->reward;
  dialogs[0]->dimiss();
  EXPECT_EQ(center().getChips(), chips + reward);
  EXPECT_EQ(game->title->getChipsLabel()->getTarget(), chips + reward);
}

TEST_F(Machines, TheFrameRewardIsThreeHundredAndOneLineBetsOneTimeInTen) {
  auto* game = open<slots3::Game3>(slots3::Game3::scene());
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  int low = 0;
  for (int i = 0; i < 2000; ++i) {
    const int64_t r = game->drawReward();
    ASSERT_GE(r, 301 * bet);
    ASSERT_LE(r, 600 * bet);
    low += r == 301 * bet ? 1 : 0;
  }
  // 10 % plus 1/300 of the rest.
  EXPECT_GT(low, 150);
  EXPECT_LT(low, 280);
}

}  // namespace
}  // namespace velmora::scenesextest
