// The classic double-up game: odds by the ratio of win to total bet, the prize ladder, the card that
// matches the outcome, the loss dialog with its 5-booster continue, and leaving back to the game.
#include "game/bonus/DoubleScene.hpp"

#include <cstdlib>

#include "BonusTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "game/bonus/CardSprite.hpp"
#include "game/bonus/BonusLinks.hpp"
#include "game/bonus/FlipAction.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/ui/LayerDialog.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;

constexpr float kRedX = 832.5f, kRedY = 280;
constexpr float kBlackX = 831.5f, kBlackY = 374;
constexpr float kTakeX = 206.5f, kTakeY = 222;
constexpr float kCancelX = 308.5f, kCancelY = 203;
constexpr float kOkX = 651.5f, kOkY = 203;
constexpr float kCloseX = 774.5f, kCloseY = 532.5f;

// Suits 2 and 4 count as red, 1 and 3 as black.
bool isRed(const Card& c) { return c.suit == 2 || c.suit == 4; }

class DoubleSceneTest : public BonusTest {
 protected:
  // Opens the game for a win and its total bet; the guesses then draw from `seed`.
  DoubleScene* open(int64_t win, int64_t totalBet, long seed) {
    Scene* scene = DoubleScene::scene(win, totalBet);
    layer_ = findAll<DoubleScene>(scene).front();
    // The round is shown before the generator is seeded, so draws made while opening cannot shift
    // those of the guesses.
    pushRound(scene);
    ::srand48(seed);
    return layer_;
  }
  // One guess and its whole deal (the card's travel, flip and label), 1.4 s.
  void guess(bool red) {
    tap(red ? kRedX : kBlackX, red ? kRedY : kBlackY);
    advance(1.4);
  }
  DoubleScene* layer_ = nullptr;
};

// The cases sit on both sides of each limit: ratios up to 20 give 3, 21 to 100 give 10, and
// anything above gives 30. A larger divisor makes a right guess rarer.
TEST(DoubleSceneOdds, DivisorFallsWithTheRatioOfWinToTotalBet) {
  struct Case {
    int64_t ratio, divisor;
  } cases[] = {{0, 3}, {20, 3}, {21, 10}, {100, 10}, {101, 30}, {5000, 30}};
  for (const Case& c : cases) EXPECT_EQ(DoubleScene::divisorFor(c.ratio), c.divisor) << c.ratio;
}

TEST_F(DoubleSceneTest, EachGuessDrawsOnceWithTheDivisorOfItsRatioAndOnceForTheSuit) {
  // Win 21 total bets: divisor 10. The first draw modulo 10 is 1 (right), the second picks the suit.
  const long seed = findSeed(4, [](const std::vector<long>& d) { return d[0] % 10 == 1 && d[2] % 10 != 1; });
  const auto d = drawsOf(seed, 4);
  // 10500 over a bet of 500 is a ratio of exactly 21, the lowest that uses divisor 10.
  open(21 * 500, 500, seed);
  guess(true);
  EXPECT_EQ(layer_->getPrize(), 21 * 500);
  ASSERT_NE(layer_->getCurrentCard(), nullptr);
  // Red was guessed and was right, so the second draw chooses between the two red suits: odd gives
  // 4, even gives 2.
  EXPECT_EQ(layer_->getCurrentCard()->getCard().suit, d[1] % 2 == 1 ? 4 : 2);
  EXPECT_EQ(layer_->getCurrentCard()->getCard().rank, 14);
  guess(true);  // third draw: not 1 modulo 10, so wrong
  EXPECT_EQ(layer_->getPrize(), 0);
  EXPECT_FALSE(isRed(layer_->getCurrentCard()->getCard()));  // the card shows the other colour
  // The lost guess was red, so the fourth draw chooses between the black suits: odd gives 3, even
  // gives 1.
  EXPECT_EQ(layer_->getCurrentCard()->getCard().suit, d[3] % 2 == 1 ? 3 : 1);
}

