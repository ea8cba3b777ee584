// The key-value store on one SQLite file: table kv(key, kind, value), kind 'text' | 'bool' | 'int'.
// Every value lives in memory; writes are collected and flush() commits them in one transaction.
// Faults never reach the game: an unwritable file keeps the values in memory (one log line per kind
// of failure, retried at every flush), a damaged file is moved aside under a dated name and a fresh
// file takes its place.
#include "engine/store/SqliteStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include <strings.h>
#include <sys/stat.h>

#include "engine/base/Log.hpp"

namespace stage {
namespace {
namespace fs = std::filesystem;

KeyValueStore::WriteFailureHandler& writeFailureHandler() {
  static KeyValueStore::WriteFailureHandler handler;
  return handler;
}

using Value = std::variant<std::string, bool, int64_t>;

const char* kindName(const Value& v) {
  switch (v.index()) {
    case 0: return "text";
    case 1: return "bool";
    default: return "int";
  }
}

bool isDamage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

// What went wrong: the primary SQLite result code and a readable detail.
struct Failure {
  int code = SQLITE_OK;
  std::string detail;
};

Failure failureOf(sqlite3* db, int rc, const char* step) {
  Failure f;
  f.code = rc & 0xff;
  f.detail = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  int sysErr = db ? sqlite3_system_errno(db) : 0;
  if (sysErr != 0) f.detail += std::string(", ") + std::strerror(sysErr);
  return f;
}

// What a kind of failure means for the player's data, for the one log line it gets.
const char* meaning(int code) {
  switch (code) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return "the file or its folder cannot be written";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program holds a lock on the file";
    case SQLITE_IOERR: return "the disk reported an input/output error";
    case SQLITE_NOMEM: return "out of memory";
    default: return "the database refused the write";
  }
}

// A prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  [[nodiscard]] int prepareResult() const { return rc_; }
  [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool oneOf(const std::string& value, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed) {
    if (value == a) return true;
  }
  return false;
}

std::string uriEscaped(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Why something at path is not a file SQLite may open (a FIFO would block the open, a device would
// be read without end); empty when it is absent or a regular file. Symbolic links are followed.
std::string notRegular(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0) return path + " is a link to nothing that can be read";
    return {};
  }
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISFIFO(st.st_mode)) return path + " is a FIFO, not a regular file";
  if (S_ISDIR(st.st_mode)) return path + " is a folder, not a regular file";
  return path + " is a device or socket, not a regular file";
}

// Reads one value of a row as its kind says; nothing when the row does not hold that kind.
std::optional<Value> rowValue(const std::string& kind, sqlite3_stmt* s, int column) {
  const int type = sqlite3_column_type(s, column);
  if (kind == "text" && type != SQLITE_NULL) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
    return Value(std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, column))));
  }
  if (kind == "bool" && type == SQLITE_INTEGER) return Value(sqlite3_column_int64(s, column) != 0);
  if (kind == "int" && type == SQLITE_INTEGER) return Value(static_cast<int64_t>(sqlite3_column_int64(s, column)));
  return std::nullopt;
}

// The bytes of a value as text, whatever its column type (for a copy of an unreadable row).
std::string rawText(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) == SQLITE_NULL) return {};
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
  return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

class SqliteStore final : public KeyValueStore {
 public:
  SqliteStore(std::string path, SqliteSettings settings) : path_(std::move(path)), settings_(std::move(settings)) {
    if (!oneOf(settings_.journalMode, {"WAL", "DELETE", "TRUNCATE", "PERSIST"})) {
      log("store: unknown journal mode %s, using WAL", settings_.journalMode.c_str());
      settings_.journalMode = "WAL";
    }
    if (!oneOf(settings_.synchronous, {"OFF", "NORMAL", "FULL", "EXTRA"})) {
      log("store: unknown synchronous setting %s, using FULL", settings_.synchronous.c_str());
      settings_.synchronous = "FULL";
    }
    if (!openAndLoad()) loadReadOnly();
  }

