// The extended spin cycle on machine 1 and 2: ordinary spins, automatic spinning by a long press and
// its stop, ten free spins, the fire spin, the win display, the stores and the level-up that waits
// for the end of a chain.
#include "GameExTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/render/Sprite.hpp"
#include "game/bonus/DoubleGame.hpp"
#include "game/dialogs/BigWinDialogEx.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/dialogs/LevelupDialog.hpp"
#include "game/dialogs/PaytableLayer.hpp"
#include "game/dialogs/RateDialogEx.hpp"
#include "game/dialogs/OptionDialogEx.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/ui/LayerDialog.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/ProgressTimer.hpp"
#include "game/scenes/ex/Game1.hpp"
#include "game/scenes/ex/Game2.hpp"
#include "game/scenes/ex/Title.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/MenuItemEx.hpp"
#include "game/util/Util.hpp"

namespace velmora::scenesextest {
namespace {

using namespace stage;
using present::SpinCode;
using present::SpinType;

class SpinCycle : public GameExTest {
 protected:
  // The changes apply to the spins in order, one to each spin, whatever kind of spin it is. Spins
  // beyond the end of the list win nothing, so the tests can work out the final balance exactly.
  slots1::Game1* openGame1(std::vector<Change> changes) {
    return openScripted<slots1::Game1>(slots1::Game1::scene(), std::move(changes));
  }
  // Frames until the machine is at rest and no over-event is due (status 0 and no lock).
  bool settle(GameEx* game, double seconds = 30) {
    return runUntil(
               [&] { return game->spinStatus == SpinType::Ordinary && !game->isInputLocked() && !spinningNow(game); },
               seconds) &&
           [&] {
             advance(2.5);  // the over-event of the last spin
             return game->spinStatus == SpinType::Ordinary && !spinningNow(game);
           }();
  }
  static bool spinningNow(GameEx* game) {
    auto* g1 = dynamic_cast<slots1::Game1*>(game);
    return g1 != nullptr && g1->machine->spinning;
  }
};

TEST_F(SpinCycle, BuildsThePanelAtTheHighestBetOfTheLevel) {
  // The level has to be set before the scene opens, because the panel picks its bet index while it
  // is built.
  setLevel(5);
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->betIndex, center().getMaxBetIndex());
  // The label shows the total bet of all 50 lines, while getBet gives the bet of one line.
  EXPECT_EQ(game->betLabel->getValue(), 50 * center().getBet(game->betIndex));
  EXPECT_EQ(game->machineNumber, 1);
  EXPECT_TRUE(shown(game->spinButton));
  EXPECT_FALSE(shown(game->autoButton));
  EXPECT_FALSE(shown(game->freeBadge));
  EXPECT_FALSE(shown(game->doubleButton));
  EXPECT_EQ(center().purchaseListener, game->title);
  EXPECT_EQ(center().boosterMultiple, 1);
  EXPECT_EQ(game->spinButton->getPosition(), (Vec2{867.5f, 92.5f}));

  // Bet down and back up; never past either end.
  const int top = game->betIndex;
  // The index already stands at the top, so this tap changes nothing. It still makes the button
  // sound, which is why two sounds are counted after the two taps.
  tap(game->incBetButton);
  EXPECT_EQ(game->betIndex, top);
  tap(game->decBetButton);
  EXPECT_EQ(game->betIndex, top - 1);
  EXPECT_EQ(game->betLabel->getValue(), 50 * center().getBet(top - 1));
  EXPECT_EQ(played("wm/sfx/button"), 2);

