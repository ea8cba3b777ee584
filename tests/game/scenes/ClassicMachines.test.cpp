// The seven classic machine scenes: a spin of each with its sound and the account afterwards, the
// free-spin chain, both forms of win handling, coin drops, the fire spin, Hera's multipliers, Zeus's
// jackpots, Ares's puzzle pieces, Athena's egg shows, the bonus rounds and the way home.
#include <algorithm>
#include <cstdlib>

#include "SceneTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/bonus/Bonus0.hpp"
#include "game/bonus/BonusScene.hpp"
#include "game/bonus/DoubleScene.hpp"
#include "game/bonus/PuzzleCompDialog.hpp"
#include "game/bonus/PuzzleConfirmDialog.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/scenes/Game6.hpp"
#include "game/scenes/Game7.hpp"
#include "game/scenes/GameAres.hpp"
#include "game/scenes/GameAthena.hpp"
#include "game/scenes/GameHera.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/GameZeus.hpp"
#include "game/scenes/Slots5GameHera.hpp"
#include "game/ui/LayerDialog.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::scenestest {
namespace {

using namespace stage;
using present::ObserverAdapter;

// The scene's machine, whatever its namespace.
present::SlotMachineBase* machineOf(Game* game) {
  // Only direct children are searched and the first machine found is returned. The callers
  // dereference the result without a check, so a scene used in these tests must hold its machine
  // as a direct child.
  for (Node* child : game->getChildren()) {
    if (auto* m = dynamic_cast<present::SlotMachineBase*>(child)) return m;
  }
  return nullptr;
}

// The scene as its machine sees it.
ObserverAdapter* observerOf(Game* game) {
  // The cast goes sideways, from the scene's Game side to its observer side. The check on the next
  // line ties the helpers below to real play: the object they call is the same one the machine
  // reports to.
  auto* observer = dynamic_cast<ObserverAdapter*>(game);
  EXPECT_EQ(machineOf(game)->observer, observer);
  return observer;
}
// The events as the scene's machine sends them: onWin with a delay from the spinning-reel machines,
// without from the falling-symbol ones.
void sendFreeSpin(Game* game, int count) { observerOf(game)->onFreeSpin(count); }
// The delay reaches the scene only on spinning-reel machines. For the falling-symbol ones it is
// dropped and the one-argument onWin is called, so a test passing 0 there does not exercise a zero
// delay.
void sendWin(Game* game, int64_t amount, float delay) {
  if (machineOf(game)->presentation().spinningReel()) {
    observerOf(game)->onWin(amount, delay);
  } else {
    observerOf(game)->onWin(amount);
  }
}
void sendEachWin(Game* game, int64_t amount) { observerOf(game)->onEachWin(amount); }
void sendPlainBonus(Game* game) { observerOf(game)->onBonus(); }
void sendFireSpin(Game* game) { observerOf(game)->onFireSpin(); }
// Drops the features of every evaluation (free spins, bonus, puzzle), so a spin is a plain spin.
void plainSpins(Game* game) {
  // The hook changes the result after it was evaluated and leaves totalWin alone, so the spin
  // still pays its lines. It has to be set before the tap. Without it a random scatter or bonus
  // would start further spins or a round, and the stake-and-win sums would no longer match a
  // single spin.
  machineOf(game)->setEvaluationHook([](slotmath::SpinResult& r) {
    r.scatter = 0;
    r.bonus = 0;
    r.puzzle = 0;
  });
}

// Scenes are opened by type number through the same factory for all seven machines, so loops over
// types need no scene classes. Tests that reach into one machine's own members open its concrete
// class instead.
class MachineTest : public SceneTest {
 protected:
  Game* openType(int type) { return openScene(scenes::classicGameScene(type)); }
};

// Run for every classic machine of the registry, by its type.
class ClassicSceneOf : public MachineTest, public testing::WithParamInterface<std::string> {};
// The parameter is the machine's space name as the registry lists it. The tests turn it into the
// type number with machineBySpace, so a classic machine added to the registry is run here without
// a new list entry.
INSTANTIATE_TEST_SUITE_P(EveryMachine, ClassicSceneOf, testing::ValuesIn(testsupport::machinesOf(slotmath::Generation::Classic)),
                         testsupport::machineName);

TEST_P(ClassicSceneOf, SpinsWithItsSoundAndTheAccountHoldsStakeAndWin) {
  const int type = slotmath::machineBySpace(GetParam())->number;
  // Indexed by type minus one. A null entry stands for a machine from which none of the listed
  // spin sounds is expected, as for types 3 and 5; the table has to grow with the registry, as it
  // is read for each classic type.
  const char* sounds[] = {"sfx/spin1", "sfx/button", nullptr, "sfx/spin_ares", nullptr, "sfx/spin6", "sfx/spin7"};
  setLevel(5);
  Game* game = openType(type);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->machineType, type);
  plainSpins(game);
  for (int spin = 0; spin < 2; ++spin) {
    const int64_t chips = center().getChips();
    const int64_t stake = 50 * game->lineBet();
    clearSounds();
    tap(game->spinButton);
    EXPECT_TRUE(game->isInputBlocked());
    if (sounds[type - 1] != nullptr) {
      EXPECT_EQ(played(sounds[type - 1]), 1);
    }
    // Each spin sound other than the machine's own must stay silent. Type 2 expects the plain
    // button sound, which is not in this list, so all four are checked for it, as they are for the
    // null entries.
    for (const char* other : {"sfx/spin1", "sfx/spin_ares", "sfx/spin6", "sfx/spin7"}) {
      if (sounds[type - 1] == nullptr || std::string(other) != sounds[type - 1]) {
        EXPECT_EQ(played(other), 0);
      }
    }
    // The length of a spin depends on its result, so after a first 1.5 seconds the lock is polled
    // in quarter-second steps. The account is compared only once the lock is gone, when lastWin
    // holds this spin's win.
    advance(1.5);
    while (game->isInputBlocked()) advance(0.25);
    EXPECT_TRUE(game->spinButton->isEnabled());
    // With free spins and bonuses removed, the only movements are one stake and one win. At a line
    // bet of 2, a spin that wins 30 takes 100 and gives back 30, leaving the account 70 lower.
    EXPECT_EQ(center().getChips(), chips - stake + game->lastWin);
    EXPECT_EQ(game->doubleButton->isVisible(), game->lastWin != 0);
    advance(1);
  }
  // The director is shared by all tests, so the scene is cleared away before the next one is
  // opened. The same line ends each round of the loops below.
  Director::shared().reset();
}

