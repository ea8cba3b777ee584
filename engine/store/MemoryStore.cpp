// The in-memory store and the process-wide store holder.
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "engine/store/KeyValueStore.hpp"

namespace stage {
namespace {

// Keeps values in a map for as long as the object lives, and holds the slot behind the
// process-wide store along with the batch closing that the base class provides. Setters replace
// whatever the key held, kind included, and getters give the default on a kind mismatch. Since
// flush() here has nothing to write, it never sets flushWanted_, so closing a batch on this store
// flushes nothing.
class MemoryStore final : public KeyValueStore {
 public:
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
  void setString(std::string_view key, std::string_view value) override { values_[std::string(key)] = std::string(value); }
  void setBool(std::string_view key, bool value) override { values_[std::string(key)] = value; }
  void setInt(std::string_view key, int64_t value) override { values_[std::string(key)] = value; }
  void remove(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  bool flush() override { return true; }
  std::string path() const override { return {}; }

 private:
  // The transparent std::less<> lets find() take a string_view without building a std::string.
  std::map<std::string, std::variant<std::string, bool, int64_t>, std::less<>> values_;
};

// A function-local static, so the slot is constructed on first use, even from another file's
// static initialiser.
std::unique_ptr<KeyValueStore>& sharedSlot() {
  static std::unique_ptr<KeyValueStore> slot;
  return slot;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() { return std::make_unique<MemoryStore>(); }

KeyValueStore& KeyValueStore::shared() {
  auto& slot = sharedSlot();
  // Also refills the slot after setShared(nullptr), with an empty store.
  if (!slot) slot = inMemory();
  return *slot;
}

// Destroys the previous store, so references obtained earlier from shared() dangle.
void KeyValueStore::setShared(std::unique_ptr<KeyValueStore> store) { sharedSlot() = std::move(store); }

bool KeyValueStore::endBatch() {
  // With two nested batches the depth goes 2, 1, 0, and only the second close can reach flush();
  // an unmatched call leaves it at 0.
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ > 0 || !flushWanted_) return true;
  // Cleared first, so a failed flush is not repeated by the next batch unless it asks again.
  flushWanted_ = false;
  return flush();
}

std::optional<std::string> KeyValueStore::unreadableValue(std::string_view) const { return std::nullopt; }

}  // namespace stage
