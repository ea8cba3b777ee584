// The classic and extended lobbies, their hourly bonus and landscape, the loading scenes and the
// scene factory, on a running Director.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/lobby/LayerPara.hpp"
#include "game/lobby/LoadingFactory.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyLoading.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/lobby/PlaceholderGame.hpp"
#include "game/ui/GoodKnowLayer.hpp"
#include "game/ui/RateDialog.hpp"
#include "game/ui/TipsLevel.hpp"
#include "game/ui/TitleBar.hpp"
#include "tests/game/ui/UiTestSupport.hpp"

namespace velmora {
namespace {

using testing::ShellTest;

using testsupport::findInTree;
using testsupport::onScreen;

// Builds on the shell fixture with helpers that bring up the classic lobby, set the account's
// level and tap whatever a node covers on screen. Tests that depend on the level call reachLevel()
// before the lobby is shown, or again while it is open to see a card react. Node pointers are
// fetched anew after a scene change, since the earlier scene may be gone.
class LobbyTest : public ShellTest {
 protected:
  // Shows the classic lobby as the running scene.
  LobbyTitan* showTitan() {
    // The new scene takes over on the next frame, so one is run before the lobby is looked up. The
    // result is null if no lobby came up.
    stage::Director::shared().replaceScene(LobbyTitan::scene());
    frames(1);
    return onScreen<LobbyTitan>();
  }
  // Puts the account at a level.
  void reachLevel(int level) {
    // Level n begins at levelThreshold(n - 1), so level 10 needs levelThreshold(9), and level 1
    // needs nothing. Adding the difference to the present experience makes the helper independent
    // of earlier calls.
    int64_t xp = level <= 1 ? 0 : account().levelThreshold(level - 1);
    account().addXp(xp - account().getXp());
    ASSERT_EQ(account().getLevel(), level);
  }
  // Taps a node's centre.
  void tapNode(stage::Node* node) {
    stage::Size size = node->getContentSize();
    // convertToWorldSpace measures from the node's lower left corner, so half its size gives the
    // centre whatever its anchor, and cards moved by scrolling are still hit.
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
  }
};

TEST_F(LobbyTest, FactoryGivesTheLoadingScenesAndTheMachineScenes) {
  EXPECT_NE(findInTree<LoadingTitan>(LoadingFactory::create(1)), nullptr);
  stage::Scene* extended = LoadingFactory::create(2);
  EXPECT_NE(findInTree<LoadingDeathEx>(extended), nullptr);
  // Numbers other than 1 and 2 give no scene and a log line, so callers have to check for null.
  EXPECT_EQ(LoadingFactory::create(3), nullptr);
  EXPECT_EQ(LoadingFactory::create(0), nullptr);
  EXPECT_TRUE(logged("no proper loaing scene?"));
  for (int type = 1; type <= 7; ++type) {
    PlaceholderGame* game = findInTree<PlaceholderGame>(LoadingFactory::game(type));
    ASSERT_NE(game, nullptr) << type;
    EXPECT_EQ(game->getMachine(), type);
  }
  // The classic machines end at 7; the next number is refused rather than given a placeholder.
  EXPECT_EQ(LoadingFactory::game(8), nullptr);
  EXPECT_EQ(LobbyZhanshi::createBare()->typeofSM(), 4);
}

TEST_F(LobbyTest, FactoryOpensTheInstalledGameScenesInPlaceOfThePlaceholder) {
  stage::Scene* classic = stage::Scene::create();
  stage::Scene* extended = stage::Scene::create();
  // Records which maker was called and with what. Extended machines are stored with 10 added, so 6
  // and 12 mean classic 6 followed by extended 2.
  std::vector<int> asked;
  LoadingFactory::setClassicGames([&](int type) {
    asked.push_back(type);
    return classic;
  });
  LoadingFactory::setExtendedGames([&](int machine) {
    asked.push_back(10 + machine);
    return extended;
  });
  EXPECT_EQ(LoadingFactory::game(6), classic);
  EXPECT_EQ(LoadingFactory::create(9), nullptr);  // still refused before any maker is asked
  EXPECT_EQ(LoadingFactory::extendedGame(2), extended);
  EXPECT_EQ(asked, (std::vector<int>{6, 12}));
  // The makers capture local variables by reference, so they must be cleared before the test
  // returns. An empty maker brings the placeholder back.
  LoadingFactory::setClassicGames({});
  LoadingFactory::setExtendedGames({});
  EXPECT_NE(findInTree<PlaceholderGame>(LoadingFactory::game(6)), nullptr);
  EXPECT_NE(findInTree<PlaceholderGame>(LoadingFactory::extendedGame(2)), nullptr);
}

TEST_F(LobbyTest, ExtendedMachinesLoadTheirPicturesAndThePackMachinesCheckFirst) {
  for (int n = 1; n <= 4; ++n) {
    LoadingGame* loading = LoadingGame::create(n);
    // Machine 3 needs two pictures more than the others; the last of its list is checked below.
    EXPECT_EQ(loading->gfx().size(), n == 3 ? 24u : 22u) << n;
    // Machines 3 and 4 have to look for their packs before loading, while 1 and 2 can start at
    // once.
    EXPECT_EQ(loading->downloadsFirst(), n > 2) << n;
    EXPECT_TRUE(loading->sfx().empty());
  }
  EXPECT_EQ(LoadingGame::create(3)->gfx().back(), "wm/gfx/wm3-migame_blade.png");
}

TEST_F(LobbyTest, ClassicLoadingPreloadsEverythingThenFadesIntoTheLobby) {
  stage::Director::shared().replaceScene(LoadingTitan::scene());
  frames(1);
  LoadingTitan* loading = onScreen<LoadingTitan>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->gfx().size(), 16u);
  seconds(0.25f);
  EXPECT_TRUE(loading->pictures().empty());  // the loads start 0.3 s in
  // The pictures decode on the texture cache's worker: give it real time between the frames.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Each turn advances game time by one frame and lets 1 ms of real time pass for the worker. The
  // limit is in real time, so a load that never finishes fails the test after 5 s instead of
  // hanging it.
  while (onScreen<LobbyTitan>() == nullptr && std::chrono::steady_clock::now() < deadline) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(onScreen<LobbyTitan>(), nullptr);
  EXPECT_EQ(loading->loadedCount(), 16u);
  EXPECT_EQ(countPlayed("sfx/bg1"), 1);
}

TEST_F(LobbyTest, FreshInstallAsksForNoAdvertisementAndLaterLobbiesDo) {
  // A new account still has its installer bonuses open, and that is what holds the advertisement
  // back. Once the list is empty, the next lobby asks for one.
  ASSERT_FALSE(account().newInstallerBonusTypes.empty());
  showTitan();
  EXPECT_EQ(countSent("showCBADs"), 0);
  account().newInstallerBonusTypes.clear();
  showTitan();
  ASSERT_EQ(countSent("showCBADs"), 1);
  EXPECT_EQ(sent.back().params.at("cb"), "lobby");
}

TEST_F(LobbyTest, HourlyBonusPaysThenCountsDownAnHour) {
  LobbyTitan* lobby = showTitan();
  ASSERT_NE(lobby, nullptr);
  // The button is off and the clock at zero until the first one-second tick has worked out whether
  // the bonus is due.
  EXPECT_FALSE(lobby->getBonusButton()->isEnabled());
  EXPECT_EQ(lobby->getCountdown()->getString(), "00:00:00");
  seconds(1.0f);
  EXPECT_TRUE(lobby->getBonusButton()->isEnabled());  // never collected
  EXPECT_TRUE(lobby->getBonusPicture()->isVisible());
  EXPECT_FALSE(lobby->getCountdown()->isVisible());

  const int64_t before = account().getChips();
  tapNode(lobby->getBonusButton());
  const int64_t bonus = account().getChips() - before;
  EXPECT_GT(bonus, 0);
  // now is the test's own clock, and the collection time is taken from it. It stands still unless
  // the test moves it.
  EXPECT_EQ(account().getDaliyBonusTime(), now);
  ASSERT_EQ(countSent("postNotification"), 1);
  EXPECT_EQ(sent.back().params.at("notify"), "3600");
  EXPECT_EQ(countPlayed("sfx/fly_coin"), 1);
  // Ten coins are sent flying from the tap. The bar is compared with the account only after they
  // have arrived and been removed.
  EXPECT_EQ(lobby->getCoinBatch()->getChildrenCount(), 10u);
  EXPECT_FALSE(lobby->getBonusButton()->isEnabled());

  // The clock and the frames move separately: the clock decides how much is left, 3600 - 1 = 3599
  // s, and the second of frames lets the lobby's tick redraw it as 00:59:59.
  now += 1;
  seconds(1.0f);
  EXPECT_EQ(lobby->getCountdown()->getString(), "00:59:59");
  EXPECT_TRUE(lobby->getCountdown()->isVisible());
  EXPECT_FALSE(lobby->getBonusPicture()->isVisible());
  EXPECT_FALSE(lobby->getBonusButton()->isEnabled());
  seconds(3.0f);  // the coins have reached the chip counter
  EXPECT_EQ(lobby->getCoinBatch()->getChildrenCount(), 0u);
  EXPECT_EQ(lobby->getTitleBar()->shownChips(), account().getChips());

  // Exactly an hour after collecting is already enough. The button comes back on the next tick,
  // not at the moment the clock changes.
  now = account().getDaliyBonusTime() + 3600;
  seconds(1.0f);
  EXPECT_TRUE(lobby->getBonusButton()->isEnabled());
  EXPECT_TRUE(lobby->getBonusPicture()->isVisible());
}

TEST_F(LobbyTest, CountdownTextHasHoursMinutesAndSeconds) {
  EXPECT_EQ(Lobby::countdownText(3600), "01:00:00");
  EXPECT_EQ(Lobby::countdownText(3599), "00:59:59");
  // 61 s is one whole minute and one second left over, so a mistake in either remainder shows.
  EXPECT_EQ(Lobby::countdownText(61), "00:01:01");
  EXPECT_EQ(Lobby::countdownText(0), "00:00:00");
}

TEST_F(LobbyTest, LockedMachineShowsItsNoticeAndAnUnlockedOneOpens) {
  // One level short of the 10 that opens machine 2.
  reachLevel(9);
  LobbyTitan* lobby = showTitan();
  tapNode(lobby->getCardButton(2));
  EXPECT_TRUE(logged("game:2"));
  GoodKnowLayer* notice = onScreen<GoodKnowLayer>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getLockedType(), 2);

