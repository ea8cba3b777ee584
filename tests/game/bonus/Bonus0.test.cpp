// The risk bonus: three 3-second rolls of a prize, the draw of the multiple, take at any time, the
// congratulation and the way back to the game 3 s later.
#include "game/bonus/Bonus0.hpp"

#include <cstdlib>
#include <set>

#include "BonusTestSupport.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/util/Util.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;

// Points that the tests tap: the risk button on the right and the take button on the left, at the
// same height.
constexpr float kRiskX = 730, kRiskY = 107;
constexpr float kTakeX = 230, kTakeY = 107;

// Opens a round for a bet index and keeps a pointer to it. The round is looked up in its own scene
// before that scene is pushed, so the search does not depend on what is running.
class Bonus0Test : public BonusTest {
 protected:
  Bonus0* open(int betIndex) {
    Scene* scene = Bonus0::scene(betIndex);
    round_ = findAll<Bonus0>(scene).front();
    pushRound(scene);
    return round_;
  }
  Bonus0* round_ = nullptr;
};

// The first draw modulo 100 picks a band, and 5, 15, 30 and 50 of the 100 values fall into the
// four bands. The second draw adds steps of 50 line bets: a first draw ending in 07 and a second
// of 13 give 200 + 50 * (13 % 2) = 250.
TEST(Bonus0Draws, TheMultipleFollowsTheFirstDrawAndTheSecondSetsItsSpread) {
  struct Case {
    long lo, hi;  // range of the first draw modulo 100
    std::set<int64_t> allowed;
  } cases[] = {{0, 4, {250, 300, 350, 400, 450}}, {5, 19, {200, 250}}, {20, 49, {150, 200}}, {50, 99, {100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo);
    const long seed = findSeed(3, [&c](const std::vector<long>& d) { return d[0] % 100 >= c.lo && d[0] % 100 <= c.hi; });
    // The draws are listed before the generator is seeded again, so drawMultiple starts at the
    // first draw of the same sequence.
    const auto d = drawsOf(seed, 3);
    ::srand48(seed);
    const int64_t m = Bonus0::drawMultiple();
    EXPECT_EQ(c.allowed.count(m), 1u) << m;
    const int64_t expected = c.lo == 0 ? 250 + 50 * (d[1] % 5)
                             : c.lo == 5 ? 200 + 50 * (d[1] % 2)
                             : c.lo == 20 ? 150 + 50 * (d[1] % 2)
                                          : 100;
    // In the last band the second draw does not change the result, yet it is still used up, which
    // the check of d[2] below relies on.
    EXPECT_EQ(m, expected);
    EXPECT_EQ(::lrand48(), d[2]);  // every case makes exactly two draws
  }
}

TEST_F(Bonus0Test, ShowsTheRangeOfTheBetAndThreeTries) {
  open(3);
  const int64_t bet = center().getBet(3);
  EXPECT_EQ(round_->getLineBet(), bet);
  EXPECT_EQ(round_->getMinPrize(), 50 * bet);
  EXPECT_EQ(round_->getMaxPrize(), 500 * bet);
  EXPECT_EQ(round_->getTriesLabel()->getString(), "3");
  EXPECT_EQ(round_->getPrizeLabel()->getString(), "0");
}

TEST_F(Bonus0Test, RiskingThreeTimesTakesTheThirdPrizeByItself) {
  open(2);
  const int64_t bet = center().getBet(2);
  const int64_t before = center().getChips();
  // A set keeps one copy of a value however many frames show it, so its size tells whether the
  // label really changed during the rolls.
  std::set<int64_t> rolled;
  for (int risk = 1; risk <= 3; ++risk) {
    SCOPED_TRACE(risk);
    tap(kRiskX, kRiskY);
    EXPECT_EQ(round_->getTries(), 3 - risk);
    EXPECT_EQ(round_->getTriesLabel()->getString(), Util::int2Str(3 - risk));
    EXPECT_FALSE(round_->getRiskButton()->isEnabled());
    EXPECT_FALSE(round_->getTakeButton()->isEnabled());
    // At 60 frames a second, 170 frames are about 2.83 s, still within the roll; the 0.2 s after
    // the loop carries it past 3 s.
    for (int f = 0; f < 170; ++f) {
      frame();
      rolled.insert(Util::atollEx([&] {
        std::string t = round_->getPrizeLabel()->getString();
        // The commas between digit groups must go before the text is read as a number: 1,500
        // becomes 1500.
        std::erase(t, ',');
        return t;
      }()));
    }
    advance(0.2);  // the roll stops 3 s after the risk
    const int64_t m = round_->getPrize() / bet;
    EXPECT_EQ(round_->getPrize() % bet, 0);
    EXPECT_TRUE(m == 100 || m == 150 || m == 200 || m == 250 || m == 300 || m == 350 || m == 400 || m == 450) << m;
    EXPECT_EQ(round_->getPrizeLabel()->getString(), Util::formatMoney2(round_->getPrize()));
    // After the first two risks the round stays open and no chips are credited. The third one
    // takes the prize without a tap, so these checks do not hold there.
    if (risk < 3) {
      EXPECT_TRUE(round_->getRiskButton()->isEnabled());
      EXPECT_FALSE(round_->isTaken());
      EXPECT_EQ(center().getChips(), before);
    }
  }
  // While rolling the label showed 50 to 450 line bets.
  for (int64_t v : rolled) {
    if (v == 0) continue;
    EXPECT_EQ(v % (50 * bet), 0) << v;
    EXPECT_LE(v, 450 * bet);
  }
  EXPECT_GT(rolled.size(), 3u);
  EXPECT_TRUE(round_->isTaken());
  EXPECT_EQ(center().getChips(), before + round_->getPrize());
  EXPECT_EQ(congrats_, std::vector<int64_t>{round_->getPrize()});
  // The two steps bracket the 3 s wait: 2.8 s after the take the round is still up, 3.1 s after it
  // the game is back.
  advance(2.8);
  EXPECT_FALSE(gameIsBack());
  advance(0.3);
  EXPECT_TRUE(gameIsBack());
  EXPECT_EQ(game_->freeSpins, 7);
}

TEST_F(Bonus0Test, TakingBeforeAnyRiskCreditsNothingAndStillCongratulates) {
  open(1);
  const int64_t before = center().getChips();
  tap(kTakeX, kTakeY);
  EXPECT_EQ(center().getChips(), before);
  EXPECT_EQ(congrats_, std::vector<int64_t>{0});
  EXPECT_EQ(played("sfx/button"), 1);
  advance(3.1);
  EXPECT_TRUE(gameIsBack());
}

TEST_F(Bonus0Test, PushedThroughAWhiteFadeItPopsBackIntoTheGame) {
  Scene* scene = Bonus0::scene(0);
  round_ = findAll<Bonus0>(scene).front();
  // Unlike open, this pushes the scene inside a 0.5 s fade, so the fade has to finish before the
  // round is the running scene and can be tapped.
  Director::shared().pushScene(TransitionFade::create(0.5f, scene, Color3B::white()));
  advance(0.7);
  EXPECT_EQ(running(), scene);
  tap(kTakeX, kTakeY);
  ASSERT_TRUE(round_->isTaken());
  advance(3.1);
  EXPECT_TRUE(gameIsBack());
  // The second entry comes from the pop. A count of one scene shows that neither the round nor its
  // transition stayed on the stack.
  EXPECT_EQ(game_->enters, 2);
  EXPECT_EQ(Director::shared().getSceneCount(), 1u);
}

TEST_F(Bonus0Test, TakingAfterOneRiskCreditsThatPrize) {
  open(4);
  tap(kRiskX, kRiskY);
  advance(3.1);
  // The prize is read once the 3 s roll is over, and the chips before the tap, so the difference
  // is what the take alone credits.
  const int64_t prize = round_->getPrize();
  ASSERT_GT(prize, 0);
  const int64_t before = center().getChips();
  tap(kTakeX, kTakeY);
  EXPECT_EQ(center().getChips(), before + prize);
  EXPECT_EQ(congrats_, std::vector<int64_t>{prize});
}

}  // namespace
}  // namespace velmora::bonustest
