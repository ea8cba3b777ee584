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

void smashPage(const std::string& path, int page) {
  std::string bytes = storetest::readBytes(path);
  const size_t size = 4096;
  ASSERT_GE(bytes.size(), static_cast<size_t>(page) * size);
  bytes[(page - 1) * size] = 0x0d;
  for (size_t i = (page - 1) * size + 1; i < page * size; ++i) bytes[i] = static_cast<char>(0xff);
  storetest::writeBytes(path, bytes);
}

int rootPageOf(const std::string& path, const std::string& name) {
  const auto rows = rawQuery(path, "SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'");
  return rows.empty() ? 0 : std::stoi(rows[0]);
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