  // Lets the notice finish opening before the tap that closes it.
  seconds(0.3f);
  tap({50, 50});  // closes the notice
  seconds(0.3f);
  EXPECT_EQ(onScreen<GoodKnowLayer>(), nullptr);
  // The lobby is not built again, so the card must check the account's level when tapped and not
  // when the lobby was created.
  reachLevel(10);
  tapNode(lobby->getCardButton(2));
  EXPECT_EQ(onScreen<GoodKnowLayer>(), nullptr);
  // Allows for the transition; the old lobby has to be gone by the end of it.
  seconds(0.6f);
  PlaceholderGame* game = onScreen<PlaceholderGame>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getMachine(), 2);
  EXPECT_EQ(onScreen<LobbyTitan>(), nullptr);
}

TEST_F(LobbyTest, RightArrowGoesToTheExtendedLoadingAndTheLeftOneIsHidden) {
  LobbyTitan* lobby = showTitan();
  EXPECT_FALSE(lobby->getLeftArrow()->isVisible());
  // The arrow is hidden, so the handler is called directly. It only logs here, and the same lobby
  // is then used to go forward.
  lobby->prevLoading(nullptr);
  EXPECT_TRUE(logged("first lobby"));
  lobby->nextLoading(nullptr);
  seconds(0.2f);
  EXPECT_NE(onScreen<LoadingDeathEx>(), nullptr);
  EXPECT_EQ(onScreen<LobbyTitan>(), nullptr);
}