TEST_F(DoubleSceneTest, TheGuessIsRightOnlyWhenItsDrawModuloTheRatiosDivisorIsOne) {
  // Draws that tell the divisors apart: right under 3 only, right under 10 but not 30, right under 30.
  const auto under3 = [](long d) { return d % 3 == 1 && d % 10 != 1; };
  // A draw of 11 fits: 11 % 10 is 1 but 11 % 30 is 11, so it wins with divisor 10 and loses with
  // 30.
  const auto under10 = [](long d) { return d % 10 == 1 && d % 30 != 1; };
  // A draw of 31 fits. Such a draw would also win under 3 and 10, so the case before it is what
  // proves that ratio 101 has left divisor 10.
  const auto under30 = [](long d) { return d % 30 == 1; };
  struct Case {
    int64_t ratio;
    std::function<bool(long)> draw;
    bool right;
  } cases[] = {{20, under3, true},    {21, under3, false},  {21, under10, true},
               {100, under10, true},  {101, under10, false}, {101, under30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    const long seed = findSeed(1, [&c](const std::vector<long>& d) { return c.draw(d[0]); });
    // With a bet of 50 the win is an exact multiple, so the division gives back the ratio of the
    // case: 1000 / 50 = 20.
    open(c.ratio * 50, 50, seed);
    guess(true);
    EXPECT_EQ(layer_->getPrize(), c.right ? c.ratio * 50 : 0);
    // Together with the 1.4 s in guess() this passes the 1.8 s at which a loss opens its dialog,
    // so the cancel button is there to be tapped.
    advance(1.0);
    if (!c.right) tap(kCancelX, kCancelY);
    if (c.right) tap(kTakeX, kTakeY);
    frame();
    // An assertion that stops the test, since the next case would otherwise push its round over
    // one that is still open.
    ASSERT_TRUE(gameIsBack());
  }
}

TEST_F(DoubleSceneTest, RightGuessesPayTheWinThenDoubleItAndTheLabelFollows) {
  // A guess uses two draws, so draws 0, 2 and 4 decide the three guesses. The ratio is 1000 / 500
  // = 2, hence modulo 3.
  const long seed = findSeed(6, [](const std::vector<long>& d) { return d[0] % 3 == 1 && d[2] % 3 == 1 && d[4] % 3 == 1; });
  open(1000, 500, seed);
  EXPECT_EQ(layer_->getPrizeLabel()->getString(), "0");
  guess(false);
  // Unlike in the extended game, the first right guess pays the win itself; doubling starts with
  // the second, giving 1000, 2000 and 4000.
  EXPECT_EQ(layer_->getPrize(), 1000);
  EXPECT_EQ(layer_->getPrizeLabel()->getString(), "1000");
  EXPECT_FALSE(isRed(layer_->getCurrentCard()->getCard()));  // black was chosen and was right
  EXPECT_TRUE(layer_->getCurrentCard()->isFrontFaced());
  guess(true);
  EXPECT_EQ(layer_->getPrize(), 2000);
  EXPECT_TRUE(isRed(layer_->getCurrentCard()->getCard()));
  guess(true);
  EXPECT_EQ(layer_->getPrizeLabel()->getString(), "4000");
  EXPECT_EQ(played("sfx/lucky"), 3);
  EXPECT_EQ(played("sfx/card_flip"), 3);
  EXPECT_EQ(played("sfx/lose"), 0);
  EXPECT_EQ(logged("your win:4000"), 1);

  const int64_t before = center().getChips();
  tap(kTakeX, kTakeY);
  frame();
  EXPECT_EQ(center().getChips(), before + 4000);
  EXPECT_TRUE(gameIsBack());
  // Returning must uncover the same game layer with its state as it was, not a rebuilt one.
  EXPECT_EQ(game_->freeSpins, 7);
}

TEST_F(DoubleSceneTest, TheCardTravelsFromTheDeckFlipsAndTheOldCardMovesAside) {
  // The integer ratio of 100 to 500 is 0, which still uses divisor 3, so both guesses below are
  // right.
  const long seed = findSeed(4, [](const std::vector<long>& d) { return d[0] % 3 == 1 && d[2] % 3 == 1; });
  open(100, 500, seed);
  tap(kRedX, kRedY);
  CardSprite* first = layer_->getCurrentCard();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->isFrontFaced());
  EXPECT_FALSE(layer_->getMenu()->isEnabled());  // dealing
  // The tap has already run a frame, in which the card may have grown a little from its starting
  // scale.
  EXPECT_NEAR(first->getScale(), 0.55f, 0.05f);
  advance(0.45);
  // At about 0.45 s of the 0.5 s travel the card is still to the right of its place, and the flip
  // with its sound has not begun.
  EXPECT_GT(first->getPositionX(), DoubleScene::kShownCardX + 1);
  EXPECT_EQ(played("sfx/card_flip"), 0);
  // At about 0.55 s the travel is over: the card is in place at full scale, and the flip has just
  // started with its sound.
  advance(0.1);
  EXPECT_NEAR(first->getPositionX(), DoubleScene::kShownCardX, 0.01);
  EXPECT_NEAR(first->getPositionY(), DoubleScene::kShownCardY, 0.01);
  EXPECT_FLOAT_EQ(first->getScale(), 1);
  EXPECT_EQ(played("sfx/card_flip"), 1);
  // About 0.7 s in, past the flip's middle at 0.5 + 0.15 = 0.65 s.
  advance(0.15);
  EXPECT_TRUE(first->isFrontFaced());  // turned at the middle of the 0.3 s flip
  // About 0.9 s in, past the flip's end at 0.8 s; the menu opens again, which the second guess
  // needs.
  advance(0.2);
  EXPECT_TRUE(layer_->getMenu()->isEnabled());
  EXPECT_NEAR(first->getFront()->getOrbitScaleX(), 1, 0.01);

  // The second deal takes longer to show its card, because the old card has to clear the place
  // first.
  tap(kRedX, kRedY);
  CardSprite* second = layer_->getCurrentCard();
  EXPECT_NE(second, first);
  advance(0.45);
  EXPECT_NEAR(second->getPositionX(), DoubleScene::kNewCardX, 0.01);  // waits 0.5 s for the old one
  // At about 0.55 s the old card has reached the side and shrunk to the scale that new cards start
  // with.
  advance(0.1);
  EXPECT_NEAR(first->getPositionX(), DoubleScene::kOldCardX, 0.01);
  EXPECT_NEAR(first->getScale(), DoubleScene::kNewCardScale, 0.01);
  // About 1.05 s in: 0.5 s of waiting plus 0.5 s of travel have passed.
  advance(0.5);
  EXPECT_NEAR(second->getPositionX(), DoubleScene::kShownCardX, 0.01);
}

