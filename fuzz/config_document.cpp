// The operators' configuration document as the lost-coins query reads it: the settings it stores,
// the version it compares and the restore entry of this player. Each run starts from an empty store
// in which an earlier version (the first byte of the input) was applied.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "fuzz/FuzzInput.hpp"
#include "game/account/LostQuery.hpp"

namespace {

struct Observer : velmora::LostObserver {
  void onLostSuccess(velmora::UserInfo info) override {
    if (info.chips < 0 || info.boosters < 0 || info.xp < 0) std::abort();  // a restore never takes away
    ++successes;
  }
  void onLostFail(std::string reason) override {
    (void)reason;
    ++fails;
  }
  int successes = 0;
  int fails = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  if (size == 0) return 0;
  stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
  stage::KeyValueStore::shared().setInt("cfg_ver", data[0] % 8);
  Observer observer;
  velmora::LostQuery* query = velmora::LostQuery::create(
      (data[0] & 0x80) != 0 ? "file:///srv/config/com.velmora.tovalo" : "https://config.example.com/com.velmora.tovalo",
      "player-1");
  query->observer = &observer;
  query->body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  query->parser();
  query->observer = nullptr;
  stage::ReleasePool::shared().drain();
  return 0;
}
