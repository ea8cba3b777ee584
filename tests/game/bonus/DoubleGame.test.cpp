// The extended double-up game: five fair cards dealt in advance, the prize ladder up to 32 times the
// win, a wrong guess or take ending the game 3 s later, and the input blocked while a card turns.
#include "game/bonus/DoubleGame.hpp"

#include <cstdlib>

#include "BonusTestSupport.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "game/bonus/CardSpriteEx.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;

constexpr float kRedX = 197, kBlackX = 775, kTapY = 202;
constexpr float kTakeX = 131, kTakeY = 368;

class DoubleGameTest : public BonusTest {
 protected:
  // Seeding comes before the scene is built because the card colours are taken from the first five
  // draws after it.
  DoubleGame* open(int64_t win, long seed) {
    ::srand48(seed);
    Scene* scene = DoubleGame::scene();
    game2_ = dynamic_cast<DoubleGame*>(scene->getChildren().front()->getChildren().front());
    EXPECT_NE(game2_, nullptr);
    game2_->initWinValue(win);
    pushRound(scene);
    return game2_;
  }
  // Guesses the colour of the next card right (or wrong) and waits for its turn to end.
  void guess(bool right) {
    // The number of guesses made is also the index of the next card, so this may be called at most
    // five times per round.
    const int32_t colour = game2_->getCards()[static_cast<std::size_t>(game2_->getGuesses())]->getColour();
    // Comparing with `right` flips the choice when a wrong guess is wanted: a black card gives
    // false == false, so red is tapped.
    const bool red = (colour == CardSpriteEx::kRed) == right;
    // The first card's turn lasts 2.2 s and later ones 3.2 s; the extra 0.05 s below puts the end
    // of the turn safely behind.
    const double turn = game2_->getGuesses() == 0 ? 2.2 : 3.2;
    tap(red ? kRedX : kBlackX, kTapY);
    advance(turn + 0.05);
  }
  DoubleGame* game2_ = nullptr;
};

TEST_F(DoubleGameTest, DealsFiveCardsOfDrawnColoursWithTheFirstOnTop) {
  const auto d = drawsOf(77, 5);
  open(100, 77);
  ASSERT_EQ(game2_->getCards().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    CardSpriteEx* card = game2_->getCards()[i];
    // The parity of a draw is the colour, one draw per card in dealing order.
    EXPECT_EQ(card->getColour(), d[i] % 2);
    EXPECT_FALSE(card->isFaceUp());
    EXPECT_FLOAT_EQ(card->getScale(), 0.8f);
    // The pile steps down by 5 a card, from 289.5 to 269.5, while the z order falls from 5 to 1,
    // so the card to be guessed first covers the others.
    EXPECT_EQ(card->getPosition(), (Vec2{250, 289.5f - 5.0f * static_cast<float>(i)}));
    EXPECT_EQ(card->getZOrder(), 5 - static_cast<int>(i));
  }
  EXPECT_EQ(game2_->getNextLabel()->getString(), "200");
  EXPECT_EQ(game2_->getPrizeLabel()->getString(), "0");
}

TEST_F(DoubleGameTest, FiveRightGuessesEndWithThirtyTwoTimesTheWin) {
  open(300, 5);
  const int64_t before = center().getChips();
  // The first right guess already doubles the win, so 300 becomes 600 and five doublings give 300
  // * 32 = 9600.
  const int64_t ladder[5] = {600, 1200, 2400, 4800, 9600};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    guess(true);
    EXPECT_EQ(game2_->getPrize(), ladder[k]);
    EXPECT_EQ(game2_->getPrizeLabel()->getTarget(), ladder[k]);  // rolling to it
    EXPECT_EQ(game2_->getNextLabel()->getString(), Util::formatMoney2(2 * ladder[k]));
    EXPECT_TRUE(game2_->getCards()[static_cast<std::size_t>(k)]->isFaceUp());
    // A turned card takes its guess index as z order, so later cards lie over earlier ones on the
    // turned pile.
    EXPECT_EQ(game2_->getCards()[static_cast<std::size_t>(k)]->getZOrder(), k);
    if (k > 0) {
      // The previous card has been moved aside: card 0 rests at x 780 when k is 1, and card 3 at x
      // 720 when k is 4.
      EXPECT_EQ(game2_->getCards()[static_cast<std::size_t>(k - 1)]->getPosition(),
                (Vec2{820.0f - 20.0f * static_cast<float>(k + 1), 261.5f}));
    }
  }
  // The lowest prize here, 600, is already above the 500 limit, so the five wins share one sound.
  EXPECT_EQ(played("wm/sfx/coins_get3"), 5);
  EXPECT_TRUE(game2_->isOver());
  // The fifth right guess credits the prize by itself; the take button was not tapped.
  EXPECT_EQ(center().getChips(), before + 9600);
  EXPECT_EQ(congrats_, std::vector<int64_t>{9600});
  tap(kRedX, kTapY);  // after the fifth card a tap does nothing
  EXPECT_EQ(game2_->getGuesses(), 5);
  advance(3.0);
  EXPECT_TRUE(gameIsBack());
}