TEST_F(MachineTest, AFreeSpinChainPlaysItsSpinsWithoutStakeAndCountsDownOnTheSpinButton) {
  // One machine of each kind: type 1 has spinning reels and type 3 falling symbols, which end
  // their spins differently and so continue a chain by different paths.
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    setLevel(5);
    Game* game = openType(type);
    // The scatter comes with the first spin's last evaluation (every evaluation of a spinning-reel
    // spin is its last; a cascade ends with the one that wins nothing).
    int evaluations = 0;
    const bool reels = machineOf(game)->presentation().spinningReel();
    // The counter does not count evaluations: it turns to 1 once the scatter has been placed, and
    // from then on each evaluation gets scatter 0, so the chain cannot be extended. The hook holds
    // a reference to it, so the scene must not play on after this round of the loop.
    machineOf(game)->setEvaluationHook([&evaluations, reels](slotmath::SpinResult& r) {
      r.bonus = 0;
      r.puzzle = 0;
      r.scatter = 0;
      if (evaluations == 0 && (reels || r.totalWin == 0)) {
        r.scatter = 3;
        ++evaluations;
      }
    });
    const int64_t chips = center().getChips();
    const int64_t stake = 50 * game->lineBet();
    tap(game->spinButton);
    // The award is awaited frame by frame, because the banner and the full count of 7 have to be
    // seen before the first free spin takes one off. The guard ends the wait if no award comes.
    for (int guard = 0; guard < 2000 && game->freeSpins == 0; ++guard) frame();
    EXPECT_EQ(played("sfx/free_spin"), 1);
    EXPECT_EQ(game->freeSpins, 7);
    ASSERT_EQ(spritesOf(running(), "gfx/img_fs7.png").size(), 1u);
    EXPECT_TRUE(shown(spritesOf(running(), "gfx/img_fs7.png").front()));
    const int index = game->betIndex;
    game->menuSubBet(nullptr);
    EXPECT_EQ(game->betIndex, index);  // inert during the chain
    int seen = 7;
    // Up to 400 quarter seconds, that is 100 seconds of play, are allowed for the chain. The
    // logged count of 0 ends the loop rather than freeSpins, since the log line tells that the
    // button was updated too.
    for (int guard = 0; guard < 400 && logged("fs count:0") == 0; ++guard) {
      advance(0.25);
      // The button is checked only when the count has dropped since the last look. At 0 nothing is
      // checked here, because the label is gone by then; the lines after the loop cover that
      // state.
      if (game->freeSpins < seen) {
        seen = game->freeSpins;
        auto* count = dynamic_cast<BitmapFontLabel*>(game->spinButton->getChildByTag(Game::kFreeSpinCountTag));
        if (seen > 0) {
          ASSERT_NE(count, nullptr);
          EXPECT_EQ(count->getString(), std::to_string(seen));
          EXPECT_FALSE(game->spinButton->isEnabled());
        }
      }
    }
    EXPECT_EQ(game->freeSpins, 0);
    EXPECT_EQ(logged("fs count:7"), 1);
    EXPECT_EQ(logged("fs count:1"), 1);
    EXPECT_EQ(logged("fs count:0"), 1);
    EXPECT_TRUE(game->spinButton->isEnabled());
    EXPECT_EQ(game->spinButton->getChildByTag(Game::kFreeSpinCountTag), nullptr);
    // Only the first spin was paid.
    int64_t credited = 0;
    // The wins of the paid spin and of the free spins are added up from the log, where the amount
    // follows the four characters of "win:". Since the sum below subtracts one stake, a single
    // free spin that was charged would make it fail by that stake.
    for (const std::string& line : log_) {
      if (line.rfind("win:", 0) == 0) credited += std::atoll(line.c_str() + 4);
    }
    EXPECT_EQ(center().getChips(), chips - stake + credited);
    // The log and the sound counts belong to the fixture and outlive the scene. Left in place,
    // they would make the counts of exactly 1 come out as 2 for the second machine.
    log_.clear();
    clearSounds();
    Director::shared().reset();
  }
}

