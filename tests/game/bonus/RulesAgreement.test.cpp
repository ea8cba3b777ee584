// The rounds of the game against the rules velmora-sim plays: started alone on the same seed, each
// round pays what the rules pay, chip for chip, drawing the same rule draws.
#include <cstdlib>

#include "BonusTestSupport.hpp"
#include "engine/core/Scene.hpp"
#include "game/bonus/Bonus2.hpp"
#include "game/bonus/Bonus3.hpp"
#include "game/bonus/BonusAthena.hpp"
#include "game/bonus/BonusScene.hpp"
#include "game/slots/rules/BonusRules.hpp"
#include "game/slots/rules/EggRules.hpp"
#include "game/slots/rules/ZeusBoardRules.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;

// The round draws from the C library's generator while the rules draw from their own Random. Both
// start on the same seed, so equal totals mean that the draws were used in the same way.
TEST_F(BonusTest, TheBagRoundPaysWhatTheRulesPayOnTheSameSeed) {
  for (long seed : {1L, 2L, 77L, 1234L}) {
    // The scene is made and pushed before the seeding, so draws made while setting it up cannot
    // shift the sequence. The ladder test seeds first, because its result is already decided when
    // the scene has been created.
    Scene* scene = Bonus2::scene(3);
    Bonus2* round = findAll<Bonus2>(scene).front();
    pushRound(scene);
    ::srand48(seed);
    for (int i : {0, 5, 10}) tap(round->getBags()[static_cast<size_t>(i)]);
    Random rules(seed);
    EXPECT_EQ(round->getTotal(), rules::playBagRound(rules, center().getBet(3))) << seed;
    // Takes the next number from both generators. They agree if both sides have used up equally
    // many draws, which an equal prize alone would not show.
    EXPECT_EQ(::lrand48(), rules.draw()) << "the same draws, " << seed;
    advance(5);
  }
}

TEST_F(BonusTest, TheLadderRoundCreditsWhatTheRulesPayOnTheSameSeed) {
  for (long seed : {1L, 3L, 99L, 4242L}) {
    // Read before the scene exists: the prize is credited during creation, and this scene is never
    // pushed or run.
    const int64_t before = center().getChips();
    ::srand48(seed);
    Scene* scene = Bonus3::scene(2);
    Bonus3* round = findAll<Bonus3>(scene).front();
    Random rules(seed);
    (void)rules::ladderFirstNumber(rules);
    // The starting number was drawn and thrown away just above, because the climbs come after it
    // in the sequence.
    const int32_t climbs = rules::ladderClimbs(rules);
    EXPECT_EQ(round->getClimbs(), climbs) << seed;
    EXPECT_EQ(round->getTotal(), rules::ladderPrize(climbs, center().getBet(2))) << seed;
    EXPECT_EQ(center().getChips() - before, round->getTotal()) << seed;
    EXPECT_EQ(::lrand48(), rules.draw()) << seed;
  }
}

TEST_F(BonusTest, TheZeusBoardEndsOnTheCodeTheRulesEndOnForTheSameSeed) {
  for (long seed : {1L, 8L, 555L}) {
    ::srand48(seed);
    Scene* scene = BonusScene::scene(center().getBet(1));
    BonusScene* board = findAll<BonusScene>(scene).front();
    pushRound(scene);
    const int64_t before = center().getChips();
    // Tiles are broken one after another before any frame runs, so no burst draws come between.
    size_t next = 0;
    // The bound on the tile count keeps a board that fails to end from being indexed past its last
    // tile; the assertion after the loop then reports it.
    while (!board->isEnded() && next < board->getTiles().size()) {
      board->menuPuzzle(board->getTiles()[next]);
      next += 1;
    }
    ASSERT_TRUE(board->isEnded()) << seed;
    Random rules(seed);
    const int32_t code = rules::playZeusBoard(rules);
    // The comparison below multiplies the code by the bet, which holds for line-bet prizes alone.
    // A seed that leads to another kind of prize has to be replaced, not worked around.
    ASSERT_EQ(rules::zeusPrizeOf(code), rules::ZeusPrize::LineBets) << "a seed whose board pays line bets: " << seed;
    EXPECT_EQ(board->getPaid(), code * center().getBet(1)) << seed;
    EXPECT_EQ(center().getChips() - before, board->getPaid()) << seed;
    advance(10);
  }
}

// The rules' egg functions work directly on a vector of this type, so the field names matter to
// them. The order matters too, because new eggs are filled in by position.
struct RuleEgg {
  int32_t kind = 0;
  int32_t from = -1;
  int32_t slot = 0;
  int32_t value = 0;
};

TEST_F(BonusTest, AthenasEggColumnMovesDropsAndPaysAsTheRulesDoOverManySpins) {
  for (int level : {1, 12, 25}) {
    setLevel(level);
    // The rules side has no counterpart to this list, so it is emptied to leave the kinds to the
    // draws.
    center().newInstallerBonusTypes.clear();
    BonusAthena* column = BonusAthena::create();
    game_->addChild(column);
    const long seed = 31 + level;
    ::srand48(seed);
    Random rng(seed);
    std::vector<RuleEgg> eggs;
    for (int spin = 0; spin < 400; ++spin) {
      column->updateBonus();
      // Moving comes before dropping, so an egg dropped in this spin stays at slot 0 until the
      // next one.
      rules::moveEggsDown(eggs);
      if (rules::eggDrops(rng)) {
        const int32_t kind = rules::drawFrom(rng, rules::eggKinds(rng, level));
        // The value is drawn after the kind, since the list of values depends on it. Swapping the
        // two would put the generators out of step.
        eggs.push_back(RuleEgg{kind, -1, 0, rules::drawFrom(rng, rules::eggValues(kind, level))});
      }
      // Bonus symbols in one or two rows on some spins, as a result would bring them.
      if (spin % 3 == 0) {
        // Over spins 0, 3, 6 and 9 the pairs are 0,0 then 3,1 then 2,2 then 1,3, and then they
        // repeat. This covers two different rows as well as the same row named twice.
        const int32_t a = spin % 4;
        const int32_t b = (spin / 3) % 4;
        column->onBonus({slotmath::SlotCell{a, 0}, slotmath::SlotCell{b, 2}});
        rules::EggPrize prize;
        // One prize gathers both rows and starts from zero for this result, so the column must
        // report the winnings of a single onBonus call and not a running total.
        for (int32_t row : {a, b}) rules::breakEggsInRow(eggs, row, rng, level, prize, [](const RuleEgg&) {});
        ASSERT_EQ(column->getCoinsWon(), prize.coins) << "level " << level << " spin " << spin;
        ASSERT_EQ(column->getSpinsWon(), prize.spins) << "level " << level << " spin " << spin;
      }
      ASSERT_EQ(column->getEggs().size(), eggs.size()) << "level " << level << " spin " << spin;
      for (size_t i = 0; i < eggs.size(); ++i) {
        ASSERT_EQ(column->getEggs()[i].kind, eggs[i].kind);
        ASSERT_EQ(column->getEggs()[i].slot, eggs[i].slot);
        ASSERT_EQ(column->getEggs()[i].value, eggs[i].value);
      }
      // The check itself uses one draw on both sides, so the generators stay aligned for the next
      // spin.
      ASSERT_EQ(::lrand48(), rng.draw()) << "the same draws, level " << level << " spin " << spin;
    }
    column->removeFromParent();
    advance(5);
  }
}

}  // namespace
}  // namespace velmora::bonustest
