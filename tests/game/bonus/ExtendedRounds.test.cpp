// The bonus rounds of the extended machines: three bags of small prizes, and the higher-or-lower
// ladder whose outcome is drawn when it opens.
#include <cstdlib>

#include "BonusTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "game/bonus/Bonus2.hpp"
#include "game/bonus/Bonus3.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;

// ---- Bonus2 ----

TEST(Bonus2Draws, ABagHoldsOneToSixLineBetsAndAlwaysDrawsTwice) {
  // The first draw modulo 100 picks the range: 0 to 4 gives 2 to 6 line bets, 5 to 14 gives 1 or
  // 2, and the rest gives exactly 1.
  struct Case {
    long lo, hi;
  } cases[] = {{0, 4}, {5, 14}, {15, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo);
    const long seed = findSeed(3, [&c](const std::vector<long>& d) { return d[0] % 100 >= c.lo && d[0] % 100 <= c.hi; });
    const auto d = drawsOf(seed, 3);
    ::srand48(seed);
    // With a first draw ending in 03 and a second draw of 9, the bag holds 2 + 9 % 5 = 6.
    const int64_t expected = c.lo == 0 ? 2 + d[1] % 5 : c.lo == 5 ? 1 + d[1] % 2 : 1;
    EXPECT_EQ(Bonus2::drawLineBets(), expected);
    // The next number from the generator has to be the third draw, which proves that two were used
    // even where the second does not affect the result.
    EXPECT_EQ(::lrand48(), d[2]);
  }
}

TEST(Bonus2Draws, TheCoinSoundFollowsTheTotal) {
  EXPECT_STREQ(Bonus2::soundFor(99), "wm/sfx/coins_get31");
  EXPECT_STREQ(Bonus2::soundFor(100), "wm/sfx/coins_get32");
  EXPECT_STREQ(Bonus2::soundFor(499), "wm/sfx/coins_get32");
  EXPECT_STREQ(Bonus2::soundFor(500), "wm/sfx/coins_get3");
}

TEST_F(BonusTest, ThreeBagsOfOneLineBetEachPayThreeLineBetsAndTheThirdEndsTheRound) {
  // A bag uses two draws, so draws 0, 2 and 4 choose the ranges of the three bags.
  const long seed = findSeed(6, [](const std::vector<long>& d) {
    return d[0] % 100 >= 15 && d[2] % 100 >= 15 && d[4] % 100 >= 15;
  });
  Scene* scene = Bonus2::scene(2);
  Bonus2* round = findAll<Bonus2>(scene).front();
  // Shown before seeding, so that the first bag tapped gets the first draw.
  pushRound(scene);
  ::srand48(seed);
  const int64_t bet = center().getBet(2);
  const int64_t before = center().getChips();
  ASSERT_EQ(round->getBags().size(), 15u);
  EXPECT_EQ(round->getBags()[4]->getPosition(), (Vec2{317, 306}));  // column 1, row 1
  tap(round->getBags()[0]);
  tap(round->getBags()[7]);
  EXPECT_TRUE(findAll<LayerDialog>(round).empty());
  tap(round->getBags()[14]);
  EXPECT_EQ(round->getTapsLeft(), 0);
  EXPECT_EQ(round->getTotal(), 3 * bet);
  EXPECT_FALSE(findAll<LayerDialog>(round).empty());  // the third tap blocks the board
  // A fourth bag must not react: it stays enabled, and the button sound count stays at 3.
  tap(round->getBags()[5]);
  EXPECT_TRUE(round->getBags()[5]->isEnabled());
  EXPECT_EQ(played("wm/sfx/button"), 3);
  // The total is known at the third tap, but the chips follow once the coin has finished.
  EXPECT_FALSE(round->isCredited());
  advance(0.45);  // the coin's 0.4 s of steps
  EXPECT_TRUE(round->isCredited());
  EXPECT_EQ(center().getChips(), before + 3 * bet);
  EXPECT_EQ(congrats_, std::vector<int64_t>{3 * bet});
  EXPECT_EQ(round->getTotalLabel()->getString(), Util::formatMoney2(3 * bet, true));
  // About 3.35 s after the third tap; the round leaves 3 s after the credit at 0.4 s, which the
  // next step passes.
  advance(2.9);
  EXPECT_FALSE(gameIsBack());
  advance(0.2);
  EXPECT_TRUE(gameIsBack());
}