TEST_F(MachineTest, TheFreeSpinBannerShowsSevenOrFifteenAndGoesAway) {
  Game* game = openType(6);
  // The picture does not have to equal the count: 10 free spins show the picture for fifteen,
  // while freeSpins still holds 10 at the end.
  sendFreeSpin(game, 10);
  EXPECT_EQ(spritesOf(game, "gfx/img_fs15.png").size(), 1u);
  EXPECT_EQ(spritesOf(game, "gfx/img_fs7.png").size(), 0u);
  const int index = game->betIndex;
  tap(game->decBetButton);  // the banner's barrier takes the touch
  EXPECT_EQ(game->betIndex, index);
  // The banner is caught at rest in the middle, at x 480, after 0.35 seconds. After 1.55 seconds
  // in all it must have removed itself, without changing the count.
  advance(0.35);
  ASSERT_FALSE(spritesOf(game, "gfx/img_fs15.png").empty());
  Node* banner = spritesOf(game, "gfx/img_fs15.png").front();
  EXPECT_NEAR(banner->getPositionX(), 480, 1);
  advance(1.2);
  EXPECT_TRUE(spritesOf(game, "gfx/img_fs15.png").empty());
  EXPECT_EQ(game->freeSpins, 10);
}

TEST_F(MachineTest, DelayedWinsWaitTheirDelayAndPlayTheReelWinFromFiftyLineBets) {
  for (int type : {1, 4, 6, 7}) {
    // The two ratios lie on either side of the limit. As a stake is 50 line bets, the reel-win
    // sound starts with a win that at least returns the stake: at a line bet of 2, a win of 98 is
    // silent and 100 is not.
    for (int64_t ratio : {49, 50}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " ratio " << ratio);
      Game* game = openType(type);
      const int64_t bet = game->lineBet();
      // No spin is run here, so the lock that a spin would have set is put in place by hand.
      // Otherwise the check at 0.9 seconds would have nothing to find.
      game->blockInput();
      sendWin(game, ratio * bet, 1.0f);
      // The amount, the double button and the label change at once; only the release of the input
      // waits for the delay of one second, looked at just before it at 0.9 and just after it at
      // 1.1.
      EXPECT_EQ(game->lastWin, ratio * bet);
      EXPECT_TRUE(game->doubleButton->isVisible());
      EXPECT_EQ(game->winLabel->getString(), "$" + Util::formatMoney2(ratio * bet));
      advance(0.9);
      EXPECT_TRUE(game->isInputBlocked());
      advance(0.2);
      EXPECT_FALSE(game->isInputBlocked());
      EXPECT_EQ(played("sfx/reel_win"), ratio >= 50 ? 1 : 0);
      clearSounds();
      Director::shared().reset();
    }
  }
}