TEST_F(DoubleSceneTest, OnAWideScreenTheGameSitsInTheMiddleOfTheWindow) {
  // The sizes are set before the round opens, so its layout sees the wide window. The margin on
  // each side is (1136 - 960) / 2 = 88.
  Director::shared().setFrameSize({1136, 640});
  Director::shared().setDesignResolutionSize({1136, 640});
  const long seed = findSeed(2, [](const std::vector<long>& d) { return d[0] % 3 == 1; });
  open(1000, 500, seed);
  tap(kRedX, kRedY);  // where the button would be without the margin: nothing
  EXPECT_EQ(layer_->getCurrentCard(), nullptr);
  tap(kRedX + 88, kRedY);
  ASSERT_NE(layer_->getCurrentCard(), nullptr);
  advance(1.4);
  // The card's own position is relative to the centred layer, so it is turned into world
  // coordinates to make the margin visible.
  const Vec2 card = layer_->getCurrentCard()->convertToWorldSpaceAR({});
  EXPECT_NEAR(card.x, DoubleScene::kShownCardX + 88, 0.01);
  EXPECT_NEAR(card.y, DoubleScene::kShownCardY, 0.01);
}

TEST_F(DoubleSceneTest, PushedThroughTheWhiteFadeItTakesTouchesOnceTheFadeIsOver) {
  Scene* scene = DoubleScene::scene(1000, 500);
  // The round is wrapped in a transition here, so it is pushed directly and not through open(),
  // which would show it at once.
  Director::shared().pushScene(TransitionFade::create(0.5f, scene, Color3B::white()));
  advance(0.2);
  tap(kTakeX, kTakeY);  // still fading: not taken
  EXPECT_EQ(played("sfx/button"), 0);
  // About 0.6 s in total, past the 0.5 s fade, so the same tap is now taken.
  advance(0.4);
  tap(kTakeX, kTakeY);
  EXPECT_EQ(played("sfx/button"), 1);
  frame();
  EXPECT_TRUE(gameIsBack());
  EXPECT_EQ(Director::shared().getSceneCount(), 1u);
}

TEST_F(DoubleSceneTest, TakingBeforeAnyGuessAddsNothingAndLeavesAtOnce) {
  // Any seed serves, as no guess is made.
  open(1000, 500, 1);
  const int64_t before = center().getChips();
  tap(kTakeX, kTakeY);
  frame();
  EXPECT_EQ(center().getChips(), before);
  EXPECT_TRUE(gameIsBack());
  // The first enter came from the fixture's set-up, the second from the round leaving.
  EXPECT_EQ(game_->enters, 2);  // entered again, with its own state untouched
  EXPECT_EQ(game_->freeSpins, 7);
  EXPECT_EQ(played("sfx/button"), 1);
}