  // The booster chooser hears the scene; the pay table is the machine's.
  tap(game->boostButton);
  const std::vector<BoosterChoseLayerEx*> choosers = findAll<BoosterChoseLayerEx>(game);
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_EQ(choosers[0]->delegate, game);
  EXPECT_EQ(choosers[0]->getAnchorPoint(), (Vec2{0.1f, 0.1f}));
  choosers[0]->removeFromParent();
  tap(game->paytableButton);
  EXPECT_EQ(findAll<PaytableLayerEx>(game).size(), 1u);
  // Sounds add up over the test: two bet taps, the booster button and the pay table make four.
  EXPECT_EQ(played("wm/sfx/button"), 4);
}

TEST_F(SpinCycle, ATapSpinsOnceChargingFiftyLineBetsAndShowsTheWin) {
  slots1::Game1* game = openGame1({win(40)});
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  const int64_t before = center().getChips();
  tap(game->spinButton);
  // The bet is taken when the spin starts; the win is added only by the time the spin is over, as
  // the second balance check shows.
  EXPECT_EQ(center().getChips(), before - 50 * bet);
  EXPECT_EQ(played("wm/sfx/button"), 1);
  EXPECT_EQ(played("wm/sfx/spin1"), 1);
  EXPECT_FALSE(game->isInputLocked());  // an ordinary spin does not lock the scene
  ASSERT_TRUE(runUntil([&] { return logged("onSpinOver") == 1; }, 10));
  EXPECT_EQ(center().getChips(), before - 50 * bet + 40);
  EXPECT_EQ(game->lastWin, 40);
  // The label counts up to the win, so the test reads the target it runs to and not the value
  // shown at this moment.
  EXPECT_EQ(game->winLabel->getTarget(), 40);
  EXPECT_TRUE(shown(game->doubleButton));
  EXPECT_EQ(played("wm/sfx/coins_get31"), 1);
  EXPECT_EQ(evaluations(), 1);
  // The experience particles reach the bar and the level tip pulses.
  EXPECT_EQ(played("wm/sfx/exp_notify"), 1);

  // The next spin hides the double button and zeroes the win label.
  tap(game->spinButton);
  // Offering to double the old win must stop as soon as a new spin runs, so both checks come right
  // after the tap, without waiting for the reels.
  EXPECT_FALSE(shown(game->doubleButton));
  EXPECT_EQ(game->winLabel->getValue(), 0);
}

TEST_F(SpinCycle, ALongPressSpinsAutomaticallyUntilTheStopButtonIsTappedAfterTwoSeconds) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  const int64_t before = center().getChips();
  // Holding for 1.1 s is long enough to count as a long press, which starts the first automatic
  // spin and takes its bet at once.
  hold(game->spinButton, 1.1);
  EXPECT_EQ(logged("long touched"), 1);
  EXPECT_EQ(played("wm/sfx/active_auto"), 1);
  EXPECT_EQ(game->spinStatus, SpinType::Auto);
  EXPECT_FALSE(shown(game->spinButton));
  EXPECT_TRUE(shown(game->autoButton));
  EXPECT_FALSE(game->autoButton->isEnabled());
  EXPECT_EQ(center().getChips(), before - 50 * bet);

  // Within the first two seconds the stop button does nothing.
  tap(game->autoButton);
  EXPECT_EQ(game->spinStatus, SpinType::Auto);
  // These two steps enclose the moment when the stop button wakes up: 1.5 s after the release it
  // is still disabled, and 0.4 s later it is enabled.
  advance(1.5);
  tap(game->autoButton);
  EXPECT_EQ(game->spinStatus, SpinType::Auto);
  EXPECT_FALSE(game->autoButton->isEnabled());
  advance(0.4);
  EXPECT_TRUE(game->autoButton->isEnabled());

  // The chain goes on by itself.
  ASSERT_TRUE(runUntil([&] { return evaluations() >= 3; }, 20));
  // The long press starts the first spin itself, and the line is logged for those that follow.
  // Three spins therefore give at least two lines.
  EXPECT_GE(logged("in auto spin, status;1"), 2);
  tap(game->autoButton);
  EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
  EXPECT_TRUE(shown(game->spinButton));
  EXPECT_FALSE(shown(game->autoButton));
  // A spin is evaluated when it starts, so the one still running is already in this count.
  // Stopping lets it finish, and the number must not grow in the 10 s after it.
  const int spins = evaluations();
  advance(10);
  // The running spin ends and nothing follows it.
  EXPECT_EQ(evaluations(), spins);
  EXPECT_FALSE(game->machine->spinning);
  // No spin wins anything here, so the balance falls by exactly one total bet for each spin.
  EXPECT_EQ(center().getChips(), before - 50 * bet * spins);
}

