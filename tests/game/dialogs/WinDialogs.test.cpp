// Big-win, level-up, congratulation and experience-tips layers on a running Director.
#include <gtest/gtest.h>

#include "DialogTestSupport.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/dialogs/BigWinDialog.hpp"
#include "game/dialogs/CongratDialog.hpp"
#include "game/dialogs/ExpTipsLayer.hpp"
#include "game/dialogs/LevelupDialog.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/DollerLayer.hpp"

namespace velmora {
namespace {

using testing::DialogTest;

// Follows the dialog over its whole life: show() creates the coins, the picture pops in, the waves
// fly, and at 4 s the coins vanish and the pop-out starts. Touches are kept from the screen below
// until the dialog has gone.
TEST_F(DialogTest, BigWinThrowsEightWavesOfCoinsAndClosesItselfAfterFourSeconds) {
  buttonBelow({480, 320});
  BigWinDialog* dialog = BigWinDialog::create();
  root->addChild(dialog);
  EXPECT_EQ(dialog->getContent()->getScale(), 0);
  dialog->show();
  EXPECT_EQ(countPlayed("sfx/coins_drop"), 1);
  // The number of coins varies from run to run: eight waves of 20 to 29 give 160 to 232.
  EXPECT_GE(dialog->coinsThrown(), 8 * 20);
  EXPECT_LE(dialog->coinsThrown(), 8 * 29);
  // Every coin waits hidden for its wave.
  ASSERT_NE(dialog->getCoinBatch(), nullptr);
  // All coins are made at once in show() and become visible wave by wave, so the batch is full
  // from the start.
  EXPECT_EQ(dialog->getCoinBatch()->getChildrenCount(), static_cast<std::size_t>(dialog->coinsThrown()));
  for (stage::Node* coin : dialog->getCoinBatch()->getChildren()) EXPECT_FALSE(coin->isVisible());
  seconds(0.25f);
  EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 1);

  tap({480, 320});
  EXPECT_EQ(belowTaps, 0);
  seconds(1.0f);
  int flying = 0;
  for (stage::Node* coin : dialog->getCoinBatch()->getChildren()) flying += coin->isVisible() ? 1 : 0;
  EXPECT_GT(flying, 0);

  // Stops just short of 4 s. The waits so far make 1.25 s and the tap took two frames, which
  // leaves about 2.70 s after taking off the margin of 0.02 s. The next 0.04 s then crosses the
  // limit.
  seconds(4.0f - 1.25f - 2 * testing::kFrame - 0.02f);
  ASSERT_EQ(childrenOf<BigWinDialog>(root).size(), 1u);
  EXPECT_NE(dialog->getCoinBatch(), nullptr);
  seconds(0.04f);
  EXPECT_EQ(dialog->getCoinBatch(), nullptr);  // the coins go at once
  frames(10);  // with the two above: 0.2 s of the pop-out
  // The pop-out passes through 1.1 before it shrinks to nothing.
  EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 1.1f);
  seconds(0.3f);
  EXPECT_TRUE(childrenOf<BigWinDialog>(root).empty());
  tap({480, 320});
  EXPECT_EQ(belowTaps, 1);
}

TEST_F(DialogTest, LevelSevenCreditsThirtyFiveHundredChipsWhenTheDialogIsBuilt) {
  account().addXp(account().levelThreshold(6));
  ASSERT_EQ(account().getLevel(), 7);
  const int64_t before = account().getChips();
  LevelupDialog* dialog = LevelupDialog::create();
  // Creating the dialog pays the reward, 500 for each level: 7 * 500 = 3500. It is not yet on
  // screen, so creating one just to look at it would change the account.
  EXPECT_EQ(account().getChips(), before + 3500);
  EXPECT_EQ(dialog->levelLabel()->getString(), "7");
  EXPECT_EQ(dialog->rewardLabel()->getString(), "$3500");
  EXPECT_EQ(dialog->rewardLabel()->getPosition(), (stage::Vec2{148.86f, 51}));
  EXPECT_EQ(dialog->levelLabel()->getColor(), (stage::Color3B{0, 0, 0}));

  buttonBelow({480, 320});
  root->addChild(dialog);
  // The picture starts three times too large and transparent, and lands at full opacity and normal
  // size in 0.5 s.
  EXPECT_EQ(dialog->getPicture()->getScale(), 3);
  EXPECT_EQ(dialog->getPicture()->getOpacity(), 0);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(dialog->getPicture()->getScale(), 1);
  EXPECT_EQ(dialog->getPicture()->getOpacity(), 255);
  EXPECT_EQ(countPlayed("sfx/coins_drop"), 1);
  ASSERT_NE(dialog->getCoinBatch(), nullptr);
  const std::size_t coins = dialog->getCoinBatch()->getChildrenCount();
  // The coins come in three equal groups of 40 to 49, so the total is a multiple of 3 between 120
  // and 147.
  EXPECT_EQ(coins % 3, 0u);
  EXPECT_GE(coins, 3u * 40);
  EXPECT_LE(coins, 3u * 49);
  tap({480, 320});
  EXPECT_EQ(belowTaps, 0);

  // About 2.6 s after the dialog was added the picture and the amount are both fading. The
  // remaining 0.3 s is enough for the dialog to remove itself.
  seconds(2.1f);
  EXPECT_LT(dialog->getPicture()->getOpacity(), 255);
  EXPECT_LT(dialog->rewardLabel()->getOpacity(), 255);
  seconds(0.3f);
  EXPECT_TRUE(childrenOf<LevelupDialog>(root).empty());
  EXPECT_EQ(account().getChips(), before + 3500);  // credited once
}