TEST_F(MachineTest, ImmediateWinsEndTheSpinAtOnceAndNeverPlayTheReelWin) {
  for (int type : {2, 3, 5}) {
    SCOPED_TRACE(type);
    Game* game = openType(type);
    const int64_t bet = game->lineBet();
    game->blockInput();
    // 300 line bets are far beyond the 50 from which the reel machines play their win sound, so
    // its silence here comes from the kind of machine and not from a small win. The amount also
    // reaches the big-win limit, which shows that the end of the spin ran in the same call.
    sendWin(game, 300 * bet, 0);
    EXPECT_FALSE(game->isInputBlocked());
    EXPECT_EQ(bigWins_, 1);
    EXPECT_EQ(played("sfx/reel_win"), 0);
    bigWins_ = 0;
    Director::shared().reset();
  }
}

TEST_F(MachineTest, CoinDropsCountTwoCoinsPerTotalBetUpToTwenty) {
  struct Case {
    int type;
    int64_t totalBets;
    std::size_t coins;
  } cases[] = {{2, 0, 3}, {3, 0, 3}, {5, 0, 3}, {4, 0, 10}, {2, 1, 5}, {4, 4, 18}, {3, 9, 20}, {4, 9, 20}, {5, 100, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " total bets " << c.totalBets);
    Game* game = openType(c.type);
    // The extra chip keeps the win above zero when there are no whole total bets, and shows that
    // the remainder is rounded away: one chip more than 4 total bets still counts as 4.
    const int64_t win = c.totalBets * 50 * game->lineBet() + 1;
    auto* batch = findAll<SpriteBatchNode>(game).back();  // the coin batch is the last child
    ASSERT_NE(pictureOf(nullptr), "x");
    sendEachWin(game, win);
    EXPECT_EQ(findAll<Sprite>(batch).size(), c.coins);
    // The sound comes about half a second into the drop, between the looks at 0.45 and 0.55
    // seconds, while the coin sprites exist from the start. They must have removed themselves
    // three seconds later.
    advance(0.45);
    EXPECT_EQ(played("sfx/coin_drop"), 0);
    advance(0.1);
    EXPECT_EQ(played("sfx/coin_drop"), 1);
    advance(3);
    EXPECT_TRUE(findAll<Sprite>(batch).empty());
    clearSounds();
    Director::shared().reset();
  }
}