TEST_F(LobbyTest, RatingOfferAppearsFromTheSixthStartUntilRated) {
  // Five starts are one too few and six are enough. Each showTitan() builds a new lobby, which
  // reads the counter and the rated flag again.
  store().setInt("rate_counter", 5);
  EXPECT_EQ(findInTree<RateDialog>(showTitan()), nullptr);
  store().setInt("rate_counter", 6);
  RateDialog* offer = findInTree<RateDialog>(showTitan());
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->getZOrder(), 101);
  store().setBool("rate_bool", true);
  EXPECT_EQ(findInTree<RateDialog>(showTitan()), nullptr);
}

TEST_F(LobbyTest, LandscapeNeedsADelegateAndMovesTheCardsWithTheDrag) {
  // Without a delegate no landscape is made, so the result has to be checked.
  EXPECT_EQ(LayerPara::create({2560, 640}, {4300, 640}, nullptr), nullptr);
  LobbyTitan* lobby = showTitan();
  LayerPara* land = lobby->getLandscape();
  // The background moves more slowly than the cards: 1600 / 5260, or about 0.304 of their
  // movement.
  EXPECT_FLOAT_EQ(land->getBgFactor(), (2560.0f - 960) / (4300 + 960));
  EXPECT_TRUE(logged("bg factor:"));
  land->getTableView()->setContentOffset({-1000, 0});
  frames(1);
  EXPECT_FLOAT_EQ(land->getSelectionLayer()->getPositionX(), -1000);
  // Far beyond the end on purpose: the cards stop with their right edge on the screen's edge, at
  // 960 - 4300 = -3340.
  land->getTableView()->setContentOffset({-100000, 0});
  frames(1);
  EXPECT_FLOAT_EQ(land->getSelectionLayer()->getPositionX(), 960 - 4300);  // the right end
}

