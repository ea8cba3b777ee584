// The classic game scene's panel and spin cycle, driven through real machine scenes: the bet
// ladder within the level's cap, the result codes of a spin request, the end of a spin with its
// big-win and level-up dialogs, the free-spin look of the spin button and the input lock.
#include <cstdlib>

#include "SceneTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/scenes/GameAthena.hpp"
#include "game/scenes/GameZeus.hpp"
#include "game/ui/LayerDialog.hpp"

namespace velmora::scenestest {
namespace {

using namespace stage;
using present::SpinCode;

// The tests use a real machine scene because the panel is shared by the classic scenes. Most call
// the scene's handlers directly; the ones about the lock use taps, since only a touch can be
// stopped by it.
class GameTest : public SceneTest {
 protected:
  slotszeus::GameZeus* zeus() { return open<slotszeus::GameZeus>(slotszeus::GameZeus::scene()); }
};

TEST_F(GameTest, ALevelOnePlayerStartsOneBetBelowTheCapAndOthersAtTheCap) {
  for (int level : {1, 2, 7}) {
    SCOPED_TRACE(level);
    setLevel(level);
    Game* game = zeus();
    ASSERT_NE(game, nullptr);
    const int cap = center().getMaxBetIndex();
    // Level 1 is the exception that leaves one step up to be taken, which the next test relies on.
    // The bet label shows the total bet, so a line bet of 2 reads 100.
    EXPECT_EQ(game->betIndex, level == 1 ? cap - 1 : cap);
    EXPECT_EQ(game->betLabel->getString(), std::to_string(50 * center().getBet(game->betIndex)));
    EXPECT_EQ(game->winLabel->getString(), "$0");
    EXPECT_EQ(center().getExpBonus(), center().expBonusTable().at(center().getBet(game->betIndex)));
    Director::shared().reset();
  }
}

TEST_F(GameTest, BetStepsStayWithinTheLadderAndShowTheExperienceTips) {
  setLevel(1);
  Game* game = zeus();
  const int cap = center().getMaxBetIndex();
  game->menuAddBet(nullptr);
  EXPECT_EQ(game->betIndex, cap);
  EXPECT_EQ(tips_, std::vector<bool>{true});
  EXPECT_NE(game->getChildByTag(Game::kExpTipsTag), nullptr);
  game->menuAddBet(nullptr);  // at the cap: nothing, no tips
  EXPECT_EQ(game->betIndex, cap);
  EXPECT_EQ(tips_.size(), 1u);
  // Two steps more than the ladder has, to run against its lower end. With a cap of 3, five calls
  // make three steps to 0 and the last two change nothing, which gives 4 tips in all.
  for (int i = 0; i < cap + 2; ++i) game->menuSubBet(nullptr);
  EXPECT_EQ(game->betIndex, 0);
  EXPECT_EQ(tips_.size(), static_cast<std::size_t>(1 + cap));
  EXPECT_EQ(tips_.back(), false);
  EXPECT_EQ(game->betLabel->getString(), std::to_string(50 * center().getBet(0)));
  // The click sounds on every press, also on those that move nothing: two raises and cap + 2
  // reductions make cap + 4.
  EXPECT_EQ(played("sfx/button"), cap + 4);
}

TEST_F(GameTest, PanelLabelsStayBetweenTheirButtonsAndShrinkOnlyWhenTheyDoNotFit) {
  setLevel(60);
  Game* game = zeus();
  ASSERT_NE(game, nullptr);
  // The edges are worked out from the middle of the button and its unscaled width, so they hold
  // for buttons that are centred on their position and drawn at full size.
  auto leftOf = [](const Node* n) { return n->getPositionX() - n->getContentSize().width / 2; };
  auto rightOf = [](const Node* n) { return n->getPositionX() + n->getContentSize().width / 2; };
  struct Room {
    BitmapFontLabel* label;
    float centre, left, right;
  };
  // Each label has a preferred centre and the space between its neighbouring buttons. The centre
  // need not be the middle of that space, so a text can be narrow enough and still touch one side.
  const Room rooms[] = {
      {game->betLabel, 417.5f, rightOf(game->decBetButton), leftOf(game->incBetButton)},
      {game->winLabel, 693.5f, rightOf(game->incBetButton), leftOf(game->spinButton)},
  };
  for (const Room& room : rooms) {
    ASSERT_LT(room.left, room.right);
    bool shrunk = false;
    for (std::size_t digits = 3; digits <= 14; ++digits) {
      SCOPED_TRACE(digits);
      room.label->setString(std::string(digits, '8'));  // ever wider texts
      game->fitPanelLabels();
      const float half = room.label->getContentSize().width * room.label->getScale() / 2;
      EXPECT_GE(room.label->getPositionX() - half, room.left - 0.01f);
      EXPECT_LE(room.label->getPositionX() + half, room.right + 0.01f);
      // Labels are normally drawn at 0.6, so 0.3 of the full width lies on each side of the
      // centre: a text 200 wide takes 120, 60 to the left and 60 to the right. Where both halves
      // fit, neither scale nor position may change. A text that fits only when moved aside is held
      // to the two limits above alone.
      if (room.label->getContentSize().width * 0.6f <= room.right - room.left &&
          room.centre + room.label->getContentSize().width * 0.3f <= room.right &&
          room.centre - room.label->getContentSize().width * 0.3f >= room.left) {
        EXPECT_FLOAT_EQ(room.label->getScale(), 0.6f);
        EXPECT_FLOAT_EQ(room.label->getPositionX(), room.centre);
      } else if (room.label->getContentSize().width * 0.6f > room.right - room.left) {
        shrunk = true;
        EXPECT_LT(room.label->getScale(), 0.6f);
      }
    }
    // This makes sure that the texts became wide enough to need shrinking. Without it, a wider
    // panel or a narrower font would leave that case untested unnoticed.
    EXPECT_TRUE(shrunk);
  }
  // A bet step and a shown win go through the same fit.
  game->menuSubBet(nullptr);
  game->onGameWin(300000 * game->lineBet());
  for (const Room& room : rooms) {
    const float half = room.label->getContentSize().width * room.label->getScale() / 2;
    EXPECT_GE(room.label->getPositionX() - half, room.left - 0.01f);
    EXPECT_LE(room.label->getPositionX() + half, room.right + 0.01f);
  }
}

TEST_F(GameTest, BetButtonsAreInertDuringFreeSpins) {
  setLevel(5);
  Game* game = zeus();
  game->menuSubBet(nullptr);
  const int index = game->betIndex;
  game->freeSpins = 3;
  game->menuAddBet(nullptr);
  game->menuSubBet(nullptr);
  EXPECT_EQ(game->betIndex, index);
  // One click for the step before the free spins and two for the presses during them: the buttons
  // still sound, although the bet stays where it was.
  EXPECT_EQ(played("sfx/button"), 3);
}

TEST_F(GameTest, SpinResultCodesLockOfferTheStoreOrResetTheBooster) {
  Game* game = zeus();
  game->onUseBoost(3);
  ASSERT_NE(game->getChildByTag(Game::kBoostBadgeTag), nullptr);
  EXPECT_EQ(pictureOf(game->getChildByTag(Game::kBoostBadgeTag)).find("gfx/img_3x.png") != std::string::npos, true);

  game->onGameSpin(SpinCode::Started);
  EXPECT_TRUE(game->isInputBlocked());
  EXPECT_FALSE(game->spinButton->isEnabled());
  EXPECT_FALSE(game->doubleButton->isVisible());
  // The lock and the spin button are put back by hand, as no win follows to do it. The next code
  // then starts from an open panel, and the missing lock after a refusal means something.
  game->unblockInput();
  game->spinButton->setEnabled(true);

  game->onGameSpin(SpinCode::RefusedChips);
  EXPECT_EQ(played("sfx/no_money"), 1);
  EXPECT_EQ(storePages_, std::vector<int>{1});
  EXPECT_FALSE(game->isInputBlocked());

  // The multiple and the visible double button are set first so that the reset has something to
  // undo. The code opens the second store page, where a lack of chips opened the first.
  center().boosterMultiple = 5;
  game->doubleButton->setVisible(true);
  game->onGameSpin(SpinCode::StartedBoosterReset);
  EXPECT_EQ(center().boosterMultiple, 1);
  EXPECT_EQ(game->getChildByTag(Game::kBoostBadgeTag), nullptr);
  EXPECT_EQ(storePages_, (std::vector<int>{1, 2}));
  // A spin that started with the booster reset is locked as any started spin.
  EXPECT_TRUE(game->isInputBlocked());
  EXPECT_FALSE(game->spinButton->isEnabled());
  EXPECT_FALSE(game->doubleButton->isVisible());

  // A request refused during a spin offers nothing: the number of store pages stays at the two
  // already opened.
  game->onGameSpin(SpinCode::RefusedSpinning);
  EXPECT_EQ(storePages_.size(), 2u);
}

TEST_F(GameTest, APaidSpinWithoutChipsOffersTheChipsStoreAndChangesNothing) {
  Game* game = zeus();
  // A spin costs 50 line bets, so 10 chips cannot pay for one even at a line bet of 1. The refusal
  // has to come before anything is charged or any experience is given.
  center().info.chips = 10;
  const int64_t xp = center().getXp();
  game->menuSpin(nullptr);
  EXPECT_EQ(center().getChips(), 10);
  EXPECT_EQ(center().getXp(), xp);
  EXPECT_EQ(storePages_, std::vector<int>{1});
  EXPECT_EQ(played("sfx/no_money"), 1);
  EXPECT_TRUE(game->spinButton->isEnabled());
}

TEST_F(GameTest, TheBigWinDialogOpensFromExactlyThreeHundredLineBets) {
  Game* game = zeus();
  const int64_t bet = game->lineBet();
  // One line bet below the limit is still an ordinary win, with its amount and the double button
  // shown. At a line bet of 2 the dialog opens from 600 chips, not at 598.
  game->onGameWin(299 * bet);
  EXPECT_EQ(bigWins_, 0);
  EXPECT_EQ(game->lastWin, 299 * bet);
  EXPECT_TRUE(game->doubleButton->isVisible());
  EXPECT_EQ(game->winLabel->getString(), "$" + Util::formatMoney2(299 * bet));
  game->onGameWin(300 * bet);
  EXPECT_EQ(bigWins_, 1);
  EXPECT_EQ(played("sfx/bigwin"), 1);
  // A spin without a win clears the amount of the one before, and the double button goes with it,
  // so an old win cannot be played later.
  game->onGameWin(0);
  EXPECT_EQ(game->lastWin, 0);
  EXPECT_FALSE(game->doubleButton->isVisible());
  EXPECT_EQ(bigWins_, 1);
}

TEST_F(GameTest, ALevelUpShowsTheDialogCreditsTheRewardAndAsksForAnAdvertOnOddLevels) {
  struct Case {
    int level;
    int freeSpins;
    // An advert needs both an odd level and no free spins left. Level 7 is odd but has two left,
    // so none is asked for.
    bool advert;
  } cases[] = {{2, 0, false}, {3, 0, true}, {4, 0, false}, {5, 0, true}, {7, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    bridge_.clear();
    setLevel(c.level - 1);
    Game* game = zeus();
    const int64_t chips = center().getChips();
    // The level rises only after the scene was opened at the one below. The scene compares it with
    // the level it last showed when a win ends, and that difference brings up the dialog.
    setLevel(c.level);
    game->freeSpins = c.freeSpins;
    game->onGameWin(0);
    EXPECT_EQ(game->shownLevel, c.level);
    EXPECT_EQ(sent("showCBADs").size(), c.advert ? 1u : 0u);
    if (c.advert) {
      EXPECT_EQ(sent("showCBADs")[0].params.at("cb"), "pause");
    }
    // The reward is 500 chips for each level reached, so level 3 pays 1500. As the win is 0,
    // nothing else moves the account.
    EXPECT_EQ(center().getChips(), chips + 500 * c.level);
    // The new level allows a higher bet only when the cap moved; then the raise button waves.
    EXPECT_EQ(game->incBetButton->getNumberOfRunningActions() != 0, game->betIndex < center().getMaxBetIndex());
    game->onGameWin(0);  // the same level again: no second dialog
    Director::shared().reset();
  }
  EXPECT_EQ(levelups_, 5);
  EXPECT_GE(logged("max bet index:"), 5);
}

TEST_F(GameTest, TheSpinButtonShowsTheFreeSpinCountAndIsDisabledMeanwhile) {
  Game* game = zeus();
  game->updateSpinBtn(5);
  EXPECT_FALSE(game->spinButton->isEnabled());
  auto* count = dynamic_cast<BitmapFontLabel*>(game->spinButton->getChildByTag(Game::kFreeSpinCountTag));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->getString(), "5");
  EXPECT_NE(pictureOf(game->spinButton->getDisabledImage()).find("gfx/btn_spin_fs.png"), std::string::npos);
  // A count of 0 undoes the whole free-spin look: the button works again, the number is removed
  // and the usual disabled picture is back for the next paid spin.
  game->updateSpinBtn(0);
  EXPECT_TRUE(game->spinButton->isEnabled());
  EXPECT_EQ(game->spinButton->getChildByTag(Game::kFreeSpinCountTag), nullptr);
  EXPECT_NE(pictureOf(game->spinButton->getDisabledImage()).find("gfx/btn_spin_dis.png"), std::string::npos);
}

TEST_F(GameTest, TheInputLockSwallowsEveryTouchUntilTheWinIsShown) {
  setLevel(5);
  Game* game = zeus();
  const int index = game->betIndex;
  game->blockInput();
  game->blockInput();  // a second lock replaces the first
  EXPECT_EQ(findAll<LayerDialog>(game).size(), 1u);
  tap(game->decBetButton);
  EXPECT_EQ(game->betIndex, index);
  // A single release has to be enough after two locks. If the second had been stacked on the
  // first, one layer would remain and swallow the tap that follows.
  game->unblockInput();
  tap(game->decBetButton);
  EXPECT_EQ(game->betIndex, index - 1);
}

TEST_F(GameTest, ATappedSpinChargesTheStakeLocksAndUnlocksWhenTheWinIsShown) {
  Game* game = zeus();
  const int64_t chips = center().getChips();
  const int64_t stake = 50 * game->lineBet();
  tap(game->spinButton);
  // The stake is taken at the tap, not when the reels stop, and the second tap below must not take
  // it again.
  EXPECT_EQ(center().getChips(), chips - stake);
  EXPECT_TRUE(game->isInputBlocked());
  EXPECT_FALSE(game->spinButton->isEnabled());
  EXPECT_EQ(spritesOf(game->expBatch, "img_exp1").size(), 3u);  // the silent experience particles
  tap(game->spinButton);  // swallowed by the lock
  EXPECT_EQ(center().getChips(), chips - stake);
  // Thirty seconds cover the whole spin, the display of its win and the flight of the experience
  // particles, which have removed themselves by the end.
  advance(30);
  EXPECT_FALSE(game->isInputBlocked());
  EXPECT_TRUE(game->spinButton->isEnabled());
  EXPECT_EQ(center().getChips(), chips - stake + game->lastWin);
  EXPECT_TRUE(findAll<Sprite>(game->expBatch).empty());
}

TEST_F(GameTest, TheBoostButtonOpensTheChooserAndAChoiceShowsTheBadge) {
  Game* game = zeus();
  center().boosterMultiple = 2;
  game->menuBoost(nullptr);
  EXPECT_EQ(chooserMultiples_, std::vector<int>{2});
  auto choosers = findAll<BoosterChoseLayer>(game->boostLayer);
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_EQ(choosers[0]->getPositionY(), -Util::offsetY());
  EXPECT_EQ(choosers[0]->getAnchorPoint(), (Vec2{0.15f, 0.05f}));
  ASSERT_NE(choosers[0]->buttonFor(5), nullptr);
  // The choice is made through the chooser's own button, so the path from the chooser to the scene
  // is tested as well. It replaces the multiple of 2 with which the chooser was opened.
  choosers[0]->buttonFor(5)->activate();  // the chooser tells the scene
  EXPECT_EQ(center().boosterMultiple, 5);
  Node* badge = game->getChildByTag(Game::kBoostBadgeTag);
  ASSERT_NE(badge, nullptr);
  // The badge is added at scale 0 and grows to full size within half a second, so it exists before
  // it can be seen.
  EXPECT_FLOAT_EQ(badge->getScale(), 0);
  advance(0.5);
  EXPECT_FLOAT_EQ(badge->getScale(), 1);
  EXPECT_EQ(badge->getPosition(), (Vec2{943.5f, 120.5f}));
  game->onCancelBoost();
  EXPECT_EQ(game->getChildByTag(Game::kBoostBadgeTag), nullptr);
}

TEST_F(GameTest, ThePayTableButtonOpensTheMachinesPages) {
  Game* game = zeus();
  game->onTapPaytable();
  // The button leads to exactly one request for the pay table, which carries the number 2 for this
  // scene.
  EXPECT_EQ(paytables_, std::vector<int>{2});
}

}  // namespace
}  // namespace velmora::scenestest