TEST_F(MachineTest, TheFireSpinBurnsOverTheFiveReelsFlashesRedAndShakes) {
  for (int type : {1, 4, 6, 7}) {
    SCOPED_TRACE(type);
    Game* game = openType(type);
    sendFireSpin(game);
    std::vector<Node*> fires = spritesOf(game, "gfx/ps2/");
    ASSERT_EQ(fires.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      // The fires stand 139 apart, one on each reel, from 185.4 for the first to 741.4 for the
      // fifth. They are created hidden, and half a second later all five have sounded.
      EXPECT_NEAR(fires[i]->getPositionX(), 185.4f + 139 * i, 0.01);
      EXPECT_FALSE(fires[i]->isVisible());
    }
    advance(0.5);
    EXPECT_EQ(played("sfx/fire_spin"), 5);
    EXPECT_TRUE(fires[4]->isVisible());
    Node* background = game->getChildren().front();
    const Vec2 rest{480, 320};
    bool moved = false;
    // A shaking background can pass through its resting place, so one look could miss the
    // movement. Thirty frames in a row are watched, and one displaced frame is enough.
    for (int f = 0; f < 30; ++f) {
      frame();
      moved = moved || background->getPosition() != rest;
    }
    EXPECT_TRUE(moved);
    advance(3);
    EXPECT_TRUE(spritesOf(game, "gfx/ps2/").empty());
    // The position is compared exactly, because a shake that ended slightly off would add up over
    // repeated fire spins.
    EXPECT_EQ(background->getPosition(), rest);
    clearSounds();
    Director::shared().reset();
  }
}

TEST_F(MachineTest, HeraShowsOneMultiplierAtATimeAndRepeatsSilently) {
  auto* hera = open<slotshera::GameHera>(slotshera::GameHera::scene());
  ASSERT_EQ(hera->multipliers.size(), 4u);
  for (Sprite* s : hera->multipliers) EXPECT_FALSE(s->isVisible());
  struct Step {
    int kind;
    int shown;
    int sounds;
  } steps[] = {{1, 0, 1}, {1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, 3, 4}, {7, 3, 4}, {0, 0, 5}};
  // The sound counts are running totals. Kind 7 shows the same picture as 4 and is therefore a
  // silent repeat, while 0 shows the first picture again and sounds, because the picture changes
  // from the fourth. Kinds outside 1 to 4 thus end at the nearest one.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.kind);
    hera->onUpdatMultiple(s.kind);
    advance(0.6);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hera->multipliers[i]->isVisible(), i == s.shown);
    EXPECT_EQ(hera->multipliers[s.shown]->getOpacity(), 255);
    EXPECT_EQ(played("sfx/multiple"), s.sounds);
  }
  // An award of free spins clears the multiplier display, so the chain begins with none of the
  // four pictures showing.
  hera->onFreeSpin(7);
  for (Sprite* s : hera->multipliers) EXPECT_FALSE(s->isVisible());
}

TEST_F(MachineTest, ZeusJackpotsGrowOnTheirTimersAndShowTenths) {
  auto* zeus = open<slotszeus::GameZeus>(slotszeus::GameZeus::scene());
  const int64_t mega = center().getJackpotMega();
  const int64_t midi = center().getJackpotMidi();
  const int64_t mini = center().getJackpotMini();
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(mega) / 10);
  EXPECT_EQ(zeus->megaLabel->getString(), text);
  // The small excess over 30 seconds lets timers due at 30 fire even if the added-up frame times
  // fall slightly short. By then mega has grown by 100 and midi by 1, while mini has not moved.
  advance(30.05);
  EXPECT_EQ(center().getJackpotMega(), mega + 100);
  EXPECT_EQ(center().getJackpotMidi(), midi + 1);
  EXPECT_EQ(center().getJackpotMini(), mini);
  // The labels show the stored amount divided by ten with one decimal, so 12345 reads 1234.5. The
  // midi text is built from the grown value, which proves that the label follows the timer.
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(midi + 1) / 10);
  EXPECT_EQ(zeus->midiLabel->getString(), text);
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(mini) / 10);
  EXPECT_EQ(zeus->miniLabel->getString(), text);
}