// ---- Bonus3 ----

class LadderTest : public BonusTest {
 protected:
  // Opens the ladder on srand48(seed).
  Bonus3* open(long seed, int betIndex = 1) {
    ::srand48(seed);
    Scene* scene = Bonus3::scene(betIndex);
    ladder_ = findAll<Bonus3>(scene).front();
    pushRound(scene);
    return ladder_;
  }
  // One guess and its 3 s roll.
  void guess(bool higher) {
    tap(higher ? 797.0f : 567.0f, 140);
    // The buttons are locked during the roll, so a second guess has to wait for it to end.
    EXPECT_FALSE(ladder_->getHigherButton()->isEnabled());
    advance(3.1);
  }
  Bonus3* ladder_ = nullptr;
};

TEST(LadderDraws, TheClimbsFollowTheFirstDraw) {
  struct Case {
    long lo, hi;
  } cases[] = {{0, 0}, {1, 9}, {10, 49}, {50, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo);
    const long seed = findSeed(3, [&c](const std::vector<long>& d) { return d[0] % 100 >= c.lo && d[0] % 100 <= c.hi; });
    const auto d = drawsOf(seed, 3);
    ::srand48(seed);
    // The first draw modulo 100 gives 11 climbs for 0, 7 for 1 to 9, 3 or 4 for 10 to 49, and 2 or
    // 3 above that, where the second draw's parity decides.
    const int32_t expected = c.lo == 0 ? 11 : c.lo == 1 ? 7 : c.lo == 10 ? 3 + d[1] % 2 : 2 + d[1] % 2;
    EXPECT_EQ(Bonus3::drawClimbs(), expected);
  }
}

TEST_F(LadderTest, TwoClimbsPayThreeLineBetsAtOnceLetTheFirstGuessSucceedAndEndWithTheSecond) {
  // Opening takes one draw before the climbs are drawn, so the climbs depend on draws 1 and 2: 50
  // or more with an even draw gives 2 + 0 = 2.
  const long seed = findSeed(3, [](const std::vector<long>& d) { return d[1] % 100 >= 50 && d[2] % 2 == 0; });
  // Read before opening, because the round credits its prize as it opens.
  const int64_t before = center().getChips();
  open(seed);
  const int64_t bet = center().getBet(1);
  EXPECT_EQ(ladder_->getClimbs(), 2);
  EXPECT_EQ(logged(">>max count:2"), 1);
  EXPECT_EQ(ladder_->getTotal(), 3 * bet);
  EXPECT_EQ(center().getChips(), before + 3 * bet);  // credited when the round opens
  ASSERT_EQ(ladder_->getRungs().size(), 12u);
  EXPECT_EQ(ladder_->getRungs()[11]->getValue(), 12 * bet);
  EXPECT_EQ(ladder_->getRungs()[0]->getStatus(), Climber::kCurrent);
  const int32_t first = ladder_->getNumber();
  EXPECT_TRUE(first == 4 || first == 5);

  guess(true);
  EXPECT_GT(ladder_->getNumber(), first);
  EXPECT_EQ(ladder_->getNumberLabel()->getString(), Util::int2Str(ladder_->getNumber()));
  EXPECT_EQ(ladder_->getRungs()[0]->getStatus(), Climber::kPassed);
  EXPECT_EQ(ladder_->getRungs()[1]->getStatus(), Climber::kCurrent);
  EXPECT_TRUE(ladder_->getRungs()[1]->getBar()->isVisible());
  EXPECT_FALSE(ladder_->isOver());
  EXPECT_TRUE(ladder_->getHigherButton()->isEnabled());

  const int32_t second = ladder_->getNumber();
  const bool higher = second < 9;  // at 9 a higher guess would end the round on its own
  guess(higher);
  EXPECT_TRUE(ladder_->isOver());
  if (higher) {
    EXPECT_LT(ladder_->getNumber(), second);  // the failing guess: the number went the other way
  } else {
    EXPECT_EQ(ladder_->getNumber(), 9);  // lower failing at 9: no number above, it stays
  }
  EXPECT_EQ(congrats_, std::vector<int64_t>{3 * bet});
  EXPECT_EQ(center().getChips(), before + 3 * bet);  // nothing more at the end
  advance(3.0);
  EXPECT_TRUE(gameIsBack());
}