TEST_F(DoubleSceneTest, AWrongGuessOpensTheLossDialogOneSecondAfterTheFlipAndBlocksTheGame) {
  const long seed = findSeed(2, [](const std::vector<long>& d) { return d[0] % 3 != 1; });
  open(1000, 500, seed);
  tap(kRedX, kRedY);
  // The dialog is due at 0.5 + 0.3 + 1.0 = 1.8 s. At 1.7 s the sound has played but the dialog
  // must not exist yet; the next step goes just past the limit.
  advance(1.7);  // travel 0.5 + flip 0.3 + 0.9 s
  EXPECT_EQ(played("sfx/lose"), 1);
  EXPECT_EQ(layer_->getFailDialog(), nullptr);
  advance(0.15);
  ASSERT_NE(layer_->getFailDialog(), nullptr);
  EXPECT_TRUE(shown(layer_->getFailDialog()));
  advance(0.3);  // popped in
  EXPECT_FLOAT_EQ(layer_->getFailDialog()->getContent()->getScale(), 1);
  // The game's buttons are behind the barrier.
  CardSprite* card = layer_->getCurrentCard();
  // If this tap reached the red button, a new card would be dealt and the button sound would play
  // again; the one sound counted below is from the first guess.
  tap(kRedX, kRedY);
  advance(0.1);
  EXPECT_EQ(layer_->getCurrentCard(), card);
  EXPECT_EQ(played("sfx/button"), 1);
}

TEST_F(DoubleSceneTest, ContinuingAfterALossCostsFiveBoostersAndStartsAgainFromZero) {
  // The lost guess uses draws 0 and 1, so draw 2 decides the guess after the continue. This holds
  // because continuing takes no draw of its own.
  const long seed = findSeed(6, [](const std::vector<long>& d) { return d[0] % 3 != 1 && d[2] % 3 == 1; });
  open(1000, 500, seed);
  center().info.boosters = 7;
  guess(true);
  // 1.4 + 0.7 = 2.1 s after the tap, which leaves the dialog time to pop in after opening at 1.8
  // s.
  advance(0.7);
  ASSERT_NE(layer_->getFailDialog(), nullptr);
  tap(kOkX, kOkY);
  EXPECT_EQ(center().getBoosters(), 2);
  // The round lets go of the dialog at once, though its layer stays in the scene until it has
  // popped out.
  EXPECT_EQ(layer_->getFailDialog(), nullptr);
  advance(0.3);  // the dialog pops out and goes
  EXPECT_TRUE(findAll<LayerDialog>(running()).empty());
  guess(true);
  EXPECT_EQ(layer_->getPrize(), 1000);  // from 0 again: the first right guess pays the win
  EXPECT_FALSE(gameIsBack());
}

TEST_F(DoubleSceneTest, ContinuingWithoutFiveBoostersOpensTheBoosterStoreAndKeepsTheDialog) {
  const long seed = findSeed(2, [](const std::vector<long>& d) { return d[0] % 3 != 1; });
  open(1000, 500, seed);
  // One booster short of the price, so nothing may be spent.
  center().info.boosters = 4;
  guess(true);
  advance(0.7);
  tap(kOkX, kOkY);
  // The fixture's hook records page 2 without opening a store, so the dialog can be checked
  // undisturbed.
  EXPECT_EQ(storePages_, std::vector<int>{2});
  EXPECT_EQ(center().getBoosters(), 4);
  ASSERT_NE(layer_->getFailDialog(), nullptr);
  EXPECT_TRUE(shown(layer_->getFailDialog()));
}

TEST_F(DoubleSceneTest, TheBoosterStoreOpenedOverTheLossDialogTakesTheTouchesFirst) {
  // Clearing the fixture's recording hook lets the real store layer open; tear-down resets the
  // links afterwards.
  BonusLinks::shared().openStore = nullptr;  // the shell's store
  const long seed = findSeed(2, [](const std::vector<long>& d) { return d[0] % 3 != 1; });
  open(1000, 500, seed);
  center().info.boosters = 0;
  guess(true);
  advance(0.7);
  tap(kOkX, kOkY);
  advance(0.4);
  ASSERT_EQ(findAll<StoreLayer>(layer_).size(), 1u);  // laid out in the 960 x 640 area
  // The loss dialog's close button is just 5 to the left at the same height. If the dialog took
  // the tap, the round would leave, which the checks below rule out.
  tap(779.5f, 532.5f);  // the store's close button, over the loss dialog's own
  advance(0.5);
  EXPECT_TRUE(findAll<StoreLayer>(running()).empty());
  EXPECT_FALSE(gameIsBack());
  EXPECT_NE(layer_->getFailDialog(), nullptr);
}

