// Small helpers shared by the store tests: a temporary folder, a log capture and raw access to a
// store file through SQLite itself (an independent reader of what the store wrote).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.hpp"

namespace storetest {
namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "velmora-store-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const fs::path& path() const { return path_; }
  [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The names in the folder that start with prefix.
  [[nodiscard]] std::vector<std::string> namesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) {
      std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    return out;
  }

 private:
  fs::path path_;
};

// Collects every log line while it lives.
class LogCapture {
 public:
  LogCapture() {
    id_ = stage::addLogListener([this](std::string_view line) { lines_.emplace_back(line); });
  }
  ~LogCapture() { stage::removeLogListener(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  [[nodiscard]] int count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines_) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

 private:
  int id_ = 0;
  std::vector<std::string> lines_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs one SQL text on the file with a plain SQLite connection; returns the rows as "a|b|c" lines.
inline std::vector<std::string> rawQuery(const std::string& path, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int n, char** values, char**) {
          std::string row;
          for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
          static_cast<std::vector<std::string>*>(out)->push_back(row);
          return 0;
        },
        &rows, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

// Overwrites one page of the file (1-based, pages of 4096 bytes) with bytes that are no b-tree page.
inline void smashPage(const std::string& path, int page) {
  std::string bytes = readBytes(path);
  const size_t size = 4096;
  ASSERT_GE(bytes.size(), static_cast<size_t>(page) * size);
  bytes[(page - 1) * size] = 0x0d;
  for (size_t i = (page - 1) * size + 1; i < page * size; ++i) bytes[i] = static_cast<char>(0xff);
  writeBytes(path, bytes);
}

// The first page of a table or index of the file, as SQLite's catalogue gives it (0 when unknown).
inline int rootPageOf(const std::string& path, const std::string& name) {
  const auto rows = rawQuery(path, "SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'");
  return rows.empty() ? 0 : std::stoi(rows[0]);
}

}  // namespace storetest
