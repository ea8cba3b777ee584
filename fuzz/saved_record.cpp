// The saved account record as the account reads it at start: the first byte chooses the stored
// form (plain text, or the enciphered form of the earlier edition); the rest is the value of
// "USER_INFO". The account then writes its record back and is used a little.
#include <string>

#include "engine/store/KeyValueStore.hpp"
#include "fuzz/FuzzInput.hpp"
#include "game/account/DataCenter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  if (size == 0) return 0;
  auto store = stage::KeyValueStore::inMemory();
  const bool plain = (data[0] & 1) != 0;
  store->setBool("yyiidd", plain);
  store->setString("uuid", "fuzz-device-0001");
  store->setString(velmora::DataCenter::kRecordKey,
                   std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  {
    velmora::DataCenter center(*store);
    center.addChips(1);
    (void)center.subChips(center.getChips());
    center.addXp(5);
    (void)center.getLevel();
    (void)center.getLevelProgress();
    (void)center.recordText();
  }
  return 0;
}
