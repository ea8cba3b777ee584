// The Zeus bonus board: prize codes drawn once per board, picks by class, the end when a class is
// full (its prize paid, jackpots a tenth of their pool and reset), the rest revealed, the paper and
// the way back to the game.
#include "game/bonus/BonusScene.hpp"

#include <algorithm>
#include <cstdlib>

#include "BonusTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "game/bonus/BonusSprite.hpp"
#include "game/ui/LayerDialog.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;

// True when the three picks after the five code draws of srand48(seed) all fall in class 5.
bool threeJackpotPicks(long seed) {
  const auto d = drawsOf(seed, 8);
  return d[5] % 1000 >= 980 && d[6] % 1000 >= 980 && d[7] % 1000 >= 980;
}

class BonusSceneTest : public BonusTest {
 protected:
  BonusScene* open(int64_t lineBet, long seed) {
    ::srand48(seed);
    Scene* scene = BonusScene::scene(lineBet);
    board_ = findAll<BonusScene>(scene).front();
    pushRound(scene);
    return board_;
  }
  [[nodiscard]] int revealedTiles() const {
    int n = 0;
    for (MenuItem* tile : board_->getTiles()) n += tile->isEnabled() ? 0 : 1;
    return n;
  }
  [[nodiscard]] std::vector<BonusSprite*> prizes() const { return findAll<BonusSprite>(board_); }
  BonusScene* board_ = nullptr;
};

TEST_F(BonusSceneTest, EachClassHoldsThreeEqualCodesDrawnOnceInClassOrder) {
  const auto d = drawsOf(42, 5);
  open(100, 42);
  const int32_t expected[5] = {static_cast<int32_t>(2 + d[0] % 9), static_cast<int32_t>(10 + d[1] % 11),
                               static_cast<int32_t>(20 + d[2] % 21), static_cast<int32_t>(40 + d[3] % 21),
                               d[4] % 1000 < 600 ? 300 : (d[4] % 1000 < 950 ? 200 : 100)};
  for (int cls = 1; cls <= 5; ++cls) {
    EXPECT_EQ(board_->prizes(cls), std::vector<int32_t>(3, expected[cls - 1])) << cls;
  }
  for (const char* name : {"chips40", "chips35", "chips15", "chips8", "chips2"}) EXPECT_EQ(logged(name), 3) << name;
  EXPECT_EQ(board_->getTiles().size(), 15u);
  EXPECT_EQ(board_->getTiles()[1]->getPosition(), (Vec2{178, 314}));  // column by column
  EXPECT_EQ(board_->getTiles()[3]->getPosition(), (Vec2{330, 456}));
}

TEST(BonusSceneClasses, ADrawModuloAThousandPicksTheClass) {
  struct Case {
    long draw;
    int cls;
  } cases[] = {{0, 1}, {399, 1}, {400, 2}, {749, 2}, {750, 3}, {899, 3}, {900, 4}, {979, 4}, {980, 5}, {999, 5}};
  for (const Case& c : cases) EXPECT_EQ(BonusScene::classFor(c.draw), c.cls) << c.draw;
}

TEST_F(BonusSceneTest, ThreeJackpotPicksEndTheBoardPayATenthOfThePoolAndResetIt) {
  // After the five code draws, three picks in class 5; the jackpot code draw (d[4]) says which pool.
  const long seed = 409186;  // found by a search over the generator; checked here
  ASSERT_TRUE(threeJackpotPicks(seed) && drawsOf(seed, 5)[4] % 1000 < 600);
  center().info.jackpotMini = 12345;
  open(100, seed);
  ASSERT_EQ(board_->prizes(5), std::vector<int32_t>(3, 300));
  const int64_t before = center().getChips();
  for (int k = 0; k < 3; ++k) board_->menuPuzzle(board_->getTiles()[static_cast<std::size_t>(k)]);
  EXPECT_TRUE(board_->isEnded());
  EXPECT_EQ(center().getChips(), before + 1234);  // credited when the class completes
  EXPECT_EQ(center().getJackpotMini(), DataCenter::kJackpotMiniStart);
  EXPECT_EQ(logged("chips2, open all puzzles"), 1);
  EXPECT_EQ(logged("tmp size:12"), 1);
  EXPECT_EQ(revealedTiles(), 15);
  EXPECT_EQ(played("sfx/congrats"), 1);
}

