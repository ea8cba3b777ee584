// The course of an extended spin with scripted results on the virtual clock: every started spin
// (ordinary, booster reset, automatic, free, fire) locks the bet, boost, pay-table, double and spin
// buttons and the bar's home and buy buttons until its result arrives, while the auto-spin stop stays
// live; a result is paid at the multiple the spin started with; the back key while the reels turn
// still credits the evaluated win.
#include "GameExTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/dialogs/PaytableLayer.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/scenes/ex/Game1.hpp"
#include "game/scenes/ex/Title.hpp"
#include "game/ui/MenuItemEx.hpp"

namespace velmora::scenesextest {
namespace {

using namespace stage;
using present::SpinCode;
using present::SpinType;

class SpinLock : public GameExTest {
 protected:
  slots1::Game1* openGame1(std::vector<Change> changes) {
    return openScripted<slots1::Game1>(slots1::Game1::scene(), std::move(changes));
  }
  // Taps every locked control; true when none of them did anything.
  ::testing::AssertionResult controlsInert(slots1::Game1* game) {
    const int index = game->betIndex;
    const std::size_t stores = findAll<StoreDialogEx>(game).size();
    const int spins = evaluations();
    clearSounds();
    game->doubleButton->setVisible(true);  // a double button left from an earlier win
    for (Node* control : std::initializer_list<Node*>{game->decBetButton, game->incBetButton, game->boostButton,
                                                      game->paytableButton, game->doubleButton,
                                                      game->title->getChipsButton()}) {
      tap(control);
    }
    game->title->menuAddGems(nullptr);
    if (shown(game->spinButton)) tap(game->spinButton);
    game->doubleButton->setVisible(false);
    frame();
    if (game->betIndex != index) return ::testing::AssertionFailure() << "the bet moved";
    if (!findAll<BoosterChoseLayerEx>(game).empty()) return ::testing::AssertionFailure() << "the chooser opened";
    if (!findAll<PaytableLayerEx>(game).empty()) return ::testing::AssertionFailure() << "the pay table opened";
    if (findAll<StoreDialogEx>(game).size() != stores) return ::testing::AssertionFailure() << "a store opened";
    if (evaluations() != spins) return ::testing::AssertionFailure() << "another spin started";
    if (played("wm/sfx/button") != 0) return ::testing::AssertionFailure() << "a button sounded";
    // Home last: had it worked, the scene (and the game) would be gone.
    Scene* scene = running();
    scene->retain();
    tap(game->title->getHomeButton());
    frame();
    const bool stayed = running() == scene;
    scene->release();
    if (!stayed) return ::testing::AssertionFailure() << "home left the game";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(SpinLock, EveryStartedSpinLocksTheControlsUntilItsResultArrives) {
  enum class Start { Tap, BoosterReset, LongPress, Free, Fire };
  struct Case {
    const char* what;
    Start start;
    std::vector<Change> changes;
  } cases[] = {
      {"ordinary", Start::Tap, {win(40)}},
      {"boosters used up", Start::BoosterReset, {win(40)}},
      {"automatic", Start::LongPress, {win(40)}},
      {"free", Start::Free, {scatter(), win(40)}},
      {"fire", Start::Fire, {fire(), win(40)}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    slots1::Game1* game = openGame1(c.changes);
    ASSERT_NE(game, nullptr);
    if (c.start == Start::BoosterReset) {
      center().info.boosters = 1;
      center().boosterMultiple = 3;
    }
    if (c.start == Start::LongPress) {
      hold(game->spinButton, 1.1);
    } else {
      tap(game->spinButton);
    }
    if (c.start == Start::Free || c.start == Start::Fire) {
      // The spin that won the chain ends; the next one is the free or the fire spin.
      const int first = evaluations();
      ASSERT_TRUE(runUntil([&] { return evaluations() > first; }, 15));
      EXPECT_EQ(game->spinStatus, c.start == Start::Free ? SpinType::Free : SpinType::Fire);
      if (c.start == Start::Free) advance(1.2);  // past the free-spin banner (its result comes at 3.8 s)
    }
    if (c.start == Start::BoosterReset) {
      // The boosters store covers the scene first; once it has closed the lock holds.
      ASSERT_EQ(findAll<StoreDialogEx>(game).size(), 1u);
      for (StoreDialogEx* s : findAll<StoreDialogEx>(game)) s->removeFromParent();
    }
    ASSERT_TRUE(game->machine->spinning);
    EXPECT_TRUE(game->isSpinLocked());
    EXPECT_TRUE(game->title->isSpinLocked());
    ASSERT_TRUE(controlsInert(game));
    const int winsShown = logged("onWin");
    ASSERT_TRUE(runUntil([&] { return logged("onWin") > winsShown; }, 10));
    EXPECT_FALSE(game->isSpinLocked());
    EXPECT_FALSE(game->title->isSpinLocked());
    game->_changeSpinStatus(SpinType::Ordinary);
    Director::shared().reset();
  }
}

TEST_F(SpinLock, TheAutoSpinStopStaysLiveWhileTheReelsTurn) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  hold(game->spinButton, 1.1);
  advance(2.0);  // the stop answers two seconds after the long press
  ASSERT_TRUE(runUntil([&] { return evaluations() == 2 && game->machine->spinning; }, 15));
  EXPECT_TRUE(game->isSpinLocked());
  tap(game->autoButton);
  EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
  advance(8);
  EXPECT_EQ(evaluations(), 2);
  EXPECT_FALSE(game->isSpinLocked());
}

TEST_F(SpinLock, AResultIsPaidAtTheMultipleTheSpinStartedWith) {
  // boosters, multiple chosen, multiple set while the reels turn, chips paid for a win of 100.
  struct Case {
    const char* what;
    int64_t boosters;
    int multiple;
    int later;
    int64_t paid;
    int64_t boostersLeft;
  } cases[] = {
      {"3x paid, then 10x", 100, 3, 10, 300, 97},
      {"3x paid, then cancelled", 100, 3, 1, 300, 97},
      {"10x with 5 boosters falls back to 1, then 10x", 5, 10, 10, 100, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slots1::Game1* game = openGame1({win(100)});
    ASSERT_NE(game, nullptr);
    center().info.boosters = c.boosters;
    center().boosterMultiple = c.multiple;
    const int64_t chips = center().getChips();
    const int64_t stake = 50 * game->lineBet();
    tap(game->spinButton);
    advance(1.0);
    center().boosterMultiple = c.later;
    ASSERT_TRUE(runUntil([&] { return logged("onSpinOver") == 1; }, 10));
    EXPECT_EQ(center().getChips(), chips - stake + c.paid);
    EXPECT_EQ(game->lastWin, c.paid);
    EXPECT_EQ(center().getBoosters(), c.boostersLeft);
    log_.clear();
    Director::shared().reset();
  }
}

TEST_F(SpinLock, AFireSpinPaysAtTheMultipleInUseWhenItStarts) {
  slots1::Game1* game = openGame1({fire(), win(70)});
  ASSERT_NE(game, nullptr);
  center().boosterMultiple = 2;
  const int64_t chips = center().getChips();
  const int64_t stake = 50 * game->lineBet();
  tap(game->spinButton);
  ASSERT_TRUE(runUntil([&] { return played("wm/sfx/fire_spin") == 1; }, 10));
  center().boosterMultiple = 5;
  ASSERT_TRUE(runUntil([&] { return logged("onFireSpinOver") == 1; }, 20));
  EXPECT_EQ(center().getChips(), chips - stake + 2 * 70);
}

TEST_F(SpinLock, TheBackKeyWhileTheReelsTurnCreditsTheEvaluatedWin) {
  // A win of 90 at 2x; the back key at a moment after the press.
  struct Case {
    const char* what;
    std::vector<Change> changes;
    double after;
    int64_t credited;
  } cases[] = {
      {"reels turning", {win(90)}, 1.0, 180},
      {"reels stopping", {win(90)}, 3.2, 180},
      {"result shown", {win(90)}, 5.0, 180},
      {"nothing won", {plain()}, 1.0, 0},
      // The spin that won free spins is paid; the ten free spins have not started and are not owed.
      {"free spins won, not started", {Change([](slotmath::SpinResult& r) {
                                          r.scatter = 3;
                                          r.totalWin = 90;
                                        }),
                                       win(500)},
       4.0, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slots1::Game1* game = openGame1(c.changes);
    ASSERT_NE(game, nullptr);
    center().boosterMultiple = 2;
    const int64_t chips = center().getChips();
    const int64_t stake = 50 * game->lineBet();
    tap(game->spinButton);
    advance(c.after);
    Director::shared().queueBackKey();
    frame();
    ASSERT_TRUE(Director::shared().isEnded());
    EXPECT_EQ(center().getChips(), chips - stake + c.credited);
    Director::shared().reset();
    EXPECT_EQ(center().getChips(), chips - stake + c.credited);  // settled once
  }
}

}  // namespace
}  // namespace velmora::scenesextest
