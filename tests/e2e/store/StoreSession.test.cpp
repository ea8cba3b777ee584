// The store and the options in the real game binary, played headless from the classic lobby: two
// purchases over the bridge answered by the desktop sandbox store, and a toggled setting, checked in
// the session's log and in the saved store file afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "tests/e2e/Process.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(StoreSession, PurchasesCreditExactlyWhatTheSandboxStoreConfirmsAndSettingsPersist) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("dialogs-session-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "session.txt";
  const fs::path log = dir / "session.log";
  {
    std::ofstream out(script);
    out << "wait 6\n"
           "tap 682 604.5\n"      // boosters "buy" of the lobby's bar: the store on the boosters page
           "wait 0.5\n"
           "tap 478.5 124.5\n"    // buy now: the last booster pack
           "wait 0.3\n"
           "tap 332 443\n"        // the chips tab
           "tap 476 194\n"        // the first chips pack
           "tap 478 124.5\n"      // buy now
           "wait 0.3\n"
           "tap 779.5 532.5\n"    // close
           "wait 2\n"             // the sandbox answers after a second
           "tap 809 604\n"        // settings
           "wait 0.5\n"
           "tap 624.5 379\n"      // music off
           "wait 0.3\n"
           "shot " << (dir / "options.png").string() << "\n"
           "quit\n";
  }
  const auto result = e2e::runProgram(VELMORA_GAME_BINARY,
                                      {"--headless", "--data-dir", (dir / "data").string(), "--seed", "7",
                                       "--script", script.string(), "--log", log.string()},
                                      60);
  ASSERT_FALSE(result.timedOut);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string text = e2e::readText(log.string());
  EXPECT_EQ(count(text, "bridge> buy sku=com.velmora.tovalo.bt006"), 1) << text;
  EXPECT_EQ(count(text, "bridge> buy sku=com.velmora.tovalo.cp001"), 1);
  EXPECT_EQ(count(text, "bridge> buy "), 2);
  EXPECT_EQ(count(text, "sku in dc:com.velmora.tovalo.bt006"), 1);
  EXPECT_EQ(count(text, "sku in dc:com.velmora.tovalo.cp001"), 1);
  EXPECT_EQ(count(text, "sound> sfx/buy"), 2);
  EXPECT_EQ(count(text, "placeholder"), 0);

  // The saved account holds the fresh install plus exactly the two confirmed products.
  auto store = stage::KeyValueStore::openFile((dir / "data" / stage::KeyValueStore::kFileName).string());
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->getBool("music_on", true));
  EXPECT_TRUE(store->getBool("sound_on", true));
  DataCenter account(*store);
  const auto& amounts = account.skuAmounts();
  EXPECT_EQ(account.getBoosters(), DataCenter::kDefaultBoosters + amounts.at("com.velmora.tovalo.bt006"));
  EXPECT_EQ(account.getChips(), DataCenter::kDefaultChips + amounts.at("com.velmora.tovalo.cp001"));
  fs::remove_all(dir);
}

TEST(StoreSession, ADeclinedPurchaseCreditsNothing) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("dialogs-decline-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "session.txt";
  const fs::path log = dir / "session.log";
  std::ofstream(script) << "wait 6\ntap 246 604.5\nwait 0.5\ntap 478 124.5\nwait 2\nquit\n";
  const auto result = e2e::runProgram(VELMORA_GAME_BINARY,
                                      {"--headless", "--data-dir", (dir / "data").string(), "--seed", "7",
                                       "--store", "decline", "--script", script.string(), "--log", log.string()},
                                      60);
  ASSERT_FALSE(result.timedOut);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string text = e2e::readText(log.string());
  EXPECT_EQ(count(text, "bridge> buy sku=com.velmora.tovalo.cp006"), 1) << text;
  EXPECT_EQ(count(text, "store> declined sku=com.velmora.tovalo.cp006"), 1);
  EXPECT_EQ(count(text, "sku in dc:"), 0);
  EXPECT_EQ(count(text, "sound> sfx/buy"), 0);
  auto store = stage::KeyValueStore::openFile((dir / "data" / stage::KeyValueStore::kFileName).string());
  ASSERT_NE(store, nullptr);
  DataCenter account(*store);
  EXPECT_EQ(account.getChips(), DataCenter::kDefaultChips);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora
