/*
 * Runs a key-value store against real SQLite files that are whole, damaged, read-only or on a full
 * disk. Values set through the store can be read from memory at once, but reach the file only at a
 * flush, which an open batch puts off until the outermost one ends. The tests therefore read the
 * file by raw SQL, or close the store and open it again, to see what was saved. A file that cannot
 * be used is moved aside and a fresh store takes its place, while a failed write keeps the values
 * for a later flush.
 */
#include "engine/store/SqliteStore.hpp"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/store/KeyValueStore.hpp"
#include "tests/engine/store/StoreTestSupport.hpp"

namespace {
using storetest::LogCapture;
using storetest::rawQuery;
using storetest::rootPageOf;
using storetest::smashPage;
using storetest::TempDir;
namespace fs = std::filesystem;

// While it lives, file access from this thread is checked as an ordinary user, so that a folder
// without write permission is unwritable even when the tests run as root.
class AsOrdinaryUser {
 public:
  // Root passes permission checks through capabilities, and on Linux moving the filesystem uid
  // from 0 to another value takes the file-related ones out of effect. An ordinary user is already
  // bound by the permission bits, so nothing is done then.
  AsOrdinaryUser() {
    if (::geteuid() == 0) {
      ::setfsgid(65534);
      ::setfsuid(65534);
    }
  }
  // The constructor left the effective uid alone, so this test gives the same answer as it did
  // there. Going back to filesystem uid 0 also brings the file-related capabilities back into
  // effect.
  ~AsOrdinaryUser() {
    if (::geteuid() == 0) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
  }
  // A copy's destructor would give root's access back while the first object still lives.
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
};

// Leaves read and search rights for everyone, mode 0555. The folder matters as well as the file,
// because SQLite creates the database and its journal files inside it.
void makeReadOnly(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}
void makeWritable(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// The record ends with a newline outside the raw string, so a store that trimmed its text would
// fail the comparisons.
const std::string kRecord =
    R"({"BOOSTERS":"5","CHIPS":"3000","DBTIME":"0","MEGA_JACKPOT":"5000000","MIDI_JACKPOT":"500000","MINI_JACKPOT":"50000","XP":"0"})"
    "\n";

TEST(SqliteStore, KeepsEveryKindOfValueAcrossReopening) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The last two bytes are not valid UTF-8, so the value must come back as bytes, unconverted.
  const std::string binary("a\0b\xff\xfe", 5);
  {
    auto store = stage::KeyValueStore::openFile(path);
    store->setString("USER_INFO", kRecord);
    store->setString("binary", binary);
    store->setString("empty", "");
    store->setBool("sound_on", false);
    store->setBool("yyiidd", true);
    store->setInt("max", std::numeric_limits<int64_t>::max());
    store->setInt("min", std::numeric_limits<int64_t>::min());
    // Set and removed before any flush, so the key must not turn up after reopening.
    store->setInt("gone", 1);
    store->remove("gone");
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<int64_t>::max());  // readable before the flush
    EXPECT_TRUE(store->flush());
  }
  auto store = stage::KeyValueStore::openFile(path);
  EXPECT_EQ(store->path(), path);
  EXPECT_EQ(store->getString("USER_INFO"), kRecord);
  EXPECT_EQ(store->getString("binary"), binary);
  EXPECT_TRUE(store->contains("empty"));
  // An empty string is a stored value, not a missing one, so the default "def" must not come back.
  EXPECT_EQ(store->getString("empty", "def"), "");
  // The default is the opposite of the stored value; a lost key would read as true and fail here.
  EXPECT_FALSE(store->getBool("sound_on", true));
  EXPECT_TRUE(store->getBool("yyiidd"));
  EXPECT_EQ(store->getInt("max"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(store->getInt("min"), std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(store->contains("gone"));
  // A value of another kind reads as the default.
  EXPECT_EQ(store->getInt("USER_INFO", -1), -1);
  EXPECT_EQ(store->getString("sound_on", "x"), "x");
  EXPECT_TRUE(store->getBool("max", true));
}

TEST(SqliteStore, WritesOneTableOfKeyKindValueOnlyAtFlush) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  auto store = stage::KeyValueStore::openFile(path);
  store->setInt("rate_counter", 3);
  store->setBool("music_on", true);
  store->setString("uuid", "abc");
  // typeof shows how SQLite holds the value. A bool is an integer in the file, and only the kind
  // column tells it from an int: true becomes music_on|bool|integer|1. Sorting by key makes the
  // result independent of the order of writing.
  const std::string select = "SELECT key, kind, typeof(value), value FROM kv ORDER BY key";
  EXPECT_TRUE(rawQuery(path, select).empty());
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(rawQuery(path, select),
            (std::vector<std::string>{"music_on|bool|integer|1", "rate_counter|int|integer|3", "uuid|text|text|abc"}));

  // The second flush has to carry a removal as well as a new value: the uuid row goes, and
  // rate_counter changes from 3 to 4 in its own row.
  store->remove("uuid");
  store->setInt("rate_counter", 4);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(rawQuery(path, select), (std::vector<std::string>{"music_on|bool|integer|1", "rate_counter|int|integer|4"}));
}

TEST(SqliteStore, IgnoresRowsItCannotReadButLeavesThemInTheFile) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  { auto store = stage::KeyValueStore::openFile(path); store->setInt("a", 1); ASSERT_TRUE(store->flush()); }
  // Both rows claim a kind that their text does not fit, so neither can be turned into a value.
  rawQuery(path, "INSERT INTO kv VALUES ('flag', 'bool', 'yes'), ('count', 'int', 'seven')");
  LogCapture logs;
  auto store = stage::KeyValueStore::openFile(path);
  EXPECT_EQ(logs.count("ignored 2 rows"), 1);
  EXPECT_FALSE(store->contains("flag"));
  EXPECT_EQ(store->getInt("count", -1), -1);
  EXPECT_EQ(store->getInt("a"), 1);
  store->setInt("a", 2);
  ASSERT_TRUE(store->flush());
  // Saving "a" must touch its own row only. A flush that rewrote the table from memory would lose
  // these two, since the store does not hold them as values.
  EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM kv WHERE key IN ('flag', 'count')"), std::vector<std::string>{"2"});
}

// A store file with enough rows to span several pages, closed cleanly.
void writeBigStore(const std::string& path) {
  // 200 values of 300 bytes make 60,000 bytes, more than fourteen blocks of 4096. The letter
  // follows from the number, so key27 holds 300 times 'b' and a reader can check any value without
  // a list. The store closes on return, before the caller damages the file.
  auto store = stage::KeyValueStore::openFile(path);
  for (int i = 0; i < 200; ++i) store->setString("key" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
  ASSERT_TRUE(store->flush());
}

TEST(SqliteStore, MovesADamagedFileAsideAndStartsAFreshStore) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"not a database", [](const std::string& p) { storetest::writeBytes(p, "this is not a database, just text\n"); }},
      {"overwritten table page",
       [](const std::string& p) {
         writeBigStore(p);
         std::string bytes = storetest::readBytes(p);
         // Makes sure that the range overwritten below lies wholly inside the file.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Bytes 4096 to 8191 are the second block. The first one, with the SQLite header and the
         // schema, stays as it was, so the file still looks like a database from its start.
         for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         storetest::writeBytes(p, bytes);
       }},
      {"cut short",
       [](const std::string& p) {
         writeBigStore(p);
         // The header at the front survives, but the pages in the second half are gone.
         fs::resize_file(p, fs::file_size(p) / 2);
       }},
      {"another program's database", [](const std::string& p) { rawQuery(p, "CREATE TABLE kv (id INTEGER, blob BLOB)"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that the search for moved files finds the one from this case
    // alone.
    TempDir dir;
    const std::string path = dir.file("velmora.sqlite");
    c.damage(path);
    // Read before the store is opened, because opening moves this file away and puts a fresh one
    // under the same path.
    const std::string damagedBytes = storetest::readBytes(path);

    LogCapture logs;
    auto store = stage::KeyValueStore::openFile(path);
    EXPECT_EQ(logs.count("is damaged"), 1);
    auto moved = dir.namesStartingWith("velmora.sqlite.damaged-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(storetest::readBytes(dir.file(moved[0])), damagedBytes);  // kept byte for byte
    // Whatever is read back from it is whole: a value of the right kind and length, or nothing.
    for (int i = 0; i < 200; ++i) {
      const std::string key = "key" + std::to_string(i);
      if (store->contains(key)) {
        // Which keys survive depends on the damage, so a missing key is accepted and a wrong value
        // is not.
        EXPECT_EQ(store->getString(key), std::string(300, static_cast<char>('a' + i % 26))) << key;
      }
    }

    store->setInt("balance", 77);
    EXPECT_TRUE(store->flush());
    // Closes the store first, so that 77 can only come from the file.
    store.reset();
    EXPECT_EQ(stage::KeyValueStore::openFile(path)->getInt("balance"), 77);
    EXPECT_EQ(rawQuery(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
}

TEST(SqliteStore, TakesAnEmptyFileForAFreshStore) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  // SQLite itself takes a file of zero length for a new, empty database, so this must not be
  // logged or moved aside as damage.
  storetest::writeBytes(path, "");
  LogCapture logs;
  auto store = stage::KeyValueStore::openFile(path);
  store->setBool("x", true);
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(logs.count("damaged"), 0);
  EXPECT_TRUE(dir.namesStartingWith("velmora.sqlite.damaged").empty());
}

TEST(SqliteStore, KeepsValuesInMemoryInAReadOnlyFolderAndWritesThemOnceItIsWritable) {
  TempDir dir;
  fs::path folder = dir.path() / "data";
  fs::create_directory(folder);
  makeReadOnly(folder);
  // The ordinary user has to get through the outer folder to reach "data"; these rights are added
  // to the ones it already has.
  fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  const std::string path = (folder / "velmora.sqlite").string();

  LogCapture logs;
  std::unique_ptr<stage::KeyValueStore> store;
  {
    // Covers the opening and all three flushes. It ends before the folder is made writable again,
    // which needs the rights of the folder's owner.
    AsOrdinaryUser user;
    store = stage::KeyValueStore::openFile(path);
    store->setInt("balance", 10);
    EXPECT_FALSE(store->flush());
    // A change made after a failed flush must replace the value still waiting: 11, not 10, is what
    // later reaches the file.
    store->setInt("balance", 11);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
  }
  EXPECT_EQ(store->getInt("balance"), 11);
  EXPECT_EQ(logs.count("cannot write"), 1) << "one line per kind of failure";
  EXPECT_EQ(logs.count("cannot be written"), 1);
  EXPECT_FALSE(fs::exists(path));

  makeWritable(folder);
  // Nothing is set again before this flush, so it must write what the failed ones left behind, and
  // create the file as well.
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(logs.count("is written again"), 1);
  store.reset();
  EXPECT_EQ(stage::KeyValueStore::openFile(path)->getInt("balance"), 11);
}

TEST(SqliteStore, StartsWithTheSavedValuesWhenTheFolderHasTurnedReadOnly) {
  TempDir dir;
  fs::path folder = dir.path() / "data";
  fs::create_directory(folder);
  fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  const std::string path = (folder / "velmora.sqlite").string();
  {
    auto store = stage::KeyValueStore::openFile(path);
    store->setString("USER_INFO", kRecord);
    ASSERT_TRUE(store->flush());
  }
  // The file loses its write permission before the folder does, and both while the test still has
  // its own rights.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  makeReadOnly(folder);
  LogCapture logs;
  // Declared after dir, so it is destroyed first and the temporary folder is cleaned up with the
  // test's own rights.
  AsOrdinaryUser user;
  auto store = stage::KeyValueStore::openFile(path);
  EXPECT_EQ(store->getString("USER_INFO"), kRecord);
  store->setString("USER_INFO", "changed");
  EXPECT_FALSE(store->flush());
  // The failed flush does not take the change back: memory holds the new text while the file keeps
  // the old.
  EXPECT_EQ(store->getString("USER_INFO"), "changed");
  EXPECT_EQ(logs.count("cannot write"), 1);
  // A file that can be read but not written must not be treated as a damaged one.
  EXPECT_EQ(logs.count("damaged"), 0);
}

// A small tmpfs to fill up; needs the right to mount (root with CAP_SYS_ADMIN), else the test skips.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    fs::create_directory(where_);
    // A failed mount is only remembered here; the test asks mounted() and skips itself, so it
    // never fills the real disk.
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=512k") == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  [[nodiscard]] bool mounted() const { return mounted_; }
  // Fills the disk to the last byte with a filler file.
  void fill() const {
    // Whole blocks go in until a write fails, which may leave less than a block free.
    std::ofstream out(where_ / "filler", std::ios::binary);
    std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    out.close();
    std::FILE* f = std::fopen((where_ / "filler").c_str(), "ab");
    // Adds single bytes and flushes each, so that a full disk shows at once and is not hidden by
    // the stream's buffer. If the file could not be opened, the loop does not start.
    while (f && std::fputc('f', f) != EOF && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
  }
  void freeUp() const { fs::remove(where_ / "filler"); }

 private:
  fs::path where_;
  bool mounted_ = false;
};

TEST(SqliteStore, KeepsValuesInMemoryWhenTheDiskIsFullAndWritesThemWhenSpaceReturns) {
  TempDir dir;
  // Declared after dir and before the store, so the store closes first, then the disk is
  // unmounted, and the folder is removed last.
  SmallDisk disk(dir.path() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small tmpfs here";
  const std::string path = (dir.path() / "disk" / "velmora.sqlite").string();
  auto store = stage::KeyValueStore::openFile(path);
  store->setString("USER_INFO", kRecord);
  // Saved while there is room: this record has to survive the failed flushes that follow.
  ASSERT_TRUE(store->flush());

  disk.fill();
  LogCapture logs;
  // 20 values of 4000 bytes, 80,000 in all, need new pages that the full disk cannot give.
  for (int i = 0; i < 20; ++i) store->setString("big" + std::to_string(i), std::string(4000, 'x'));
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(logs.count("cannot write"), 1);
  EXPECT_EQ(logs.count("the disk is full"), 1);
  EXPECT_EQ(store->getString("big19").size(), 4000u);

  disk.freeUp();
  EXPECT_TRUE(store->flush());
  store.reset();
  auto reopened = stage::KeyValueStore::openFile(path);
  EXPECT_EQ(reopened->getString("USER_INFO"), kRecord);
  EXPECT_EQ(reopened->getString("big19").size(), 4000u);
  EXPECT_EQ(rawQuery(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST(SqliteStore, NamesDamagedFilesByTheUtcTimeWithoutReusingAName) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  const long long at = 1766462400;  // 2025-12-23 04:00:00 UTC
  EXPECT_EQ(stage::damagedStoreName(path, at), path + ".damaged-20251223-040000");
  // A name counts as taken once a file has it. The first clash adds -2 and the next -3, so an
  // earlier damaged file is not overwritten by one from the same second.
  storetest::writeBytes(path + ".damaged-20251223-040000", "x");
  EXPECT_EQ(stage::damagedStoreName(path, at), path + ".damaged-20251223-040000-2");
  storetest::writeBytes(path + ".damaged-20251223-040000-2", "x");
  EXPECT_EQ(stage::damagedStoreName(path, at), path + ".damaged-20251223-040000-3");
}

}  // namespace

namespace {

TEST(SqliteStore, ABatchCommitsItsKeysInOneFlushAtItsEnd) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  auto store = stage::KeyValueStore::openFile(path);
  {
    stage::KeyValueStore::Batch outer(*store);
    store->setInt("cfg_ver", 4);
    EXPECT_TRUE(store->flush());  // asked for, not done yet
    {
      // The end of the inner batch must not write, although a flush was asked for inside it,
      // because the outer one is still open.
      stage::KeyValueStore::Batch inner(*store);
      store->setString("USER_INFO", "record");
      store->flush();
    }
    // Neither key has reached the file while the outer batch is open.
    EXPECT_TRUE(rawQuery(path, "SELECT key FROM kv").empty());
    EXPECT_EQ(store->getInt("cfg_ver"), 4);  // readable in memory at once
  }
  // The end of the outer batch wrote both keys, the one set directly in it and the one from the
  // inner batch.
  EXPECT_EQ(rawQuery(path, "SELECT key, value FROM kv ORDER BY key"),
            (std::vector<std::string>{"USER_INFO|record", "cfg_ver|4"}));
  // A batch in which nothing asked for a flush writes nothing.
  store->setInt("pending", 1);
  { stage::KeyValueStore::Batch quiet(*store); }
  EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM kv WHERE key = 'pending'"), std::vector<std::string>{"0"});
}

TEST(SqliteStore, KeepsTheBytesOfAnUnreadableRowUntilItsKeyIsWritten) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  // Creates the file with its kv table. The temporary store is destroyed at the end of this
  // statement, so the file is closed before the raw insert.
  stage::KeyValueStore::openFile(path)->flush();
  // The kind says int but the value is JSON text, so the row cannot be read as a value.
  rawQuery(path, "INSERT INTO kv VALUES ('USER_INFO', 'int', '{\"CHIPS\":\"987654\"}')");
  auto store = stage::KeyValueStore::openFile(path);
  EXPECT_FALSE(store->contains("USER_INFO"));
  EXPECT_EQ(store->unreadableValue("USER_INFO"), std::optional<std::string>("{\"CHIPS\":\"987654\"}"));
  EXPECT_EQ(store->unreadableValue("other"), std::nullopt);
  store->setString("USER_INFO", "new");
  // Setting the key is enough to drop the old bytes; no flush has happened yet.
  EXPECT_EQ(store->unreadableValue("USER_INFO"), std::nullopt);
}

TEST(SqliteStore, ReadsBackWhatADamagedFileStillHoldsIntoTheFreshStore) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  const std::string record = R"({"CHIPS":"987654"})";
  {
    auto store = stage::KeyValueStore::openFile(path);
    store->setString("USER_INFO", record);
    store->setInt("cfg_ver", 3);
    store->setBool("sound_on", false);
    ASSERT_TRUE(store->flush());
  }
  // Leaving write-ahead logging brings the log's content into the main file, so that the page
  // smashed next is the one in use and the bytes read afterwards are the whole database.
  rawQuery(path, "PRAGMA journal_mode=DELETE");
  // SQLite made this index by itself for the unique key. The table's own pages stay whole, so all
  // three rows can still be read without it.
  smashPage(path, rootPageOf(path, "sqlite_autoindex_kv_1"));  // only the index
  const std::string damagedBytes = storetest::readBytes(path);

  LogCapture logs;
  auto store = stage::KeyValueStore::openFile(path, {"USER_INFO"});
  EXPECT_EQ(logs.count("is damaged"), 1);
  EXPECT_EQ(logs.count("read 3 values back from"), 1);
  EXPECT_EQ(store->getString("USER_INFO"), record);
  EXPECT_EQ(store->getInt("cfg_ver"), 3);
  EXPECT_FALSE(store->getBool("sound_on", true));
  EXPECT_EQ(store->salvagedCount(), 3u);
  const auto moved = dir.namesStartingWith("velmora.sqlite.damaged-");
  ASSERT_EQ(moved.size(), 1u);  // nothing left beside the copy
  EXPECT_EQ(store->movedAsideTo(), dir.file(moved[0]));
  EXPECT_EQ(storetest::readBytes(dir.file(moved[0])), damagedBytes);
  // Saves the values read back, so that the reopening below finds them in the fresh file and not
  // in the damaged copy.
  ASSERT_TRUE(store->flush());
  store.reset();
  EXPECT_EQ(stage::KeyValueStore::openFile(path)->getString("USER_INFO"), record);
  EXPECT_EQ(rawQuery(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST(SqliteStore, MovesAsideAFifoOrDeviceWithoutOpeningIt) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"FIFO journal", [](const std::string& p) {
         // Here the database is sound and only the file beside it is wrong. The store is closed
         // again before mkfifo, which fails if a file of that name exists.
         stage::KeyValueStore::openFile(p)->flush();
         ASSERT_EQ(::mkfifo((p + "-wal").c_str(), 0644), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("velmora.sqlite");
    c.make(path);
    LogCapture logs;
    auto store = stage::KeyValueStore::openFile(path);  // returns: a FIFO would block the open
    EXPECT_EQ(logs.count("not a regular file"), 1);
    EXPECT_FALSE(store->movedAsideTo().empty());
    // The path must be usable again after the move: the value is saved, the store closed, and the
    // value read from the new file.
    store->setInt("balance", 5);
    EXPECT_TRUE(store->flush());
    store.reset();
    EXPECT_EQ(stage::KeyValueStore::openFile(path)->getInt("balance"), 5);
  }
}

}  // namespace
