// The course of a classic spin with forced results on the virtual clock: a spin that starts with
// the booster multiple reset (code 3) is locked like any other once its store has closed, a result
// is paid at the multiple and experience bonus the spin was charged with, free spins are locked up
// to the last, and a machine that goes away while its reels turn (the end of the program, the way
// home) still credits the evaluated win of its spin.
#include <cstdint>

#include "SceneTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/scenes/GameAthena.hpp"
#include "game/scenes/GameScenes.hpp"

namespace velmora::scenestest {
namespace {

using namespace stage;

present::SlotMachineBase* machineOf(Game* game) {
  for (Node* child : game->getChildren()) {
    if (auto* m = dynamic_cast<present::SlotMachineBase*>(child)) return m;
  }
  return nullptr;
}

// Every evaluation of the machine takes the next of these wins (chips before the multiple) and no
// feature; past the end it wins nothing.
void forceWins(Game* game, std::vector<int64_t> wins) {
  auto left = std::make_shared<std::vector<int64_t>>(std::move(wins));
  machineOf(game)->setEvaluationHook([left](slotmath::SpinResult& r) {
    r.scatter = 0;
    r.bonus = 0;
    r.puzzle = 0;
    r.chest = 0;
    r.exp = 0;
    r.outcomes.clear();
    r.totalWin = 0;
    if (!left->empty()) {
      r.totalWin = left->front();
      left->erase(left->begin());
    }
  });
}

class SpinFlow : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The real store, so that its close button is tapped as a player would.
    GameLinks::shared().openStore = [this](Node* scene, int page) {
      storePages_.push_back(page);
      original_.store(scene, page);
    };
  }
  Game* openType(int type) {
    setLevel(5);
    Game* game = openScene(scenes::classicGameScene(type));
    advance(0.5);
    return game;
  }
  // Waits until the scene has shown the spin's win (its lock is gone).
  void untilShown(Game* game) {
    for (int guard = 0; guard < 200 && game->isInputBlocked(); ++guard) advance(0.25);
  }
};

TEST_F(SpinFlow, ACodeThreeSpinIsLockedOnceItsStoreClosesAndPaysAtOne) {
  // A spinning-reel and a falling-symbol machine.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    Game* game = openType(type);
    forceWins(game, {550});
    center().info.boosters = 5;
    center().boosterMultiple = 10;
    game->onUseBoost(10);
    const int64_t chips = center().getChips();
    const int64_t stake = 50 * game->lineBet();
    const int index = game->betIndex;

    tap(game->spinButton);
    EXPECT_EQ(center().boosterMultiple, 1);
    EXPECT_EQ(center().getBoosters(), 5);
    ASSERT_EQ(storePages_, std::vector<int>{2});
    ASSERT_EQ(findAll<StoreLayer>(game).size(), 1u);
    // The store is above the lock: its close button answers.
    advance(0.3);
    tap(779.5f, 532.5f);
    advance(0.5);
    EXPECT_TRUE(findAll<StoreLayer>(game).empty());

    // Now the lock holds: bet, boost, double, home, buy, pay table and spin do nothing.
    EXPECT_TRUE(game->isInputBlocked());
    EXPECT_FALSE(game->spinButton->isEnabled());
    Scene* scene = running();
    for (Vec2 at : {Vec2{317.5f, 31.5f}, Vec2{511.5f, 31.5f}, Vec2{171, 28}, Vec2{926, 195.5f}, Vec2{809, 604},
                    Vec2{246, 604.5f}, Vec2{682, 604.5f}, Vec2{869, 76.5f}}) {
      tap(at.x, at.y);
    }
    advance(0.6);
    EXPECT_EQ(running(), scene);
    EXPECT_EQ(game->betIndex, index);
    EXPECT_TRUE(chooserMultiples_.empty());
    EXPECT_TRUE(findAll<StoreLayer>(game).empty());
    EXPECT_EQ(center().getChips(), chips - stake);

    // Even a multiple chosen behind the lock's back does not pay: the spin was charged at 1.
    center().boosterMultiple = 10;
    untilShown(game);
    EXPECT_EQ(center().getChips(), chips - stake + 550);
    EXPECT_EQ(center().getBoosters(), 5);
    EXPECT_EQ(game->lastWin, 550);
    EXPECT_TRUE(game->spinButton->isEnabled());
    storePages_.clear();
    Director::shared().reset();
  }
}

TEST_F(SpinFlow, AResultIsPaidAtTheMultipleChargedWhenTheSpinStarted) {
  // 3 boosters are paid for a 3x spin; the multiple changes while the reels turn.
  struct Case {
    int type;
    int later;
  } cases[] = {{1, 10}, {1, 1}, {2, 5}, {2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", later " << c.later);
    Game* game = openType(c.type);
    forceWins(game, {200});
    center().boosterMultiple = 3;
    const int64_t boosters = center().getBoosters();
    const int64_t chips = center().getChips();
    const int64_t stake = 50 * game->lineBet();
    tap(game->spinButton);
    EXPECT_EQ(center().getBoosters(), boosters - 3);
    advance(1.0);
    center().boosterMultiple = c.later;
    untilShown(game);
    EXPECT_EQ(center().getChips(), chips - stake + 600);
    EXPECT_EQ(game->lastWin, 600);
    EXPECT_EQ(center().getBoosters(), boosters - 3);
    Director::shared().reset();
  }
}