TEST_F(MachineTest, AresFifthPieceOpensTheRewardAndItsPaymentDropsCoins) {
  setLevel(5);
  auto* ares = open<slotsares::GameAres>(slotsares::GameAres::scene());
  const int64_t bet = ares->lineBet();
  // Both sounds start in the call itself, but the piece counts only after its flight, hence the
  // wait before collectedPieces is read. The pieces light up from the left of the array, without
  // gaps.
  for (int piece = 1; piece <= 4; ++piece) {
    ares->onGetPuzzle({500, 300}, {65.5f, 326});
    EXPECT_EQ(played("sfx/icon_fly"), piece);
    EXPECT_EQ(played("sfx/lucky"), piece);
    advance(1.5);
    EXPECT_EQ(ares->collectedPieces, piece);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ares->pieces[i]->isVisible(), i < piece);
  }
  const int64_t chips = center().getChips();
  // The fifth piece does not stay at 5: the count returns to 0 and the pieces are hidden as the
  // reward dialog opens, so the next collection starts clean.
  ares->onGetPuzzle({500, 300}, {65.5f, 326});
  advance(1.5);
  EXPECT_EQ(ares->collectedPieces, 0);
  for (Sprite* p : ares->pieces) EXPECT_FALSE(p->isVisible());
  auto dialogs = findAll<PuzzleCompDialog>(ares);
  ASSERT_EQ(dialogs.size(), 1u);
  const int64_t reward = dialogs[0]->reward;
  // The reward is a whole number of line bets from 101 to 200. Measured in total bets of 50 line
  // bets that is 2 to 4 whole ones, so 14 to 18 coins fall when it is paid.
  EXPECT_GE(reward, 101 * bet);
  EXPECT_LE(reward, 200 * bet);
  EXPECT_EQ(reward % bet, 0);
  // The wait ends in the first half-second step that finds the dialog gone, because the coins
  // remove themselves after a few seconds and would be missed by one long wait.
  for (int guard = 0; guard < 40 && !findAll<PuzzleCompDialog>(ares).empty(); ++guard) advance(0.5);
  EXPECT_EQ(center().getChips(), chips + reward);
  EXPECT_FALSE(findAll<Sprite>(ares->coinBatch).empty());  // 10 + 2r coins, r = reward / total bet
}

TEST_F(MachineTest, LeavingAresWithPiecesAsksFirstAndConfirmingLosesThem) {
  auto* ares = open<slotsares::GameAres>(slotsares::GameAres::scene());
  Scene* gameScene = running();
  ares->onGetPuzzle({500, 300}, {65.5f, 326});
  advance(1.5);
  ASSERT_EQ(ares->collectedPieces, 1);
  // With a piece collected, the home button must not start the way out. A second later the same
  // scene still has to be running, with the question on top of it.
  ares->onTapHome();
  advance(1);
  EXPECT_EQ(running(), gameScene);
  EXPECT_EQ(findAll<PuzzleConfirmDialog>(ares).size(), 1u);
  ares->onCancel();
  ares->onQuit();
  // The pieces are given up as soon as leaving is confirmed, before the lobby has taken over.
  EXPECT_EQ(ares->collectedPieces, 0);
  advance(1.5);
  EXPECT_EQ(findAll<LobbyTitan>(running()).size(), 1u);
}

TEST_P(ClassicSceneOf, HomeLeavesForTheClassicLobbyThroughAWhiteFade) {
  const int type = slotmath::machineBySpace(GetParam())->number;
  Game* game = openType(type);
  game->onTapHome();
  EXPECT_EQ(played("sfx/button"), 1);
  advance(1.2);
  EXPECT_EQ(findAll<LobbyTitan>(running()).size(), 1u);
  clearSounds();
  Director::shared().reset();
}