TEST_F(DoubleSceneTest, CloseAndCancelOfTheLossDialogLeaveWithNothing) {
  // Both buttons are tried in one fixture, so the first round must have left before the second is
  // opened.
  for (bool useClose : {true, false}) {
    SCOPED_TRACE(useClose ? "close" : "cancel");
    const long seed = findSeed(2, [](const std::vector<long>& d) { return d[0] % 3 != 1; });
    open(1000, 500, seed);
    const int64_t before = center().getChips();
    guess(false);
    advance(0.7);
    ASSERT_NE(layer_->getFailDialog(), nullptr);
    if (useClose) {
      tap(kCloseX, kCloseY);
    } else {
      tap(kCancelX, kCancelY);
    }
    frame();
    EXPECT_TRUE(gameIsBack());
    EXPECT_EQ(center().getChips(), before);
  }
}

// ---- the card and its flip ----

TEST_F(BonusTest, CardShowsExactlyOneFaceAndTheOpacityReachesBoth) {
  CardSprite* card = CardSprite::create({3, 14}, 7, 9, false);
  ASSERT_NE(card, nullptr);
  // The card takes its size from the front even though the back is the face shown.
  EXPECT_EQ(card->getContentSize(), card->getFront()->getContentSize());
  EXPECT_EQ(card->getFaced(), card->getBack());
  EXPECT_FALSE(card->getFront()->isVisible());
  EXPECT_TRUE(card->getBack()->isVisible());
  // Turns the card at once, without an action: the visible face and the faced and unfaced pointers
  // change together.
  card->changeFaceStatus();
  EXPECT_EQ(card->getFaced(), card->getFront());
  EXPECT_EQ(card->getUnfaced(), card->getBack());
  EXPECT_FALSE(card->getBack()->isVisible());
  // The opacity must also reach the hidden face, or the card would jump in opacity when turned.
  card->setOpacity(40);
  EXPECT_EQ(card->getFront()->getOpacity(), 40);
  EXPECT_EQ(card->getBack()->getOpacity(), 40);
  EXPECT_EQ(card->getA(), 7);
  EXPECT_EQ(card->getB(), 9);
}

TEST_F(BonusTest, FlipTurnsTheCardOverOnceWhateverItsLength) {
  // A length of zero is included because the face must still change exactly once when there is no
  // time between the halves.
  for (float duration : {0.3f, 0.0f, 1.0f}) {
    SCOPED_TRACE(duration);
    CardSprite* card = CardSprite::create({2, 14}, 0, 0, false);
    game_->addChild(card);
    card->runAction(FlipAction::create(duration));
    advance(duration + 0.1);
    EXPECT_TRUE(card->isFrontFaced());
    card->removeFromParent();
  }
}

TEST_F(BonusTest, FlipTurnsTheShownFaceAwayThenTheOtherFaceIn) {
  CardSprite* card = CardSprite::create({2, 14}, 0, 0, false);
  game_->addChild(card);
  card->runAction(FlipAction::create(1.0f));
  // The first half of a 1 s flip takes 0.5 s for 90 degrees, so 0.25 s turns the back by 45.
  advance(0.25);
  ASSERT_NE(card->getBack()->getActionByTag(FlipAction::kFirstHalfTag), nullptr);
  EXPECT_NEAR(card->getBack()->getOrbitScaleX(), 0.7071f, 0.05f);  // a quarter of the way: cos 45
  EXPECT_FALSE(card->isFrontFaced());
  // At about 0.52 s the faces have just been exchanged. The front starts nearly edge-on, at about
  // 4 degrees of its turn, so its horizontal scale is still close to 0.
  advance(0.27);
  EXPECT_TRUE(card->isFrontFaced());
  ASSERT_NE(card->getFront()->getActionByTag(FlipAction::kSecondHalfTag), nullptr);
  EXPECT_LT(card->getFront()->getOrbitScaleX(), 0.2f);
  // Past the full second, the front has to lie flat again.
  advance(0.6);
  EXPECT_NEAR(card->getFront()->getOrbitScaleX(), 1, 0.01);
}

}  // namespace
}  // namespace velmora::bonustest
