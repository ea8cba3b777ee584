// The persistent key-value store: text, boolean and integer values under text keys, read with a
// default, made durable by an explicit flush. One SQLite file in the writable folder, or memory only
// (tests, the simulator). Values written since the last flush are held in memory and are readable at
// once; flush() writes them in one transaction. A store that cannot be written keeps its values in
// memory and tries again at the next flush. The process-wide store lives until the process ends.
// A store is used from one thread at a time (the game's main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

class KeyValueStore {
 public:
  // The kind of a stored value, as saved in the file's "kind" column.
  enum class Kind { Text, Bool, Int };

  // The name of the game's store file inside its writable folder.
  static constexpr const char* kFileName = "velmora.sqlite";

  // A store kept in memory only: nothing is read from or written to any file.
  static std::unique_ptr<KeyValueStore> inMemory();

  // A store backed by the SQLite file at path (created when absent). A damaged file is moved aside
  // under a dated name and a fresh store is started; a file that cannot be opened at all gives a
  // store that keeps its values in memory. Never returns null.
  static std::unique_ptr<KeyValueStore> openFile(const std::string& path);

  // The process-wide store. Until setShared() is called it is an in-memory store.
  static KeyValueStore& shared();

  // Replaces the process-wide store (the game opens its file at start; tests install their own).
  static void setShared(std::unique_ptr<KeyValueStore> store);

  virtual ~KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Reads a value; the default when the key is absent or holds another kind.
  [[nodiscard]] virtual std::string getString(std::string_view key, std::string_view def = {}) const = 0;
  [[nodiscard]] virtual bool getBool(std::string_view key, bool def = false) const = 0;
  [[nodiscard]] virtual int64_t getInt(std::string_view key, int64_t def = 0) const = 0;

  // True when the key holds a value of any kind.
  [[nodiscard]] virtual bool contains(std::string_view key) const = 0;

  // Writes a value in memory; it reaches the file at the next flush().
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual void setBool(std::string_view key, bool value) = 0;
  virtual void setInt(std::string_view key, int64_t value) = 0;

  // Removes a key (at the next flush for the file).
  virtual void remove(std::string_view key) = 0;

  // Makes every value written so far durable. Returns false when the file could not be written
  // (the values stay in memory and are written at the next flush). An in-memory store returns true.
  virtual bool flush() = 0;

  // The file behind the store; empty for an in-memory store.
  [[nodiscard]] virtual std::string path() const = 0;

 protected:
  KeyValueStore() = default;
};

}  // namespace stage