TEST_F(SpinCycle, AScatterInAutomaticSpinningTurnsIntoTenFreeSpinsThatEndInStatusZero) {
  slots1::Game1* game = openGame1({scatter(), win(30), win(30)});
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  const int64_t before = center().getChips();
  hold(game->spinButton, 1.1);
  // "onFreeSpin" is also the beginning of "onFreeSpinOver", so the start of the chain is counted
  // with loggedLine.
  ASSERT_TRUE(runUntil([&] { return loggedLine("onFreeSpin") == 1; }, 10));
  EXPECT_EQ(played("wm/sfx/free_spin"), 1);
  EXPECT_EQ(game->spinStatus, SpinType::Free);
  EXPECT_TRUE(game->isInputLocked());
  EXPECT_TRUE(shown(game->freeBadge));
  EXPECT_EQ(game->freeSpinLabel->getValue(), 10);
  // The banner slides in over a darkened screen.
  advance(0.4);
  const std::vector<Sprite*> banner = findAll<Sprite>(game);
  bool sawBanner = false;
  for (Sprite* s : banner) {
    if (s->getTexture() != nullptr && s->getTexture()->name().find("wm/gfx/img_fs.png") != std::string::npos) {
      // After 0.4 s the banner has to stand at x 480, the middle of the 960 wide game area.
      sawBanner = shown(s) && s->getPositionX() == 480;
    }
  }
  EXPECT_TRUE(sawBanner);

  // The first free spins win; the double button stays hidden.
  ASSERT_TRUE(runUntil([&] { return logged("onFreeSpinOver") == 1; }, 10));
  EXPECT_FALSE(shown(game->doubleButton));
  // The label counts the free spins still to come, so it shows 9 once the first of the ten is
  // over.
  EXPECT_EQ(game->freeSpinLabel->getValue(), 9);
  ASSERT_TRUE(runUntil([&] { return logged("onFreeSpinOver") == 10; }, 60));
  EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
  EXPECT_FALSE(game->isInputLocked());
  EXPECT_FALSE(shown(game->freeBadge));
  EXPECT_TRUE(shown(game->spinButton));
  advance(5);
  // The free spins charged nothing and the automatic chain did not resume.
  EXPECT_EQ(evaluations(), 11);
  // The automatic spin that won them ended into the first free spin, not into another automatic one.
  EXPECT_EQ(logged("onAutoSpinOver"), 1);
  EXPECT_EQ(logged("in auto spin"), 0);
  // Only the spin that won the scatter was paid for. The 60 are the two wins of 30 in the first
  // two free spins.
  EXPECT_EQ(center().getChips(), before - 50 * bet + 60);
}

TEST_F(SpinCycle, AScatterInFreeSpinsStartsTenAgainAndTheChainStillEndsUnlocked) {
  // The first entry is the paid spin and the next three are free spins, so the second scatter
  // falls in the third free spin.
  slots1::Game1* game = openGame1({scatter(), plain(), plain(), scatter()});
  ASSERT_NE(game, nullptr);
  tap(game->spinButton);
  ASSERT_TRUE(runUntil([&] { return loggedLine("onFreeSpin") == 2; }, 30));
  // The scatter sets the counter to ten instead of adding ten to what was left. The spin that won
  // it is not over yet, so nothing has been taken off.
  EXPECT_EQ(game->freeSpinsLeft, 10);
  EXPECT_EQ(game->freeSpinLabel->getValue(), 10);
  ASSERT_TRUE(runUntil([&] { return game->spinStatus == SpinType::Ordinary; }, 90));
  // Three free spins of the first chain; the one that won the scatter counts against the new ten.
  EXPECT_EQ(logged("onFreeSpinOver"), 12);
  EXPECT_FALSE(game->isInputLocked());
  advance(4);  // the banner is gone too
  tap(game->spinButton);
  // The paid spin and twelve free spins make thirteen, so this tap has to be the fourteenth.
  EXPECT_EQ(evaluations(), 14);  // the scene takes taps again
}