TEST_F(DoubleGameTest, ATapWhileACardTurnsIsSwallowed) {
  open(300, 6);
  tap(kRedX, kTapY);
  EXPECT_EQ(game2_->getGuesses(), 1);
  // The blocking node is what swallows the two taps below, a guess and a take alike.
  EXPECT_NE(game2_->getChildByTag(DoubleGame::kBlockTag), nullptr);
  tap(kBlackX, kTapY);
  tap(kTakeX, kTakeY);
  EXPECT_EQ(game2_->getGuesses(), 1);
  EXPECT_FALSE(game2_->isOver());
  // Outlasts the 2.2 s turn of the first card, after which the block has to be gone.
  advance(2.3);
  EXPECT_EQ(game2_->getChildByTag(DoubleGame::kBlockTag), nullptr);
}

TEST_F(DoubleGameTest, AWrongGuessLosesThePrizeAndLeavesThreeSecondsLater) {
  open(300, 8);
  const int64_t before = center().getChips();
  // A right guess first, so that there is a prize of 600 for the wrong one to wipe out.
  guess(true);
  guess(false);
  EXPECT_EQ(game2_->getPrize(), 0);
  EXPECT_TRUE(game2_->isOver());
  EXPECT_EQ(played("wm/sfx/lose"), 1);
  EXPECT_EQ(center().getChips(), before);
  EXPECT_TRUE(congrats_.empty());
  // guess() has already run about 0.05 s past the turn, so this stops near 2.95 s and the next
  // step crosses the 3 s limit.
  advance(2.9);
  EXPECT_FALSE(gameIsBack());
  advance(0.2);
  EXPECT_TRUE(gameIsBack());
}

TEST_F(DoubleGameTest, TakingBeforeAnyGuessPlaysTheLoseSoundAndLeavesThreeSecondsLater) {
  open(300, 9);
  const int64_t before = center().getChips();
  tap(kTakeX, kTakeY);
  EXPECT_EQ(played("wm/sfx/lose"), 1);
  // A dialog lies over the round during the wait before it leaves.
  EXPECT_FALSE(findAll<LayerDialog>(game2_).empty());
  advance(3.05);
  EXPECT_TRUE(gameIsBack());
  EXPECT_EQ(center().getChips(), before);
}

TEST_F(DoubleGameTest, TakingAfterARightGuessCreditsTwiceTheWin) {
  open(40, 10);
  const int64_t before = center().getChips();
  guess(true);
  EXPECT_EQ(played("wm/sfx/coins_get31"), 1);  // a prize of 80
  tap(kTakeX, kTakeY);
  EXPECT_EQ(center().getChips(), before + 80);
  EXPECT_EQ(congrats_, std::vector<int64_t>{80});
}

// Both sides of the limits at 100 and 500 are checked; the limit itself belongs to the higher
// sound.
TEST(DoubleGameSounds, TheCoinSoundFollowsThePrize) {
  EXPECT_STREQ(DoubleGame::soundFor(99), "wm/sfx/coins_get31");
  EXPECT_STREQ(DoubleGame::soundFor(100), "wm/sfx/coins_get32");
  EXPECT_STREQ(DoubleGame::soundFor(499), "wm/sfx/coins_get32");
  EXPECT_STREQ(DoubleGame::soundFor(500), "wm/sfx/coins_get3");
}

TEST_F(BonusTest, AnExtendedCardRefusesASecondTurnWhileItTurns) {
  CardSpriteEx* card = CardSpriteEx::create(CardSpriteEx::kBlack, false);
  game_->addChild(card);
  EXPECT_EQ(card->getContentSize(), card->getBack()->getContentSize());
  FiniteTimeAction* turn = card->flip();
  ASSERT_NE(turn, nullptr);
  // The refusal starts with the call to flip(), not with the running action: the first turn has
  // not been run yet.
  EXPECT_EQ(card->flip(), nullptr);
  EXPECT_EQ(logged("in flipping"), 1);
  card->runAction(turn);
  // A little past the middle of the turn the faces have been swapped, though the card still counts
  // as flipping until the turn ends.
  advance(0.35);
  EXPECT_FALSE(card->getBack()->isVisible());
  EXPECT_TRUE(card->getFront()->isVisible());
  advance(0.3);
  EXPECT_TRUE(card->isFaceUp());
  EXPECT_FALSE(card->isFlipping());
  card->setValue(CardSpriteEx::kRed);
  EXPECT_EQ(card->getColour(), CardSpriteEx::kRed);
}

}  // namespace
}  // namespace velmora::bonustest