TEST_F(MachineTest, BonusRoundsArePushedAndPopBackWithTheScenesStateIntact) {
  struct Case {
    int type;
    bool board;  // BonusScene, else Bonus0
  } cases[] = {{2, true}, {5, false}, {6, false}, {7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    setLevel(12);
    Game* game = openType(c.type);
    Scene* gameScene = running();
    // Values that a freshly opened scene would not have, so finding them again after the round
    // shows that the same scene came back and was not rebuilt.
    game->freeSpins = 4;
    game->betIndex = 2;
    sendPlainBonus(game);
    EXPECT_EQ(played("sfx/bonus_voice"), 1);
    advance(1);
    ASSERT_NE(running(), gameScene);
    if (c.board) {
      auto boards = findAll<BonusScene>(running());
      ASSERT_EQ(boards.size(), 1u);
      // The two kinds of round are told the bet differently: the board gets the line bet looked up
      // for index 2, the other round gets the index itself.
      EXPECT_EQ(boards[0]->getLineBet(), center().getBet(2));
    } else {
      auto risks = findAll<Bonus0>(running());
      ASSERT_EQ(risks.size(), 1u);
      EXPECT_EQ(risks[0]->getBetIndex(), 2);
    }
    Director::shared().popScene();
    advance(0.1);
    EXPECT_EQ(running(), gameScene);
    EXPECT_EQ(game->freeSpins, 4);
    EXPECT_EQ(game->betIndex, 2);
    clearSounds();
    Director::shared().reset();
  }
}

TEST_F(MachineTest, TheDoubleButtonPlaysTheLastWinInTheCardGame) {
  auto* athena = open<slotsaethra::GameAthena>(slotsaethra::GameAthena::scene());
  Scene* gameScene = running();
  athena->onWin(1234, 0);
  advance(0.1);
  ASSERT_TRUE(athena->doubleButton->isVisible());
  athena->menuDouble(nullptr);
  // The button disappears as the round opens, so the same win cannot be staked a second time after
  // the return.
  EXPECT_FALSE(athena->doubleButton->isVisible());
  EXPECT_EQ(logged("u total win:1234"), 1);
  EXPECT_EQ(logged("u total bet:" + std::to_string(50 * athena->lineBet())), 1);
  advance(1);
  auto rounds = findAll<DoubleScene>(running());
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0]->getInitialWin(), 1234);
  Director::shared().popScene();
  advance(0.1);
  EXPECT_EQ(running(), gameScene);
}

TEST_F(MachineTest, AthenaEggsShowTheirCoinsAndStartTheirFreeSpins) {
  setLevel(10);
  auto* athena = open<slotsaethra::GameAthena>(slotsaethra::GameAthena::scene());
  athena->bonusAddCoins(500);
  EXPECT_EQ(played("sfx/egg_break"), 1);
  ASSERT_EQ(spritesOf(athena, "gfx/img_egg_coins_l.png").size(), 1u);
  advance(0.7);
  EXPECT_GE(findAll<Sprite>(findAll<SpriteBatchNode>(spritesOf(athena, "gfx/img_egg_coins_l.png")[0]->getParent())[0]).size(),
            40u);
  advance(3);
  EXPECT_TRUE(spritesOf(athena, "gfx/img_egg_coins_l.png").empty());

  const int64_t chips = center().getChips();
  athena->bonusFreeSpin(10);
  EXPECT_EQ(athena->freeSpins, 10);
  // The egg's free spins start without a tap. Within 0.7 seconds the first one is running, which
  // is why 10 has become 9 and the machine is marked as both spinning and in a free spin.
  advance(0.7);
  EXPECT_EQ(athena->freeSpins, 9);
  EXPECT_TRUE(machineOf(athena)->spinning);
  EXPECT_TRUE(machineOf(athena)->freeSpin);
  EXPECT_EQ(center().getChips(), chips);  // a free spin costs nothing
  EXPECT_FALSE(athena->spinButton->isEnabled());
  advance(0.5);
  EXPECT_EQ(played("sfx/free_spin"), 1);
  advance(3);
  EXPECT_TRUE(spritesOf(athena, "gfx/img_egg_fs_l.png").empty());
}