TEST_F(BonusSceneTest, APaperPrizeShowsCodeTimesLineBet) {
  BonusSprite* paper = BonusSprite::create(2, 1000);
  ASSERT_NE(paper->getLabel(), nullptr);
  EXPECT_EQ(paper->getLabel()->getString(), "2000");
  EXPECT_EQ(paper->getContentSize(), paper->getPicture()->getContentSize());
  BonusSprite* mega = BonusSprite::create(100, 1000);
  EXPECT_EQ(mega->getLabel(), nullptr);
}

TEST_F(BonusSceneTest, AMegaPoolOf12345Pays1234AndIsReset) {
  const long seed = 4586500;  // found by a search over the generator; checked here
  ASSERT_TRUE(threeJackpotPicks(seed) && drawsOf(seed, 5)[4] % 1000 >= 950);
  center().info.jackpotMega = 12345;
  open(100, seed);
  const int64_t before = center().getChips();
  for (int k = 0; k < 3; ++k) board_->menuPuzzle(board_->getTiles()[static_cast<std::size_t>(k)]);
  EXPECT_EQ(board_->getPaid(), 1234);
  EXPECT_EQ(center().getChips(), before + 1234);
  EXPECT_EQ(center().getJackpotMega(), DataCenter::kJackpotMegaStart);
}

TEST_F(BonusSceneTest, APlayedBoardEndsWithinElevenPicksPaysItsClassAndGoesBackToTheGame) {
  for (long seed : {3L, 17L, 99L, 2024L}) {
    SCOPED_TRACE(seed);
    open(50, seed);
    const int64_t before = center().getChips();
    int picks = 0;
    for (MenuItem* tile : board_->getTiles()) {
      if (board_->isEnded()) break;
      tap(tile);
      ++picks;
      EXPECT_FALSE(tile->isEnabled());
      // The pick blocks the board until its reveal is over (0.5 s + 0.25 s).
      EXPECT_FALSE(findAll<LayerDialog>(board_).empty());
      advance(0.8);
    }
    EXPECT_TRUE(board_->isEnded());
    EXPECT_GE(picks, 3);
    EXPECT_LE(picks, 11);
    // The class that ended has three shown prizes of its code; the paid sum is its prize.
    const int64_t paid = board_->getPaid();
    EXPECT_EQ(center().getChips(), before + paid);
    EXPECT_GT(paid, 0);
    advance(2.0 + 0.1 * 15 + 0.3);  // the rest of the board: 2 s later, 0.1 s apart
    EXPECT_EQ(revealedTiles(), 15);
    EXPECT_EQ(prizes().size(), 15u);
    for (BonusSprite* prize : prizes()) EXPECT_EQ(prize->getOpacity(), 255);
    EXPECT_TRUE(findAll<LayerDialog>(board_).empty());
    ASSERT_NE(board_->getPaper(), nullptr);
    EXPECT_FLOAT_EQ(board_->getPaper()->getScale(), 1);  // grown 3.5 s to 3.8 s after the last pick
    advance(2.0);
    EXPECT_FALSE(gameIsBack());
    advance(0.4);  // 3 s after the paper has grown
    EXPECT_TRUE(gameIsBack());
    EXPECT_EQ(game_->freeSpins, 7);
  }
}

TEST_F(BonusSceneTest, TheRestIsRevealedOneTileAfterAnotherFromThePoolOfUnrevealedEntries) {
  const long seed = 46408;  // found by a search over the generator; checked here
  ASSERT_TRUE(threeJackpotPicks(seed));
  open(10, seed);
  for (int k = 0; k < 3; ++k) board_->menuPuzzle(board_->getTiles()[static_cast<std::size_t>(k)]);
  // The twelve other prizes hold the other four classes' three codes each.
  std::vector<int64_t> codes;
  for (BonusSprite* prize : prizes()) {
    if (prize->getCode() < 100) codes.push_back(prize->getCode());
  }
  ASSERT_EQ(codes.size(), 12u);
  for (int cls = 1; cls <= 4; ++cls) {
    EXPECT_EQ(std::count(codes.begin(), codes.end(), board_->prizes(cls).front()), 3) << cls;
  }
  // Tile l opens at 0.5 + 2 + 0.1 l seconds.
  auto opened = [this] {
    int n = 0;
    for (BonusSprite* prize : prizes()) n += prize->getOpacity() > 0 ? 1 : 0;
    return n;
  };
  advance(0.6);
  EXPECT_EQ(opened(), 3);
  advance(2.35);  // 2.95 s: tiles 3 and 4 have started (at 2.8 and 2.9 s), tile 5 not (3.0 s)
  EXPECT_EQ(opened(), 5);
  advance(1.2);
  EXPECT_EQ(opened(), 15);
}

}  // namespace
}  // namespace velmora::bonustest