TEST_F(SpinCycle, AFireSpinLocksTheSceneChargesNothingAndAsksForAnAdvertisementAtItsEnd) {
  slots1::Game1* game = openGame1({fire(), win(70)});
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  const int64_t before = center().getChips();
  tap(game->spinButton);
  ASSERT_TRUE(runUntil([&] { return loggedLine("onFireSpin") == 1; }, 10));
  // The status and the lock change as soon as the fire spin is won, before it starts. This keeps
  // the player from starting another spin in the gap.
  EXPECT_EQ(game->spinStatus, SpinType::Fire);
  EXPECT_TRUE(game->isInputLocked());
  EXPECT_EQ(played("wm/sfx/fire"), 1);
  // The ordinary spin's over-event starts the fire spin with the sweep and the shake.
  ASSERT_TRUE(runUntil([&] { return played("wm/sfx/fire_spin") == 1; }, 10));
  EXPECT_EQ(logged("onSpinOver"), 1);
  EXPECT_TRUE(shown(game->fireSweep));
  // The balance shows one bet less, that of the ordinary spin, although the fire spin is already
  // running.
  EXPECT_EQ(center().getChips(), before - 50 * bet);
  // Touches do not reach the panel meanwhile.
  tap(game->decBetButton);
  // The one sound comes from the spin button at the start of the test. A second would mean that
  // the bet button took the tap in spite of the lock.
  EXPECT_EQ(played("wm/sfx/button"), 1);

  ASSERT_TRUE(runUntil([&] { return logged("onFireSpinOver") == 1; }, 20));
  EXPECT_FALSE(game->isInputLocked());
  EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
  // The end of the fire spin sends exactly one request for an advertisement over the bridge, with
  // "lobby" as its "cb" value.
  const std::vector<BridgeMessage> ads = sent("showCBADs");
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0].params.at("cb"), "lobby");
  EXPECT_EQ(center().getChips(), before - 50 * bet + 70);
  EXPECT_FALSE(shown(game->doubleButton));  // a fire-spin win cannot be doubled
  EXPECT_EQ(evaluations(), 2);
}

// What a spin awards is played: free spins won with the fire spin follow it, and a fire spin won
// in a free spin is played after that free spin, the free spins left after it.
TEST_F(SpinCycle, FreeSpinsWonWithTheFireSpinAreAllPlayedAfterIt) {
  // One result carries both awards, which the ready-made scatter() and fire() changes set one at a
  // time. The next two entries then fall to the fire spin, 70, and to the first free spin, 5.
  Change both = [](slotmath::SpinResult& r) {
    r.scatter = 3;
    r.fst = 1;
  };
  slots1::Game1* game = openGame1({both, win(70), win(5)});
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  const int64_t before = center().getChips();
  tap(game->spinButton);
  ASSERT_TRUE(runUntil([&] { return logged("onFireSpinOver") == 1; }, 30));
  EXPECT_EQ(sent("showCBADs").size(), 1u);
  // With free spins waiting, the end of the fire spin leads to the free status and not to status
  // zero. The scene stays locked through the change.
  EXPECT_EQ(game->spinStatus, SpinType::Free);
  EXPECT_TRUE(game->isInputLocked());
  EXPECT_TRUE(shown(game->freeBadge));
  ASSERT_TRUE(runUntil([&] { return game->spinStatus == SpinType::Ordinary; }, 120));
  EXPECT_EQ(logged("onFreeSpinOver"), 10);
  EXPECT_FALSE(game->isInputLocked());
  EXPECT_EQ(evaluations(), 12);  // the paid spin, the fire spin, ten free spins
  EXPECT_EQ(center().getChips(), before - 50 * bet + 70 + 5);
}

TEST_F(SpinCycle, AFireSpinWonInAFreeSpinIsPlayedAndTheFreeSpinsGoOn) {
  slots1::Game1* game = openGame1({scatter(), fire(), win(70)});
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  const int64_t before = center().getChips();
  tap(game->spinButton);
  ASSERT_TRUE(runUntil([&] { return logged("onFireSpinOver") == 1; }, 30));
  EXPECT_EQ(logged("onFreeSpinOver"), 1);
  // The fire spin does not use up a free spin: one of the ten is over, so nine are left, with the
  // win of 70 already played in between.
  EXPECT_EQ(game->freeSpinsLeft, 9);
  EXPECT_EQ(game->spinStatus, SpinType::Free);
  ASSERT_TRUE(runUntil([&] { return game->spinStatus == SpinType::Ordinary; }, 120));
  EXPECT_EQ(logged("onFreeSpinOver"), 10);
  EXPECT_FALSE(game->isInputLocked());
  EXPECT_EQ(evaluations(), 12);  // the paid spin, one free spin, the fire spin, nine free spins
  EXPECT_EQ(center().getChips(), before - 50 * bet + 70);
}

