// The SQLite form of the key-value store and its settings. KeyValueStore::openFile() opens a store
// with the default settings below; the benchmark and the tests open stores with other settings to
// compare them. A store object belongs to the thread that uses it (the game's main thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.hpp"

namespace stage {

// How the file is written. The defaults are what the game uses: every committed flush survives a
// process crash and a power cut, and an interrupted write leaves the last committed state intact.
struct SqliteSettings {
  // The value of "PRAGMA journal_mode" ("WAL", "DELETE", "TRUNCATE", "PERSIST").
  std::string journalMode = "WAL";
  // The value of "PRAGMA synchronous" ("FULL", "NORMAL", "EXTRA", "OFF").
  std::string synchronous = "FULL";
  // How long a flush waits for a lock held by another program (the sqlite3 command, say).
  int busyTimeoutMs = 1000;
  // Keys read back first from a damaged file (the account record), before the rest of its rows.
  std::vector<std::string> salvageFirst;
};

// Opens (creating when absent) the store file at path with the given settings; never null.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, const SqliteSettings& settings);

// The name a damaged store file is moved to: path + ".damaged-YYYYMMDD-HHMMSS" (UTC) for the given
// time, with "-2", "-3"... added when that name is taken.
std::string damagedStoreName(const std::string& path, long long unixSeconds);

}  // namespace stage
