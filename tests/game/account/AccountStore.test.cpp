// The account over a real store file whose record or file is damaged: a readable balance is never
// replaced without a copy, what can be read is taken back, and the player is told once when the
// game had to start from the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "tests/engine/store/StoreTestSupport.hpp"
#include "tests/game/account/AccountTestSupport.hpp"

namespace {
using storetest::rawQuery;
using storetest::rootPageOf;
using storetest::smashPage;
using storetest::TempDir;
using velmora::DataCenter;
using velmora::testing::LogCapture;

const std::string kRecord =
    R"({"BOOSTERS":"77","CHIPS":"987654","DBTIME":"0","MEGA_JACKPOT":"5000000","MIDI_JACKPOT":"500000",)"
    R"("MINI_JACKPOT":"50000","XP":"1234"})"
    "\n";

// A store file of a player with 987,654 chips, closed cleanly in the rollback-journal form so that
// its pages can be damaged in place.
void writePlayer(const std::string& path) {
  {
    auto store = stage::KeyValueStore::openFile(path);
    store->setBool("yyiidd", true);
    store->setString("USER_INFO", kRecord);
    store->setString("uuid", "00000000-0000-4000-8000-000000000001");
    ASSERT_TRUE(store->flush());
  }
  rawQuery(path, "PRAGMA journal_mode=DELETE");
}

TEST(AccountStore, ARecordRowOfAnotherKindIsKeptAndReadInsteadOfReplaced) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  writePlayer(path);
  rawQuery(path, "UPDATE kv SET kind = 'int' WHERE key = 'USER_INFO'");
  auto store = stage::KeyValueStore::openFile(path);
  LogCapture log;
  {
    DataCenter dc(*store);
    EXPECT_EQ(dc.getChips(), 987654);
    EXPECT_EQ(dc.getBoosters(), 77);
    EXPECT_EQ(dc.getXp(), 1234);
    EXPECT_TRUE(dc.newInstallerSymbols.empty());
    EXPECT_TRUE(dc.damageNotice().empty());  // nothing was lost
  }
  store.reset();
  EXPECT_EQ(rawQuery(path, "SELECT kind, value FROM kv WHERE key = 'USER_INFO_DAMAGED'"),
            std::vector<std::string>{"text|" + kRecord});
  EXPECT_EQ(rawQuery(path, "SELECT kind, value FROM kv WHERE key = 'USER_INFO'"),
            std::vector<std::string>{"text|" + kRecord});
  EXPECT_TRUE(log.contains("kept under USER_INFO_DAMAGED and read from it"));
  EXPECT_FALSE(log.contains("messagebox>"));
}

TEST(AccountStore, ADamagedIndexStillGivesTheBalanceBack) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  writePlayer(path);
  smashPage(path, rootPageOf(path, "sqlite_autoindex_kv_1"));
  LogCapture log;
  auto store = stage::KeyValueStore::openFile(path, {DataCenter::kRecordKey});
  DataCenter dc(*store);
  EXPECT_EQ(dc.getChips(), 987654);
  EXPECT_EQ(dc.getXp(), 1234);
  EXPECT_TRUE(dc.damageNotice().empty());
  EXPECT_TRUE(log.contains("is damaged"));
  EXPECT_FALSE(log.contains("messagebox>"));
}

TEST(AccountStore, ALostRecordStartsFromTheDefaultsAndTellsThePlayerWhereTheCopyIs) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  writePlayer(path);
  smashPage(path, rootPageOf(path, "kv"));  // the table itself: no value can be read back
  LogCapture log;
  auto store = stage::KeyValueStore::openFile(path, {DataCenter::kRecordKey});
  ASSERT_FALSE(store->movedAsideTo().empty());
  {
    DataCenter dc(*store);
    EXPECT_EQ(dc.getChips(), 3000);
    EXPECT_NE(dc.damageNotice().find(store->movedAsideTo()), std::string::npos) << dc.damageNotice();
  }
  int boxes = 0;
  for (const auto& line : log.lines) {
    if (line.rfind("messagebox> Saved game damaged: ", 0) == 0) {
      ++boxes;
      EXPECT_NE(line.find(store->movedAsideTo()), std::string::npos) << line;
    }
  }
  EXPECT_EQ(boxes, 1);
  // Told once: the next start finds the record written back.
  LogCapture again;
  DataCenter next(*store);
  EXPECT_FALSE(again.contains("messagebox>"));
}

}  // namespace
