// The persistent key-value store: text, boolean and integer values under text keys, read with a
// default, made durable by an explicit flush. One SQLite file in the writable folder, or memory only
// (tests, the simulator). Values written since the last flush are held in memory and are readable at
// once; flush() writes them in one transaction. A store that cannot be written keeps its values in
// memory and tries again at the next flush. The process-wide store lives until the process ends.
// A store is used from one thread at a time (the game's main thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // When it is moved aside, what can still be read from it is taken into the fresh store: the keys
  // of salvageFirst before the others (they are looked for by every way the file still allows).
  // A path that is not a regular file (a FIFO, a device) counts as damaged and is moved aside
  // without being opened.
  static std::unique_ptr<KeyValueStore> openFile(const std::string& path,
                                                 const std::vector<std::string>& salvageFirst = {});

  // The process-wide store. Until setShared() is called it is an in-memory store.
  static KeyValueStore& shared();

  // Replaces the process-wide store (the game opens its file at start; tests install their own).
  static void setShared(std::unique_ptr<KeyValueStore> store);

  // Called, on the thread that flushes, when a store file stops taking writes (once per kind of
  // failure until it is written again); the values stay in memory. The game tells the player.
  using WriteFailureHandler = std::function<void(const std::string& path, const std::string& why)>;
  static void setWriteFailureHandler(WriteFailureHandler handler);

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
  // Inside a batch it only asks for the flush at the batch's end and returns true.
  virtual bool flush() = 0;

  // The file behind the store; empty for an in-memory store.
  [[nodiscard]] virtual std::string path() const = 0;

  // Several changes that must reach the file together. While a batch is open, flush() only notes
  // that a flush is wanted; when the outermost batch closes, one flush commits every change made
  // since in one transaction, so a crash leaves either all of them or none. Batches nest.
  class Batch {
   public:
    explicit Batch(KeyValueStore& store) : store_(store) { store_.beginBatch(); }
    ~Batch() { store_.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    KeyValueStore& store_;
  };
  virtual void beginBatch() { ++batchDepth_; }
  // Closes a batch; the outermost one flushes when a flush was asked for inside. Returns what that
  // flush returned (true when none was needed).
  virtual bool endBatch();

  // A row of the file that could not be read as its kind says (an "int" row holding text, say): its
  // bytes as text, so that a caller can keep a copy before it writes the key. Nothing when the key's
  // row was readable or absent, or once the key has been written.
  [[nodiscard]] virtual std::optional<std::string> unreadableValue(std::string_view key) const;

  // When the file was damaged at opening and moved aside: where it went (the fresh store holds what
  // could be read back from it). Empty otherwise.
  [[nodiscard]] virtual std::string movedAsideTo() const { return {}; }
  // The keys read back from a damaged file into the fresh store.
  [[nodiscard]] virtual std::size_t salvagedCount() const { return 0; }

 protected:
  KeyValueStore() = default;
  // True while a batch is open: flush() then only sets flushWanted_.
  [[nodiscard]] bool inBatch() const { return batchDepth_ > 0; }
  int batchDepth_ = 0;
  bool flushWanted_ = false;
};

}  // namespace stage