TEST_F(LadderTest, HigherAtNineEndsTheRoundAndKeepsTheNumber) {
  // Seven climbs leave six guesses that succeed, enough to reach 9 before the ladder itself ends
  // the round.
  const long seed = findSeed(2, [](const std::vector<long>& d) { return d[1] % 100 >= 1 && d[1] % 100 <= 9; });
  open(seed);
  ASSERT_EQ(ladder_->getClimbs(), 7);
  int guesses = 0;
  // A successful higher guess raises the number by at least 1, so even from 4 it takes at most
  // five guesses to reach 9.
  while (ladder_->getNumber() < 9 && guesses < 6) {
    guess(true);
    ++guesses;
    ASSERT_FALSE(ladder_->isOver());
  }
  ASSERT_EQ(ladder_->getNumber(), 9);
  // Climbs are still left here, so it is the number 9 that ends the round.
  guess(true);
  EXPECT_TRUE(ladder_->isOver());
  EXPECT_EQ(ladder_->getNumber(), 9);
  EXPECT_EQ(ladder_->getNumberLabel()->getString(), "9");
}

TEST_F(LadderTest, AFailingHigherGuessAtOneStillEndsTheRound) {
  // Two climbs; the first guess (lower) must land on 1, which depends on the roll: try seeds.
  bool tried = false;
  for (long seed = 1; seed < 2000 && !tried; ++seed) {
    const auto d = drawsOf(seed, 3);
    // The same condition as for two climbs above: the first guess succeeds and the second fails.
    if (!(d[1] % 100 >= 50 && d[2] % 2 == 0)) continue;
    open(seed);
    guess(false);
    if (ladder_->getNumber() != 1) {
      Director::shared().popScene();
      frame();
      continue;
    }
    tried = true;
    // The second guess is bound to fail, but no number lies below 1, so the number stays while the
    // round still ends.
    guess(true);
    EXPECT_TRUE(ladder_->isOver());
    EXPECT_EQ(ladder_->getNumber(), 1);
    // Rounds dropped after one guess had not ended, so they added no congratulation.
    EXPECT_EQ(congrats_.size(), 1u);
    advance(3.0);
    EXPECT_TRUE(gameIsBack());
  }
  EXPECT_TRUE(tried);
}

TEST_F(BonusTest, ARungLooksAheadPassedOrCurrent) {
  Climber* rung = Climber::create(500);
  game_->addChild(rung);
  EXPECT_EQ(rung->getContentSize(), rung->getBar()->getContentSize());
  EXPECT_FALSE(rung->getBar()->isVisible());
  EXPECT_EQ(rung->getValueLabel()->getColor(), (Color3B{90, 90, 90}));
  EXPECT_EQ(rung->getValueLabel()->getFntFile(), "wm/fnt/fnt11.fnt");
  rung->updateStatus(Climber::kCurrent);
  EXPECT_TRUE(rung->getBar()->isVisible());
  EXPECT_EQ(rung->getValueLabel()->getColor(), (Color3B{251, 203, 9}));
  // The current rung's bar blinks: nearly gone after about 0.2 s and back at full opacity by 0.45
  // s.
  advance(0.2);
  EXPECT_LT(rung->getBar()->getOpacity(), 30);
  advance(0.25);
  EXPECT_EQ(rung->getBar()->getOpacity(), 255);
  // Passing a rung hides the bar again and changes the value's font, so a passed rung differs from
  // one still ahead.
  rung->updateStatus(Climber::kPassed);
  EXPECT_FALSE(rung->getBar()->isVisible());
  EXPECT_EQ(rung->getCredit()->getColor(), (Color3B{255, 255, 255}));
  EXPECT_EQ(rung->getValueLabel()->getFntFile(), "wm/fnt/fnt12.fnt");
}

}  // namespace
}  // namespace velmora::bonustest