  ~SqliteStore() override {
    if (!dirty_.empty() || rewriteAll_) flush();
    closeDb();
  }

  std::string getString(std::string_view key, std::string_view def) const override {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::string(def);
    return std::get<std::string>(it->second);
  }
  bool getBool(std::string_view key, bool def) const override {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<bool>(it->second)) return def;
    return std::get<bool>(it->second);
  }
  int64_t getInt(std::string_view key, int64_t def) const override {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int64_t>(it->second)) return def;
    return std::get<int64_t>(it->second);
  }
  bool contains(std::string_view key) const override { return values_.find(key) != values_.end(); }

  std::optional<std::string> unreadableValue(std::string_view key) const override {
    auto it = unreadable_.find(key);
    if (it == unreadable_.end()) return std::nullopt;
    return it->second;
  }
  std::string movedAsideTo() const override { return movedAsideTo_; }
  std::size_t salvagedCount() const override { return salvaged_; }

  void setString(std::string_view key, std::string_view value) override { set(key, Value(std::string(value))); }
  void setBool(std::string_view key, bool value) override { set(key, Value(value)); }
  void setInt(std::string_view key, int64_t value) override { set(key, Value(value)); }

  void remove(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    forgetUnreadable(key);
    dirty_.insert_or_assign(std::string(key), std::nullopt);
  }

  bool flush() override {
    if (inBatch()) {
      flushWanted_ = true;
      return true;
    }
    if (dirty_.empty() && !rewriteAll_) return true;
    if (damagedInPlace_ && !moveAside(damageReason_)) return false;
    if (!db_ && !openAndLoad()) return false;
    Failure why;
    if (!writePending(why) && isDamage(why.code)) {
      // The file went bad under us: keep it aside and write everything we hold into a fresh one.
      closeDb();
      if (!moveAside(why.detail) || !openAndLoad()) return false;
      why = {};
      writePending(why);
    }
    if (why.code != SQLITE_OK) {
      report(why);
      closeDb();  // reopened at the next flush, which also notices a folder that became writable
      return false;
    }
    dirty_.clear();
    rewriteAll_ = false;
    if (!reported_.empty()) {
      log("store: %s is written again; the values kept in memory are saved", path_.c_str());
      reported_.clear();
    }
    return true;
  }

  std::string path() const override { return path_; }

 private:
  void forgetUnreadable(std::string_view key) {
    auto it = unreadable_.find(key);
    if (it != unreadable_.end()) unreadable_.erase(it);
  }

  void set(std::string_view key, Value value) {
    forgetUnreadable(key);
    dirty_.insert_or_assign(std::string(key), value);
    values_.insert_or_assign(std::string(key), std::move(value));
  }

  void closeDb() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  // Opens the file for writing and takes in the values it holds (those not changed in memory since).
  // A damaged file is moved aside and replaced by a fresh one. False (and one log line per kind of
  // failure) when the file cannot be used; db_ is then closed.
  bool openAndLoad() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::string special;
      for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
        if (special.empty()) special = notRegular(path_ + suffix);
      }
      if (!special.empty()) {
        if (!moveAside(special)) return false;
        continue;
      }
      Failure why;
      if (open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path_.c_str(), why) && load(why) && prepareForWriting(why)) {
        return true;
      }
      closeDb();
      if (!isDamage(why.code)) {
        report(why);
        return false;
      }
      if (!moveAside(why.detail)) return false;
    }
    return false;
  }

  // Reads the values of a file that cannot be opened for writing (a read-only folder), so the game
  // still starts with its saved state. Nothing is written.
  void loadReadOnly() {
    std::error_code ec;
    if (damagedInPlace_ || !fs::exists(path_, ec) || !notRegular(path_).empty()) return;
    std::string uri = "file:" + uriEscaped(path_) + "?immutable=1";
    Failure why;
    if (open(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uri.c_str(), why) && load(why)) {
      log("store: read %zu values from %s without write access", values_.size(), path_.c_str());
    } else if (isDamage(why.code)) {
      damagedInPlace_ = true;
      damageReason_ = why.detail;
      log("store: %s is damaged (%s) and cannot be moved aside; it is left untouched and the values are "
          "kept in memory",
          path_.c_str(), why.detail.c_str());
    } else {
      log("store: cannot read %s (%s); starting with no saved values", path_.c_str(), why.detail.c_str());
    }
    closeDb();
  }

  bool open(int flags, const char* name, Failure& why) {
    int rc = sqlite3_open_v2(name, &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      why = failureOf(db_, rc, "open");
      return false;
    }
    sqlite3_busy_timeout(db_, settings_.busyTimeoutMs);
    return true;
  }

  bool exec(const char* sql, Failure& why, const char* step) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      why = failureOf(db_, rc, step);
      return false;
    }
    return true;
  }

  // Checks the file and takes its rows into memory. A file that is not a database, fails the check
  // or has a table kv of another shape counts as damaged.
  bool load(Failure& why) {
    {
      Statement check(db_, "PRAGMA quick_check");
      int rc = check.prepareResult();
      if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
      if (rc != SQLITE_ROW) {
        why = failureOf(db_, rc, "check");
        return false;
      }
      const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      if (!verdict || std::strcmp(verdict, "ok") != 0) {
        std::string first = verdict ? verdict : "no verdict";
        // The first finding is enough for the log (a damaged file can give hundreds).
        size_t cut = first.find('\n');
        if (cut != std::string::npos && first.rfind("***", 0) == 0) cut = first.find('\n', cut + 1);
        first = first.substr(0, cut);
        std::replace(first.begin(), first.end(), '\n', ' ');
        why = {SQLITE_CORRUPT, "check: " + first};
        return false;
      }
    }
    bool hasTable = false;
    {
      Statement tables(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
      int rc = tables.prepareResult();
      if (rc == SQLITE_OK) rc = sqlite3_step(tables.get());
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        why = failureOf(db_, rc, "schema");
        return false;
      }
      hasTable = rc == SQLITE_ROW;
    }
    if (!hasTable) return true;

    Statement rows(db_, "SELECT key, kind, value FROM kv");
    if (rows.prepareResult() != SQLITE_OK) {
      Failure f = failureOf(db_, rows.prepareResult(), "read");
      // A table kv without our columns: not a store of this game.
      why = {f.code == SQLITE_ERROR ? SQLITE_CORRUPT : f.code, f.detail};
      return false;
    }
    int skipped = 0;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      sqlite3_stmt* s = rows.get();
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      std::string kind = kindText ? kindText : "";
      std::optional<Value> value = rowValue(kind, s, 2);
      if (!value) {
        ++skipped;
        if (dirty_.find(key) == dirty_.end() && values_.find(key) == values_.end()) {
          unreadable_.insert_or_assign(key, rawText(s, 2));
        }
        continue;
      }
      // Values changed in memory since (or removed) win over the file.
      if (dirty_.find(key) == dirty_.end() && values_.find(key) == values_.end()) {
        values_.emplace(std::move(key), std::move(*value));
      }
    }
    if (rc != SQLITE_DONE) {
      why = failureOf(db_, rc, "read");
      return false;
    }
    if (skipped > 0) {
      log("store: %s: ignored %d rows of an unknown kind or value (they stay in the file until their key is "
          "written)",
          path_.c_str(), skipped);
    }
    return true;
  }

  bool prepareForWriting(Failure& why) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
      why = {SQLITE_READONLY, "open: the file is read-only"};
      return false;
    }
    std::string journal = "PRAGMA journal_mode=" + settings_.journalMode;
    Statement mode(db_, journal.c_str());
    int rc = mode.prepareResult();
    if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
    if (rc != SQLITE_ROW) {
      why = failureOf(db_, rc, "journal mode");
      return false;
    }
    const auto* got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!got || strcasecmp(got, settings_.journalMode.c_str()) != 0) {
      log("store: %s: journal mode %s is not available here, using %s", path_.c_str(),
          settings_.journalMode.c_str(), got ? got : "?");
    }
    std::string sync = "PRAGMA synchronous=" + settings_.synchronous;
    return exec(sync.c_str(), why, "synchronous") &&
           exec("CREATE TABLE IF NOT EXISTS kv ("
                " key TEXT PRIMARY KEY NOT NULL,"
                " kind TEXT NOT NULL CHECK (kind IN ('text', 'bool', 'int')),"
                " value NOT NULL)",
                why, "create");
  }

  // Commits the pending changes (or, after a fresh start, every value) in one transaction.
  bool writePending(Failure& why) {
    if (!exec("BEGIN IMMEDIATE", why, "begin")) return false;
    bool ok = true;
    {
      Statement upsert(db_,
                       "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
      Statement erase(db_, "DELETE FROM kv WHERE key = ?1");
      if (upsert.prepareResult() != SQLITE_OK || erase.prepareResult() != SQLITE_OK) {
        why = failureOf(db_, upsert.prepareResult() != SQLITE_OK ? upsert.prepareResult() : erase.prepareResult(),
                        "prepare");
        ok = false;
      }
      auto write = [&](const std::string& key, const Value* value) {
        sqlite3_stmt* s = value ? upsert.get() : erase.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
          sqlite3_bind_text(s, 2, kindName(*value), -1, SQLITE_STATIC);
          if (const auto* text = std::get_if<std::string>(value)) {
            sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
          } else if (const auto* flag = std::get_if<bool>(value)) {
            sqlite3_bind_int(s, 3, *flag ? 1 : 0);
          } else {
            sqlite3_bind_int64(s, 3, std::get<int64_t>(*value));
          }
        }
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
          why = failureOf(db_, rc, "write");
          return false;
        }
        return true;
      };
      if (ok && rewriteAll_) {
        for (const auto& [key, value] : values_) {
          if (!(ok = write(key, &value))) break;
        }
      } else if (ok) {
        for (const auto& [key, value] : dirty_) {
          if (!(ok = write(key, value ? &*value : nullptr))) break;
        }
      }
    }
    if (ok) ok = exec("COMMIT", why, "commit");
    if (!ok && sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
  }

  // Moves a damaged file (and its journal) aside so that nothing in it is lost, and arranges for
  // every value in memory to be written to the fresh file.
  bool moveAside(const std::string& reason) {
    closeDb();
    std::string target = damagedStoreName(path_, static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      if (!damagedInPlace_) {
        log("store: %s is damaged (%s) and cannot be moved aside (%s); it is left untouched and the values "
            "are kept in memory",
            path_.c_str(), reason.c_str(), ec.message().c_str());
      }
      damagedInPlace_ = true;
      damageReason_ = reason;
      return false;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
      std::error_code sideEc;
      if (fs::exists(path_ + suffix, sideEc)) fs::rename(path_ + suffix, target + suffix, sideEc);
    }
    std::error_code shmEc;
    fs::remove(path_ + "-shm", shmEc);  // only an index of the journal, rebuilt on open
    log("store: %s is damaged (%s); moved it to %s and started a fresh store", path_.c_str(), reason.c_str(),
        target.c_str());
    damagedInPlace_ = false;
    rewriteAll_ = true;
    movedAsideTo_ = target;
    if (notRegular(target).empty()) salvage(target);
    return true;
  }

  // Reads back what a damaged file still holds into memory (values already in memory win): first
  // the keys of salvageFirst, each by a scan of the table and by its index, then every row by a scan
  // of the table (which needs no index) and through the index (which may reach rows past a damaged
  // table page). Each way stops at the first damage it meets. The copy is opened read-only and
  // left as it was.
  void salvage(const std::string& copy) {
    sqlite3* db = nullptr;
    // Without a journal beside it the copy is read as it lies (nothing is created next to it); with
    // one, read-only through the journal, whose index file is removed again afterwards.
    std::error_code existsEc;
    const bool journalled = fs::exists(copy + "-wal", existsEc);
    const bool hadIndex = fs::exists(copy + "-shm", existsEc);
    const std::string uri = "file:" + uriEscaped(copy) + (journalled ? "?mode=ro" : "?immutable=1");
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return;
    }
    sqlite3_busy_timeout(db, settings_.busyTimeoutMs);
    std::size_t found = 0;
    int unreadable = 0;
    auto take = [&](sqlite3_stmt* s, const std::string& key, const std::string& kind, int column) {
      if (values_.find(key) != values_.end() || dirty_.find(key) != dirty_.end()) return;
      if (std::optional<Value> value = rowValue(kind, s, column)) {
        values_.emplace(key, std::move(*value));
        unreadable_.erase(key);
        ++found;
      } else if (unreadable_.find(key) == unreadable_.end()) {
        unreadable_.emplace(key, rawText(s, column));
        ++unreadable;
      }
    };
    auto scan = [&](const char* sql) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
          const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
          std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
          const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
          take(s, key, kindText ? kindText : "", 2);
        }
      }
      sqlite3_finalize(s);
    };
    for (const std::string& key : settings_.salvageFirst) {
      for (const char* sql : {"SELECT key, kind, value FROM kv NOT INDEXED WHERE key = ?1 LIMIT 1",
                              "SELECT key, kind, value FROM kv WHERE key = ?1 LIMIT 1"}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
          sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
          if (sqlite3_step(s) == SQLITE_ROW) {
            const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            take(s, key, kindText ? kindText : "", 2);
          }
        }
        sqlite3_finalize(s);
      }
    }
    scan("SELECT key, kind, value FROM kv NOT INDEXED");
    scan("SELECT key, kind, value FROM kv ORDER BY key");
    sqlite3_close_v2(db);
    std::error_code ec;
    if (journalled && !hadIndex) fs::remove(copy + "-shm", ec);
    salvaged_ += found;
    if (found > 0 || unreadable > 0) {
      log("store: read %zu values back from %s into the fresh store%s", found, copy.c_str(),
          unreadable > 0 ? " (and kept the bytes of rows of an unknown kind)" : "");
    }
  }

  void report(const Failure& why) {
    if (!reported_.insert(why.code).second) return;
    log("store: cannot write %s: %s (%s); the values are kept in memory and written at the next flush",
        path_.c_str(), meaning(why.code), why.detail.c_str());
    if (const auto& handler = writeFailureHandler()) handler(path_, meaning(why.code));
  }

  std::string path_;
  SqliteSettings settings_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, std::optional<Value>, std::less<>> dirty_;  // nullopt: removed
  bool rewriteAll_ = false;      // a fresh file replaced a damaged one: write every value
  bool damagedInPlace_ = false;  // a damaged file that could not be moved: never written over
  std::string damageReason_;
  std::set<int> reported_;  // kinds of failure logged since the last successful flush
  std::map<std::string, std::string, std::less<>> unreadable_;  // rows of the file not readable as their kind
  std::string movedAsideTo_;  // where a damaged file went
  std::size_t salvaged_ = 0;  // values read back from it
};

}  // namespace

std::string damagedStoreName(const std::string& path, long long unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".damaged-" + stamp.data();
  std::string name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, const SqliteSettings& settings) {
  return std::make_unique<SqliteStore>(path, settings);
}

void KeyValueStore::setWriteFailureHandler(WriteFailureHandler handler) { writeFailureHandler() = std::move(handler); }

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::string& path,
                                                       const std::vector<std::string>& salvageFirst) {
  SqliteSettings settings;
  settings.salvageFirst = salvageFirst;
  return openSqliteStore(path, settings);
}

}  // namespace stage
