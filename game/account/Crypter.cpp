// The plain / legacy storage wrapper.
#include "game/account/Crypter.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/Base64.hpp"

namespace velmora {
namespace {
constexpr const char* kMovedKey = "yyiidd";
constexpr const char* kUuidKey = "uuid";
}  // namespace

Crypter::ChainBlock& Crypter::chainBlockSetting() {
  static ChainBlock block{};
  return block;
}

std::array<char, 16> Crypter::legacyKey(const std::string& uuid) {
  std::array<char, 16> key{};
  std::memcpy(key.data(), uuid.data(), std::min(uuid.size(), key.size()));
  return key;
}

Crypter::Crypter(stage::KeyValueStore& store) : store_(store) {
  const std::array<char, 16> key = legacyKey(store_.getString(kUuidKey, ""));
  const ChainBlock& chain = chainBlockSetting();
  cipher_.MakeKey(key.data(), reinterpret_cast<const char*>(chain.data()), 16, 16);
  movedFlag = store_.getBool(kMovedKey, false);
}

void Crypter::crypt(const std::string& key, const std::string& value) {
  // The flag and the plain value reach the file together: a flag without the value would make the
  // enciphered text be read as plain.
  stage::KeyValueStore::Batch batch(store_);
  if (!movedFlag) {
    movedFlag = true;
    store_.setBool(kMovedKey, true);
    store_.flush();
  }
  stage::log(">> use crypt2");
  store_.setString(key, value);
  store_.flush();
}

std::string Crypter::decrypt(const std::string& key) {
  if (movedFlag) {
    stage::log(">> use decrypt2");
    return store_.getString(key, "");
  }
  stage::log(">> use decrypt1");
  const std::string stored = store_.getString(key, "");
  if (stored.empty()) return {};
  const std::string bytes = Base64::himiParseData(stored);
  // Only whole blocks within the buffer are deciphered; a ragged tail or anything beyond is ignored.
  size_t length = std::min(bytes.size(), kLegacyBufferSize);
  length -= length % 16;
  if (length != bytes.size()) {
    stage::log(">> legacy value of %s: %zu bytes, reading the first %zu", key.c_str(), bytes.size(), length);
  }
  std::vector<char> buffer(kLegacyBufferSize + 1, '\0');  // one zero beyond the buffer ends a full value
  if (length > 0) cipher_.Decrypt(bytes.data(), buffer.data(), length, CRijndael::ECB);
  return std::string(buffer.data(), ::strnlen(buffer.data(), kLegacyBufferSize));
}

}  // namespace velmora