TEST_F(SpinCycle, BigWinsFromFiveTotalBetsAndTheCoinSoundsOfSmallerWins) {
  slots2::Game2* game = open<slots2::Game2>(slots2::Game2::scene());
  ASSERT_NE(game, nullptr);
  const int64_t bet = game->lineBet();
  // The cases below need the limit for a big win to lie above 500; otherwise the amounts 499 and
  // 500 would no longer test the plain coin sounds.
  ASSERT_GT(5 * 50 * bet, 500);
  struct Case {
    int64_t amount;
    const char* sound;
    bool big;
  };
  // Each limit is tested on both sides: the sound changes at 100, at 500 and at five total bets.
  // With a line bet of 10 the last limit would be 5 * 50 * 10 = 2500, and 2499 would still be an
  // ordinary win.
  for (const Case& c : {Case{99, "wm/sfx/coins_get31", false}, Case{100, "wm/sfx/coins_get32", false},
                        Case{499, "wm/sfx/coins_get32", false}, Case{500, "wm/sfx/coins_get3", false},
                        Case{5 * 50 * bet - 1, "wm/sfx/coins_get3", false}, Case{5 * 50 * bet, "wm/sfx/coins_get2", true}}) {
    SCOPED_TRACE(c.amount);
    clearSounds();
    const std::size_t dialogs = findAll<BigWinDialogEx>(game).size();
    game->onWin(c.amount, 0);
    EXPECT_EQ(played(c.sound), 1);
    int coinSounds = 0;
    // The sum must be one, so a win cannot play the sounds of two sizes together. This relies on
    // played comparing whole names, as "coins_get3" is also the beginning of "coins_get31".
    for (const char* s : {"wm/sfx/coins_get31", "wm/sfx/coins_get32", "wm/sfx/coins_get3", "wm/sfx/coins_get2"}) {
      coinSounds += played(s);
    }
    EXPECT_EQ(coinSounds, 1);
    EXPECT_EQ(findAll<BigWinDialogEx>(game).size(), dialogs + (c.big ? 1 : 0));
    EXPECT_EQ(game->winParticles->isActive(), c.big);
    EXPECT_TRUE(shown(game->doubleButton));
    // The particles are stopped by hand so that the next amount is judged by its own effect.
    game->winParticles->stopSystem();
  }
  clearSounds();
  // A spin that wins nothing comes through the same method. It has to stay silent and take away
  // the double button that the win before it left on the panel.
  game->onWin(0, 0);
  EXPECT_TRUE(sound_->played().empty());
  EXPECT_FALSE(shown(game->doubleButton));
  EXPECT_EQ(findAll<RateDialogEx>(game).size(), 0u);
}

TEST_F(SpinCycle, TheRatingOfferFollowsOnlyABigWinWhileTheCounterIsAboveFiveAndNoRatingWasGiven) {
  slots2::Game2* game = open<slots2::Game2>(slots2::Game2::scene());
  ASSERT_NE(game, nullptr);
  const int64_t big = 5 * 50 * game->lineBet();
  struct Case {
    int64_t counter;
    bool rated;
    int64_t amount;
    bool offered;
  };
  // The first case meets all the conditions, and each of the others breaks just one: the counter
  // at 5, a rating already given, or a win one chip short of a big one.
  for (const Case& c : {Case{6, false, big, true}, Case{5, false, big, false}, Case{6, true, big, false},
                        Case{6, false, big - 1, false}}) {
    SCOPED_TRACE(c.counter * 10 + (c.rated ? 1 : 0));
    KeyValueStore::shared().setInt("rate_counter", c.counter);
    KeyValueStore::shared().setBool("rate_bool", c.rated);
    // Offers from earlier cases may still be in the tree, so the test compares with the number
    // before the win and not with zero or one.
    const std::size_t before = findAll<RateDialogEx>(game).size();
    game->onWin(c.amount, 0);
    EXPECT_EQ(findAll<RateDialogEx>(game).size(), before + (c.offered ? 1 : 0));
  }
}