TEST_F(DialogTest, ExtendedLevelUpAsksForAnAdvertWhenItLeaves) {
  account().addXp(account().levelThreshold(2));
  const int64_t before = account().getChips();
  LevelupDialogEx* dialog = LevelupDialogEx::create();
  root->addChild(dialog);
  EXPECT_EQ(countPlayed("wm/sfx/levelup"), 1);
  // Level 3 pays 3 * 500 = 1500, the same rule as the classic dialog.
  EXPECT_EQ(account().getChips(), before + 1500);
  // The extended dialog shows no amount, so a caller must allow for a null label.
  EXPECT_EQ(dialog->rewardLabel(), nullptr);
  EXPECT_EQ(dialog->levelLabel()->getString(), "3");
  seconds(0.6f);
  EXPECT_EQ(countPlayed("wm/sfx/coins_get1"), 1);
  seconds(3.0f);
  // Nothing is asked for at 3.6 s, while the dialog is still up; the request goes out with its
  // removal shortly after, and only once.
  EXPECT_EQ(countSent("showCBADs"), 0);
  seconds(0.3f);
  ASSERT_EQ(countSent("showCBADs"), 1);
  EXPECT_EQ(sent.back().params, (stage::BridgeParams{{"cb", "lobby"}}));
  EXPECT_TRUE(childrenOf<LevelupDialogEx>(root).empty());
}

TEST_F(DialogTest, CongratulationsFallInWithTheAmountAndStay) {
  buttonBelow({480, 320});
  CongratDialog* dialog = CongratDialog::create(1234567);
  root->addChild(dialog);
  EXPECT_EQ(countPlayed("sfx/congrats"), 1);
  EXPECT_EQ(countPlayed("sfx/coins_drop"), 1);  // the coin rain
  EXPECT_EQ(childrenOf<DollerLayer>(dialog->getPanel()).size(), 1u);
  EXPECT_EQ(dialog->getAmountLabel()->getString(), "1,234,567");
  EXPECT_EQ(dialog->getAmountLabel()->getPosition(), (stage::Vec2{478.5f, 363}));
  EXPECT_EQ(dialog->getPanel()->getPositionY(), 640);
  EXPECT_EQ(dialog->getOverlay()->getOpacity(), 0);
  seconds(0.3f);
  EXPECT_NEAR(dialog->getPanel()->getPositionY(), -40, 0.01);
  EXPECT_EQ(dialog->getOverlay()->getOpacity(), 150);
  seconds(0.2f);
  EXPECT_EQ(dialog->getPanel()->getPositionY(), 0);
  tap({480, 320});
  EXPECT_EQ(belowTaps, 0);
  // This dialog has no timer of its own: ten seconds later it is still there and must be removed
  // by whoever opened it.
  seconds(10);
  EXPECT_EQ(childrenOf<CongratDialog>(root).size(), 1u);

  // Opened over the first one, which is still on screen, so the checks look only at the extended
  // sound and at the extended panel's children.
  CongratDialogEx* extended = CongratDialogEx::create(50);
  root->addChild(extended);
  EXPECT_EQ(countPlayed("wm/sfx/congrats"), 1);
  EXPECT_EQ(extended->getAmountLabel()->getColor(), (stage::Color3B{250, 250, 192}));
  EXPECT_FLOAT_EQ(extended->getAmountLabel()->getScale(), 1.5f);
  auto rain = childrenOf<DollerLayerEx>(extended->getPanel());
  ASSERT_EQ(rain.size(), 1u);
  EXPECT_TRUE(rain[0]->isShaking());
}

TEST_F(DialogTest, ExperienceTipsStayFiveSecondsAfterTheLastBetChange) {
  account().setExpBonus(account().getBet(3));
  buttonBelow({480, 600});
  ExpTipsLayer* tips = ExpTipsLayer::create();
  // The tag lets the end of the test ask whether the note is still there without touching a
  // pointer that may have been freed.
  root->addChild(tips, 0, 1024);
  tips->expINC();
  // The text is ten times the stored bonus, read at the moment of the call.
  EXPECT_EQ(tips->getValueLabel()->getString(), Util::int2Str(account().getExpBonus() * 10));
  EXPECT_STREQ(tips->arrowPicture(), "gfx/tips_inc_exp.png");
  seconds(0.3f);
  EXPECT_FLOAT_EQ(tips->getLeftArrow()->getScale(), 1.1f);

  seconds(2.7f);
  account().setExpBonus(account().getBet(2));
  // Called 3 s in, this starts the five seconds afresh. With the first timer still running, the
  // note would be gone 2 s from here.
  tips->expDEC();  // another 5 s, arrows down
  EXPECT_STREQ(tips->arrowPicture(), "gfx/tips_dec_exp.png");
  EXPECT_EQ(tips->getValueLabel()->getString(), Util::int2Str(account().getExpBonus() * 10));
  // The buttons of the screen stay usable under the note.
  tap({480, 600});
  EXPECT_EQ(belowTaps, 1);
  // With the tap's two frames this makes about 4.88 s since the last change, just inside the
  // limit; the next 0.15 s goes past it.
  seconds(4.85f);
  EXPECT_EQ(root->getChildByTag(1024), tips);
  seconds(0.15f);
  EXPECT_EQ(root->getChildByTag(1024), nullptr);
}

}  // namespace
}  // namespace velmora
