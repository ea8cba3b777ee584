// The game's start: the application object (design resolution, sound settings, rating counter,
// lifecycle, bridge messages) and the configuration loading scene with the lost-coins restore.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/audio/Audio.hpp"
#include "engine/base/MainQueue.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/core/Transition.hpp"
#include "engine/platform/MessageBox.hpp"
#include "game/app/start/GameApp.hpp"
#include "game/app/start/LoadingCFG.hpp"
#include "game/lobby/LobbyLoading.hpp"
#include "game/ui/TitleBar.hpp"
#include "tests/game/ui/UiTestSupport.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ShellTest;

using testsupport::findInTree;
using testsupport::onScreen;

class StartTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    stage::Director::shared().reset();
    folder_ = std::make_unique<testsupport::TempFolder>("velmora-start");
    docs = folder_->path();
    LoadingCFG::setConfigBase("file://" + docs.string() + "/");
  }
  void TearDown() override {
    // A query still waiting keeps itself alive until its answer is handled: let it arrive.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The wait is bounded, so a query that never ends delays the teardown by 5 s at most.
    while (stage::HttpClient::shared().inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs the answers that have arrived while the folder and the base fixture still exist; the
    // release pool follows, so that objects the answers leave there go too.
    stage::MainQueue::shared().drain();
    stage::ReleasePool::shared().drain();
    // The base is static and would otherwise still name this test's folder, removed on the next
    // line, when another test starts.
    LoadingCFG::setConfigBase("");
    folder_.reset();
    ShellTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // launch reads it. A second call replaces the earlier document.
  void writeConfig(const std::string& text) { std::ofstream(docs / LostQuery::kFileName) << text; }
  // Launches a GameApp over the test's store.
  void launch(GameApp& app) {
    // Reset again because some tests launch more than once: a LoadingTitan left from the previous
    // launch would satisfy the next wait at once.
    stage::Director::shared().reset();
    app.setOpenStoreFile(false);
    // A fixed seed makes runs repeatable.
    app.setSeed(7);
    // ASSERT_TRUE leaves this helper only; the calling test carries on after a failed launch.
    ASSERT_TRUE(app.launch());
  }
  // Steps frames (in real time too, for the download's worker) until pred holds or 5 s pass.
  template <class Pred>
  bool stepUntil(Pred pred) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first frame, so one that already holds costs no frame and
    // no sleep.
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Held by pointer so that TearDown() can choose when the folder goes: after the waiting queries,
  // before the base fixture.
  std::unique_ptr<testsupport::TempFolder> folder_;
  fs::path docs;
};

// The expected sizes keep the frame's proportions and never fall below 960 by 640: one side sits
// at its minimum and the other grows. For 1280x720 the height is 640 and the width 640 * 1280 /
// 720 = 1137.78; for 1024x768 the width is 960 and the height 960 * 768 / 1024 = 720.
TEST(GameAppDesign, DesignSizeKeepsTheFrameProportionsAroundTheLayoutArea) {
  struct Case {
    float w, h, designW, designH;
  };
  for (Case c : {Case{1280, 720, 1137.78f, 640}, Case{1024, 768, 960, 720}, Case{960, 640, 960, 640},
                 Case{1136, 640, 1136, 640}, Case{640, 960, 960, 1440}}) {
    stage::Size design = GameApp::designSizeFor({c.w, c.h});
    EXPECT_NEAR(design.width, c.designW, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(design.height, c.designH, 0.01) << c.w << "x" << c.h;
  }
}

TEST_F(StartTest, FreshStartCountsOnceTurnsSoundOnAndShowsTheConfigurationScene) {
  // This document holds no record for a device, so the lobby must load without a message box.
  writeConfig(R"({"ver":0})");
  stage::Director::shared().setFrameSize({1280, 720});
  GameApp app;
  launch(app);
  EXPECT_EQ(store().getInt("rate_counter"), 1);
  EXPECT_FLOAT_EQ(stage::Audio::shared().effectsVolume(), 1.0f);
  EXPECT_FLOAT_EQ(stage::Audio::shared().backgroundMusicVolume(), 1.0f);
  EXPECT_NEAR(stage::Director::shared().getWinSize().width, 1137.78f, 0.01);
  frames(1);
  ASSERT_NE(onScreen<LoadingCFG>(), nullptr);
  EXPECT_TRUE(logged(">>querying, uid:, query:file://"));
  EXPECT_TRUE(stepUntil([] { return onScreen<LoadingTitan>() != nullptr; }));
  EXPECT_FALSE(logged("messagebox>"));

  // The second app starts over the same store, so it must read this setting. Music falls to 0
  // while effects stay at 1, which shows that the two are set separately.
  store().setBool("music_on", false);
  GameApp second;
  launch(second);
  EXPECT_FLOAT_EQ(stage::Audio::shared().backgroundMusicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(stage::Audio::shared().effectsVolume(), 1.0f);
}

TEST_F(StartTest, TitleBarButtonsOpenTheStoreAndTheOptions) {
  writeConfig("{}");
  GameApp app;
  launch(app);
  // Puts a plain scene in place of the loading one; the frame after it lets the change happen
  // before the running scene is asked for.
  stage::Director::shared().replaceScene(stage::Scene::create());
  frames(1);
  TitleBar* bar = TitleBar::create(TitleBar::kLobby);
  stage::Director::shared().getRunningScene()->addChild(bar);
  // Each button must add one child to the bar, hence two more after both calls.
  const std::size_t before = bar->getChildrenCount();
  bar->menuBuyChips(nullptr);
  bar->menuSettings(nullptr);
  EXPECT_EQ(bar->getChildrenCount(), before + 2);
  EXPECT_FALSE(logged(">> store is not available"));
  EXPECT_FALSE(logged(">> options are not available"));
}

TEST_F(StartTest, RatingCounterStopsAtSevenRestartsAfterDecliningAndStopsForGoodAfterRating) {
  // Nine starts from an empty counter reach only 7. No app is launched here, because a launch
  // counts a start itself.
  for (int start = 1; start <= 9; ++start) GameApp::countStartForRating();
  EXPECT_EQ(store().getInt("rate_counter"), 7);
  store().setInt("rate_counter", 0);  // the player said no thanks
  GameApp::countStartForRating();
  EXPECT_EQ(store().getInt("rate_counter"), 1);
  // The counter stands at 1; without this flag the three calls below would take it to 4.
  store().setBool("rate_bool", true);
  for (int start = 1; start <= 3; ++start) GameApp::countStartForRating();
  EXPECT_EQ(store().getInt("rate_counter"), 1);
}

TEST_F(StartTest, HandlesPurchaseAndDeviceIdAndIgnoresOtherMessages) {
  writeConfig("{}");
  GameApp app;
  launch(app);
  stage::NativeBridge& bridge = stage::NativeBridge::shared();
  bridge.post({"recvUUID", {{"uuid", "device-42"}}});
  std::string sku;
  // Takes the first product whose id contains "cp" from the account's own table, so the test
  // doesn't depend on one fixed id.
  for (const auto& [id, amount] : account().skuAmounts())
    if (sku.empty() && id.find("cp") != std::string::npos) sku = id;
  ASSERT_FALSE(sku.empty());
  const int64_t before = account().getChips();
  bridge.post({"purchase", {{"sku", sku}}});
  bridge.post({"somethingElse", {{"x", "1"}}});
  bridge.post({"purchase", {{"sku", "no.such.product"}}});
  // Text that can't be read as a message is refused at once, through the return value.
  EXPECT_FALSE(bridge.receive("{not an envelope"));
  // The effects of the posted messages are checked after this frame.
  frames(1);
  EXPECT_EQ(store().getString("uuid"), "device-42");
  EXPECT_TRUE(logged("recv uuid:device-42"));
  EXPECT_TRUE(logged(">> HandleMessage:recvUUID"));
  EXPECT_TRUE(logged(">> HandleMessage:somethingElse"));
  EXPECT_GT(account().getChips(), before);
  const int64_t credited = account().getChips();
  frames(1);
  EXPECT_EQ(account().getChips(), credited);  // the unknown product credited nothing
}

TEST_F(StartTest, ComingBackFromTheBackgroundResumesAndAsksForAnAdvertisement) {
  writeConfig("{}");
  GameApp app;
  launch(app);
  app.enterBackground();
  EXPECT_TRUE(stage::Director::shared().isPaused());
  app.enterForeground();
  app.enterBackground();
  app.enterForeground();
  EXPECT_FALSE(stage::Director::shared().isPaused());
  // Two trips to the background must send two requests. The assertion also guarantees that sent
  // has a last element to read below.
  ASSERT_EQ(countSent("showCBADs"), 2);
  EXPECT_EQ(sent.back().params.at("cb"), "pause");
}

TEST_F(StartTest, RestoredCoinsAreCreditedAndAnnouncedBeforeTheLobbyLoads) {
  // The id has to be stored before the launch, as it selects the record in the document.
  store().setString("uuid", "dev-1");
  writeConfig(R"({"ver":4,"dev-1":{"cp":"500","bt":"0","xp":"100"}})");
  GameApp app;
  launch(app);
  ASSERT_TRUE(stepUntil([] { return onScreen<LoadingTitan>() != nullptr; }));
  EXPECT_TRUE(logged(stage::MessageBox::logLine("Missing Coins added!", "Coins:500\nBoosters:0\nExp:100\n")));
  // Compared with the defaults: 500 coins are added, the "0" boosters change nothing, and the
  // document's version ends up in cfg_ver.
  EXPECT_EQ(account().getChips(), DataCenter::kDefaultChips + 500);
  EXPECT_EQ(account().getBoosters(), DataCenter::kDefaultBoosters);
  EXPECT_EQ(account().getXp(), 100);
  EXPECT_EQ(store().getInt("cfg_ver"), 4);
}

TEST_F(StartTest, AnyConfigurationDocumentEndsTheWaitAndTheLobbyLoads) {
  // Well-formed arrays nested 1001 deep, used both as the whole document and as a device's record.
  const std::string deep = std::string(1001, '[') + std::string(1001, ']');
  // The three "cp" texts are an exponent form, digits followed by letters, and 23 digits, more
  // than a 64-bit integer holds. None may be credited in part: reading just the leading digits of
  // "1.5e9" would add 1 coin, which the log check below looks for.
  const std::string documents[] = {
      deep,
      R"({"ver":9,"dev-1":)" + deep + "}",
      R"({"ver":9,"dev-1":{"cp":"1.5e9"}})",
      R"({"ver":9,"dev-1":{"cp":"12abc"}})",
      R"({"ver":9,"dev-1":{"cp":"12345678901234567890123"}})",
      "not json",
  };
  for (const std::string& doc : documents) {
    SCOPED_TRACE(doc.substr(0, 60));
    // The store outlives each pass, so the id and the version are set again to give every document
    // the same start.
    store().setString("uuid", "dev-1");
    store().setInt("cfg_ver", 0);
    writeConfig(doc);
    GameApp app;
    launch(app);
    ASSERT_TRUE(stepUntil([] { return onScreen<LoadingTitan>() != nullptr; }));
    EXPECT_FALSE(logged(stage::MessageBox::logLine("Missing Coins added!", "Coins:1\nBoosters:0\nExp:0\n")));
    EXPECT_EQ(account().getChips(), DataCenter::kDefaultChips);
  }
}

TEST_F(StartTest, BackKeyOnTheConfigurationSceneEndsTheGame) {
  GameApp app;
  launch(app);  // no document: the query fails, but the back key comes first
  frames(1);
  // The key is only queued here; the frames that follow deliver it.
  stage::Director::shared().queueBackKey();
  frames(2);
  EXPECT_TRUE(stage::Director::shared().isEnded());
}

}  // namespace
}  // namespace velmora