TEST_F(SpinCycle, WithoutChipsTheChipsStoreOpensAndALongPressFallsBackToStatusZero) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  // Ten chips do not cover fifty line bets. The spin is refused before anything is charged, so the
  // balance stays at 10.
  center().info.chips = 10;
  tap(game->spinButton);
  EXPECT_EQ(played("wm/sfx/no_money"), 1);
  EXPECT_EQ(findAll<StoreDialogEx>(game).size(), 1u);
  EXPECT_EQ(center().getChips(), 10);

  for (StoreDialogEx* s : findAll<StoreDialogEx>(game)) s->removeFromParent();
  hold(game->spinButton, 1.1);
  EXPECT_EQ(logged("long touched"), 1);
  EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
  EXPECT_TRUE(shown(game->spinButton));
  // The long press failed, and the button, enabled again, also takes the release as a tap.
  EXPECT_EQ(played("wm/sfx/no_money"), 3);
  EXPECT_EQ(evaluations(), 0);
}

TEST_F(SpinCycle, UsedUpBoostersSpinAtOneAndOpenTheBoostersStore) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  center().info.boosters = 1;
  // A multiple of 3 cannot be met with one booster left. The multiple falls back to 1 and the
  // store opens, but the spin is not refused: it still runs once.
  center().boosterMultiple = 3;
  tap(game->spinButton);
  EXPECT_EQ(center().boosterMultiple, 1);
  EXPECT_EQ(findAll<StoreDialogEx>(game).size(), 1u);
  EXPECT_EQ(evaluations(), 1);
}

TEST_F(SpinCycle, ALevelUpInAutomaticSpinningEndsTheChainWithItsDialog) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  // One spin's experience short of level 2.
  center().info.xp = center().levelThreshold(1) - game->lineBet();
  hold(game->spinButton, 1.1);
  // The new level is noticed when the spin starts, but the dialog has to wait. It opens with the
  // end of that spin, which also ends the automatic chain.
  EXPECT_TRUE(game->pendingLevelUp);
  EXPECT_EQ(findAll<LevelupDialogEx>(game).size(), 0u);
  ASSERT_TRUE(runUntil([&] { return logged("onAutoSpinOver") == 1; }, 10));
  EXPECT_FALSE(game->pendingLevelUp);
  EXPECT_EQ(findAll<LevelupDialogEx>(game).size(), 1u);
  EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
  // Long enough for another automatic spin to start if the level-up had not ended the chain.
  advance(8);
  EXPECT_EQ(evaluations(), 1);
}

TEST_F(SpinCycle, ALevelUpDuringFreeSpinsWaitsForTheirEnd) {
  slots1::Game1* game = openGame1({scatter()});
  ASSERT_NE(game, nullptr);
  tap(game->spinButton);
  ASSERT_TRUE(runUntil([&] { return loggedLine("onFreeSpin") == 1; }, 10));
  // The experience is raised in the middle of the chain, so that a free spin and not the paid one
  // brings the level-up.
  center().info.xp = center().levelThreshold(center().getLevel());
  ASSERT_TRUE(runUntil([&] { return logged("onFreeSpinOver") == 1; }, 10));
  EXPECT_TRUE(game->pendingLevelUp);
  EXPECT_EQ(findAll<LevelupDialogEx>(game).size(), 0u);
  // The dialog may open only after the tenth free spin. Nine spins pass with the level-up pending.
  ASSERT_TRUE(runUntil([&] { return logged("onFreeSpinOver") == 10; }, 60));
  EXPECT_EQ(findAll<LevelupDialogEx>(game).size(), 1u);
  EXPECT_FALSE(game->pendingLevelUp);
}