TEST_F(SpinFlow, ExperienceSymbolsPayTheBonusOfTheBetTheSpinStartedWith) {
  Game* game = openType(1);
  // Three experience symbols (12) among ordinary ones; no scatter, bonus or wild.
  machineOf(game)->forceNextWindow({{{12, 1, 2, 3, 4}, {5, 12, 6, 7, 8}, {9, 10, 12, 11, 1}, {2, 3, 4, 5, 6}}});
  machineOf(game)->setEvaluationHook([](slotmath::SpinResult& r) { r.exp = 3; });
  const int64_t bet = game->lineBet();
  const int64_t bonus = center().getExpBonus();
  ASSERT_EQ(bonus, center().expBonusTable().at(bet));
  const int64_t xp = center().getXp();
  tap(game->spinButton);
  advance(1.0);
  center().setExpBonus(center().getBet(center().getMaxBetIndex() + 1));  // a higher bet's bonus meanwhile
  ASSERT_NE(center().getExpBonus(), bonus);
  untilShown(game);
  EXPECT_EQ(center().getXp(), xp + bet + 3 * bonus);
}

TEST_F(SpinFlow, AFreeSpinIsLockedLikeAPaidOneUpToTheLast) {
  Game* game = openType(1);
  forceWins(game, {});
  auto* athena = dynamic_cast<slotsaethra::GameAthena*>(game);
  ASSERT_NE(athena, nullptr);
  athena->freeSpins = 2;
  athena->onSpinOver();  // the first of the chain; each one's end starts the next
  present::SlotMachineBase* machine = machineOf(game);
  for (int left : {1, 0}) {
    SCOPED_TRACE(left);
    EXPECT_TRUE(machine->spinning);
    EXPECT_EQ(game->freeSpins, left);
    EXPECT_TRUE(game->isInputBlocked());
    EXPECT_FALSE(game->spinButton->isEnabled());
    for (int guard = 0; guard < 600 && machine->spinning; ++guard) frame();
    for (int guard = 0; guard < 600 && !machine->spinning && game->freeSpins == left && left > 0; ++guard) {
      frame();
    }
  }
  untilShown(game);
  advance(1.5);
  EXPECT_EQ(logged("fs count:0"), 1);
  EXPECT_TRUE(game->spinButton->isEnabled());
  EXPECT_FALSE(game->isInputBlocked());
}

TEST_F(SpinFlow, LeavingWhileTheReelsTurnCreditsTheEvaluatedWinOnce) {
  // type, forced wins, seconds after the press, how the scene goes, chips credited in all (in chips
  // before the multiple 2). Hera's falling-symbol chain pays each winning step at its place in the
  // chain (Zeus's does not).
  enum class End { Program, Home };
  struct Case {
    const char* what;
    int type;
    std::vector<int64_t> wins;
    double after;
    End end;
    int64_t credited;
  } cases[] = {
      {"reels turning, the program ends", 1, {300}, 1.0, End::Program, 300},
      {"reels turning, home", 1, {300}, 1.0, End::Home, 300},
      {"result shown, then the end", 1, {300}, 6.0, End::Program, 300},
      {"nothing won", 1, {}, 1.0, End::Program, 0},
      {"first drop", 3, {100, 100}, 1.0, End::Program, 100},
      {"second step of a chain", 3, {100, 100}, 2.5, End::Program, 100 + 2 * 100},
      {"chain over", 3, {100, 100}, 8.0, End::Program, 100 + 2 * 100},
      {"second step, no chain multiplier", 2, {100, 100}, 2.5, End::Program, 100 + 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game* game = openType(c.type);
    forceWins(game, c.wins);
    center().boosterMultiple = 2;
    const int64_t chips = center().getChips();
    const int64_t stake = 50 * game->lineBet();
    tap(game->spinButton);
    advance(c.after);
    if (c.end == End::Home) {
      dynamic_cast<TitleBarDelegate*>(game)->onTapHome();
      advance(1.0);  // the fade to the lobby ends and the game scene is cleaned up
      EXPECT_NE(dynamic_cast<Game*>(running()->getChildren().front()->getChildren().front()), game);
    } else {
      Director::shared().end();
      frame();
      EXPECT_TRUE(Director::shared().isEnded());
    }
    EXPECT_EQ(center().getChips(), chips - stake + 2 * c.credited);
    Director::shared().reset();
  }
}

}  // namespace
}  // namespace velmora::scenestest
