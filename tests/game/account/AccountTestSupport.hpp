// Helpers of the account tests: a store that records every flush, and a log capture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/store/KeyValueStore.hpp"

namespace velmora::testing {

// An in-memory store that remembers the "USER_INFO" text at every flush.
class RecordingStore final : public stage::KeyValueStore {
 public:
  std::string getString(std::string_view key, std::string_view def = {}) const override { return inner_->getString(key, def); }
  bool getBool(std::string_view key, bool def = false) const override { return inner_->getBool(key, def); }
  int64_t getInt(std::string_view key, int64_t def = 0) const override { return inner_->getInt(key, def); }
  bool contains(std::string_view key) const override { return inner_->contains(key); }
  void setString(std::string_view key, std::string_view value) override { inner_->setString(key, value); }
  void setBool(std::string_view key, bool value) override { inner_->setBool(key, value); }
  void setInt(std::string_view key, int64_t value) override { inner_->setInt(key, value); }
  void remove(std::string_view key) override { inner_->remove(key); }
  // Each flush adds one entry whichever key was written, so the size of flushedRecords counts
  // flushes and its last entry is the record as it stood then. While no record is stored the entry
  // is an empty string.
  bool flush() override {
    flushedRecords.push_back(inner_->getString("USER_INFO", ""));
    return true;
  }
  std::string path() const override { return {}; }

  std::vector<std::string> flushedRecords;

 private:
  std::unique_ptr<stage::KeyValueStore> inner_ = stage::KeyValueStore::inMemory();
};

// Collects the log lines written while it lives.
class LogCapture {
 public:
  // The listener captures this, so the object can't be copied and the destructor has to unregister
  // it. lines is declared before id_ and so is already built when the listener is registered here.
  LogCapture() : id_(stage::addLogListener([this](std::string_view line) { lines.emplace_back(line); })) {}
  ~LogCapture() { stage::removeLogListener(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The text must lie within one logged line. A line may itself hold a line break, so a whole
  // record with its closing newline can be searched for.
  [[nodiscard]] bool contains(const std::string& text) const {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  int id_;
};

}  // namespace velmora::testing