TEST_F(SpinCycle, TheDoubleUpTakesTheLastWinAndPopsBackIntoTheGame) {
  slots1::Game1* game = openGame1({win(120)});
  ASSERT_NE(game, nullptr);
  Scene* gameScene = running();
  tap(game->spinButton);
  ASSERT_TRUE(runUntil([&] { return logged("onSpinOver") == 1; }, 10));
  ASSERT_TRUE(shown(game->doubleButton));
  tap(game->doubleButton);
  EXPECT_EQ(logged("u total win:120"), 1);
  EXPECT_EQ(logged("u total bet:" + std::to_string(50 * game->lineBet())), 1);
  // The change to the double-up is not finished at once, so the test gives it a second before it
  // compares the running scene.
  advance(1);
  ASSERT_NE(running(), gameScene);
  const std::vector<DoubleGame*> rounds = findAll<DoubleGame>(running());
  ASSERT_EQ(rounds.size(), 1u);
  // The round must start from the last win, 120, and not from the bet or the balance.
  EXPECT_EQ(rounds[0]->getInitialWin(), 120);
  Director::shared().popScene();
  advance(0.1);
  EXPECT_EQ(running(), gameScene);
  EXPECT_EQ(game->spinStatus, SpinType::Ordinary);
  EXPECT_TRUE(shown(game->spinButton));
}

TEST_F(SpinCycle, TheTitleBarIsTheListenerOfPurchasesAndForgetsItselfWhenGone) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  center().info.chips += 5000;
  // The balance was changed directly, which the labels do not notice. The call to the listener is
  // what makes the chips and the boosters labels run to the current amounts.
  center().purchaseListener->purchaseSucc();
  EXPECT_EQ(played("wm/sfx/buy"), 1);
  EXPECT_EQ(game->title->getChipsLabel()->getTarget(), center().getChips());
  EXPECT_EQ(game->boostersLabel->getTarget(), center().getBoosters());
  Director::shared().reset();
  // The title bar is destroyed with the scene. If the pointer stayed, the next purchase would call
  // an object that no longer exists.
  EXPECT_EQ(center().purchaseListener, nullptr);
}

TEST_F(SpinCycle, TheTitleBarOpensTheStoreAndTheOptionsOverTheScreenAndGoesHome) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  Title* bar = game->title;
  EXPECT_EQ(bar->getHomeButton()->getPosition(), (Vec2{81, 593.5f}));
  tap(bar->getChipsButton());
  const std::vector<StoreDialogEx*> stores = findAll<StoreDialogEx>(bar);
  ASSERT_EQ(stores.size(), 1u);
  // The store is a child of the bar, so its position has to cancel the bar's own. With the bar at
  // (0, 50) the store would sit at (0, -50), which is the origin of the bar's parent.
  EXPECT_EQ(stores[0]->getPosition(), (Vec2{-bar->getPositionX(), -bar->getPositionY()}));
  stores[0]->removeFromParent();
  tap(bar->getOptionButton());
  EXPECT_EQ(findAll<OptionDialogEx>(bar).size(), 1u);
  for (OptionDialogEx* o : findAll<OptionDialogEx>(bar)) o->removeFromParent();
  EXPECT_EQ(played("wm/sfx/button"), 2);

  // Experience: the bar runs to the progress and the text follows 0.3 s later.
  center().info.xp = center().levelThreshold(1) / 2;
  // Half of the threshold is not enough for level 2, so updateExp reports no level-up.
  EXPECT_FALSE(bar->updateExp());
  const std::string before = bar->getProgressText()->getString();
  advance(0.35);
  EXPECT_NE(bar->getProgressText()->getString(), before);
  // The progress is a fraction from 0 to 1 while the bar counts in percent, hence the factor 100.
  EXPECT_NEAR(bar->getProgressBar()->getPercentage(), center().getLevelProgress() * 100, 0.01);

  tap(bar->getHomeButton());
  frame();
  EXPECT_EQ(findAll<LobbyDeath>(running()).size(), 1u);
}