TEST_F(LobbyTest, ExtendedLobbyLocksItsCardsByLevel) {
  reachLevel(69);
  stage::Director::shared().replaceScene(LobbyDeath::scene());
  frames(1);
  LobbyDeath* lobby = onScreen<LobbyDeath>();
  ASSERT_NE(lobby, nullptr);
  for (int i = 0; i < LobbyDeath::kCards; ++i) {
    auto* tip = dynamic_cast<TipsLevel*>(lobby->getTip(i));
    ASSERT_NE(tip, nullptr) << i;
    // The first four cards open at levels 70, 80, 90 and 100; the cards after them carry -1 in
    // place of a level. At level 69 even the first is still locked.
    EXPECT_EQ(tip->getLevel(), i < 4 ? 70 + 10 * i : -1);
  }
  EXPECT_EQ(countPlayed("wm/sfx/bg2"), 1);
  lobby->nextLoading(nullptr);
  EXPECT_TRUE(logged("last lobby"));

  reachLevel(70);
  stage::Director::shared().replaceScene(LobbyDeath::scene());
  frames(1);
  // The lobby was replaced to pick up the new level, so the pointer from the earlier scene is not
  // used again.
  lobby = onScreen<LobbyDeath>();
  ASSERT_NE(lobby->getPlayButton(0), nullptr);
  // A locked card has no play button at all, so callers must expect null. Level 70 opens only the
  // first card.
  EXPECT_EQ(lobby->getPlayButton(1), nullptr);
  tapNode(lobby->getPlayButton(0));
  EXPECT_TRUE(logged("tap game:1"));
  // The loading scene is there after a single frame, without the wait that opening a classic
  // machine needs.
  frames(1);
  LoadingGame* loading = onScreen<LoadingGame>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getMachine(), 1);
}

}  // namespace
}  // namespace velmora