TEST_F(MachineTest, AthenaPaidSpinsMoveTheEggsAndItsBonusCellsBreakThem) {
  setLevel(10);
  auto* athena = open<slotsaethra::GameAthena>(slotsaethra::GameAthena::scene());
  center().newInstallerBonusTypes = {-1, 1, -1, 2};
  plainSpins(athena);
  for (int spin = 0; spin < 4; ++spin) {
    tap(athena->spinButton);
    advance(6);
    while (athena->isInputBlocked()) advance(0.5);
  }
  EXPECT_GE(athena->eggBonus->getEggs().size(), 4u);
  // The fresh-install eggs stand chips in row 2 and free spins in row 0: one bonus pays both.
  const int64_t chips = center().getChips();
  // The chips are credited within this call, whereas the free spins wait until the coin show has
  // had its time. About five seconds later the first of them is running, so the count is one below
  // what the egg gave.
  athena->onBonus({{0, 1}, {2, 3}});
  const int64_t coins = athena->eggBonus->getCoinsWon();
  const int32_t spins = athena->eggBonus->getSpinsWon();
  EXPECT_GT(coins, 0);
  EXPECT_GT(spins, 0);
  EXPECT_EQ(center().getChips(), chips + coins);
  advance(1);
  EXPECT_EQ(spritesOf(athena, "gfx/img_egg_coins_l.png").size(), 1u);
  advance(4);
  EXPECT_EQ(athena->freeSpins, spins - 1);
  EXPECT_TRUE(machineOf(athena)->spinning);
  // The balance is checked again with the free spin under way: it took no stake, and the coin show
  // did not credit the chips a second time.
  EXPECT_EQ(center().getChips(), chips + coins);
}

TEST_F(MachineTest, AFreshInstallBreaksAChipEggAndAFreeSpinEggInItsFirstSpins) {
  store_ = stage::KeyValueStore::inMemory();  // a fresh install: its scripted windows and eggs
  DataCenter::replaceShared(std::make_unique<DataCenter>(*store_));
  auto* athena = open<slotsaethra::GameAthena>(slotsaethra::GameAthena::scene());
  int64_t eggChips = 0;
  int32_t eggSpins = 0;
  int coinShows = 0;
  int freeSpinShows = 0;
  for (int spin = 0; spin < 4; ++spin) {
    SCOPED_TRACE(spin);
    const int64_t before = center().getChips();
    tap(athena->spinButton);
    int64_t credited = 0;
    // Twelve seconds are played one frame at a time so that neither show can slip by between two
    // looks. The two counters therefore count frames with a show on screen, not shows, and only
    // their being above zero matters.
    for (int f = 0; f < 60 * 12; ++f) {
      frame();
      coinShows += spritesOf(athena, "gfx/img_egg_coins_l.png").empty() ? 0 : 1;
      freeSpinShows += spritesOf(athena, "gfx/img_egg_fs_l.png").empty() ? 0 : 1;
    }
    while (athena->isInputBlocked() || athena->freeSpins > 0) advance(0.5);
    advance(1.5);
    for (const std::string& line : log_) {
      if (line.rfind("win:", 0) == 0) credited += std::atoll(line.c_str() + 4);
    }
    log_.clear();
    // The second spin's bonus breaks a chip egg, the fourth's a free-spin egg.
    if (spin == 1) eggChips = athena->eggBonus->getCoinsWon();
    // Each total is read right after the spin that broke its egg, once the spin and its free spins
    // are over.
    if (spin == 3) eggSpins = athena->eggBonus->getSpinsWon();
    // The stake of the paid spin, every line win of it and of its free spins, and the egg's chips.
    const int64_t eggs = spin == 1 ? eggChips : 0;
    // The balance is settled for each paid spin by itself, as the log is cleared after every
    // round. Only the second spin adds egg chips; the fourth one's egg pays in free spins, whose
    // wins are already among the logged ones.
    EXPECT_EQ(center().getChips(), before - 50 * athena->lineBet() + credited + eggs);
  }
  EXPECT_GT(eggChips, 0);
  EXPECT_EQ(eggSpins, 7);
  EXPECT_GT(coinShows, 0);
  EXPECT_GT(freeSpinShows, 0);
  EXPECT_EQ(played("sfx/egg_break"), 2);
  EXPECT_EQ(athena->freeSpins, 0);
  EXPECT_TRUE(athena->spinButton->isEnabled());
}

}  // namespace
}  // namespace velmora::scenestest