TEST_F(SpinCycle, OnAWideScreenThePanelAndTheBarMoveWithTheCentredArea) {
  // The size has to be set before the scene is opened, because the positions are worked out while
  // the panel is built.
  Director::shared().setFrameSize({1136, 640});
  Director::shared().setDesignResolutionSize({1136, 640});
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  const float dx = Util::offsetX();
  // The game area is 960 wide and centred, so (1136 - 960) / 2 = 88 is left free on each side.
  ASSERT_FLOAT_EQ(dx, 88);
  // Converting {0, 0} gives the button's lower left corner in the world. Half of its size is added
  // to get the centre, which can be compared with the layout's numbers.
  const Vec2 spin = game->spinButton->convertToWorldSpace({0, 0}) +
                    Vec2{game->spinButton->getContentSize().width / 2, game->spinButton->getContentSize().height / 2};
  EXPECT_NEAR(spin.x, dx + 867.5f, 0.5f);
  EXPECT_NEAR(spin.y, 92.5f, 0.5f);
  const Vec2 home = game->title->getHomeButton()->convertToWorldSpace({0, 0}) +
                    Vec2{game->title->getHomeButton()->getContentSize().width / 2,
                         game->title->getHomeButton()->getContentSize().height / 2};
  EXPECT_NEAR(home.x, dx + 81, 0.5f);
  // A tap at the button's place on the wide screen spins.
  tap(game->spinButton);
  EXPECT_EQ(evaluations(), 1);
}

TEST_F(SpinCycle, OnAWideScreenThePayTableAndTheChipsStoreAreCentredAndDimTheWholeScreen) {
  Director::shared().setFrameSize({1136, 640});
  Director::shared().setDesignResolutionSize({1136, 640});
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  const float dx = Util::offsetX();
  ASSERT_FLOAT_EQ(dx, 88);
  tap(game->paytableButton);
  const std::vector<PaytableLayerEx*> tables = findAll<PaytableLayerEx>(game);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_NEAR(tables[0]->convertToWorldSpace({0, 0}).x, dx, 0.5f);  // its pages in the centred area
  // The pages begin at x 88, but the dimming layer has to begin at the screen's edge and be at
  // least 1136 wide. Without its own offset it would leave a bright strip on the left.
  EXPECT_NEAR(tables[0]->getOverlay()->convertToWorldSpace({0, 0}).x, 0, 0.5f);
  EXPECT_GE(tables[0]->getOverlay()->getContentSize().width, 1136);
  tables[0]->removeFromParent();

  center().info.chips = 0;  // a spin without chips opens the chips store
  tap(game->spinButton);
  const std::vector<StoreDialogEx*> stores = findAll<StoreDialogEx>(game);
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_NEAR(stores[0]->convertToWorldSpace({0, 0}).x, dx, 0.5f);
}

TEST_F(SpinCycle, ALongBalanceShrinksTheChipsCounterToItsRoomOnTheBarAndAShortOneKeepsItsSize) {
  center().info.chips = 3000;
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  BMFontEx* chips = game->title->getChipsLabel();
  frame();
  EXPECT_FLOAT_EQ(chips->getScale(), 1.0f);

  center().info.chips = 50000000;  // "50,000,000": wider than the room between the coin and "+"
  chips->update2Value(center().getChips(), false);
  frame();
  // Makes sure that the text really is too wide at full size; otherwise the scale below would
  // prove nothing.
  ASSERT_GT(chips->getContentSize().width, 164);
  // The scale is the room divided by the width: a text 205 wide would be shown at 164 / 205 = 0.8.
  // The counter's position must not move as it shrinks.
  EXPECT_NEAR(chips->getContentSize().width * chips->getScale(), 164, 0.5f);
  EXPECT_EQ(chips->getPosition(), (Vec2{259, 592}));

  center().info.chips = 3000;  // a drop shows at once, and the counter grows back
  chips->update2Value(center().getChips(), false);
  frame();
  EXPECT_FLOAT_EQ(chips->getScale(), 1.0f);
}

TEST_F(SpinCycle, TheBackKeyEndsTheApplication) {
  slots1::Game1* game = openGame1({});
  ASSERT_NE(game, nullptr);
  // The key is only queued here and takes effect in the next frame, so a frame has to run before
  // the check.
  Director::shared().queueBackKey();
  frame();
  EXPECT_TRUE(Director::shared().isEnded());
}

}  // namespace
}  // namespace velmora::scenesextest
