/*
 * Follows stored values from the old enciphered form to the plain one. The helpers build old
 * values with the openssl command, so the deciphering is checked against an independent cipher and
 * not against the game's own. A test puts such a value and a uuid in a store and reads it through
 * Crypter alone or through a whole DataCenter. The stored flag "yyiidd" picks the path: without it
 * a value is deciphered with a key taken from the uuid, and once a write has set it values are
 * read as they stand. The uuid therefore has to be in the store before an old value is read.
 */
#include "game/account/Crypter.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.hpp"
#include "game/account/Base64.hpp"
#include "game/account/DataCenter.hpp"
#include "tests/game/account/AccountTestSupport.hpp"

namespace velmora {
namespace {

using velmora::testing::LogCapture;

// The -K option of openssl takes the key as hex digits, so 16 key bytes become 32 digits.
std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes, with "=" for those that no
// input byte reaches. The single byte "f" (0x66) gives the indexes 25 and 32, so the text is
// "Zg==".
std::string base64Of(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
    text.push_back(alphabet[(group >> 18) & 63]);
    text.push_back(alphabet[(group >> 12) & 63]);
    text.push_back(i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=');
    text.push_back(i + 2 < bytes.size() ? alphabet[group & 63] : '=');
  }
  return text;
}

// What an earlier edition stored: the value zero-padded to whole blocks, enciphered by the openssl
// command with AES-128-ECB under the first 16 bytes of the uuid (zero-padded), as one Base64 line.
std::string enciphered(const std::string& uuid, std::string value) {
  // Rounds up to whole blocks, which -nopad requires: 20 bytes become 35 / 16 * 16 = 32, while 16
  // bytes stay 16 and get no extra block.
  value.resize((value.size() + 15) / 16 * 16, '\0');
  // The process id keeps test programs that run at the same time from sharing the file.
  const std::string file = ::testing::TempDir() + "/legacy-" + std::to_string(::getpid()) + ".bin";
  {
    // The inner scope closes the stream, so the bytes are written out before openssl opens the
    // file.
    std::ofstream out(file, std::ios::binary);
    out.write(value.data(), static_cast<std::streamsize>(value.size()));
  }
  std::string keyBytes = uuid.substr(0, 16);
  keyBytes.resize(16, '\0');
  // -a asks for Base64 and -A puts it on one line without breaks, as the decoder stops at a line
  // break.
  const std::string command = "openssl enc -aes-128-ecb -nopad -a -A -K " + hexOf(keyBytes) + " -in " + file;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  // A command that can't be started gives an empty text. The caller has to check for that, since
  // an empty value is also a valid thing to store.
  if (!pipe) return {};
  std::string text;
  char chunk[512];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe.get())) text.append(chunk, n);
  std::remove(file.c_str());
  return text;
}

const char* const kUuid = "3f2c9a7e1b4d8c06-device";  // 23 bytes; the key is the first 16
const char* const kLegacyRecord =
    "{\"BOOSTERS\":\"17\",\"CHIPS\":\"123456\",\"DBTIME\":\"1690000000\",\"MEGA_JACKPOT\":\"5123456\","
    "\"MIDI_JACKPOT\":\"512345\",\"MINI_JACKPOT\":\"51234\",\"XP\":\"4321\"}\n";

TEST(Crypter, MovesARecordEncipheredByOpensslToThePlainForm) {
  const std::string legacy = enciphered(kUuid, kLegacyRecord);
  ASSERT_FALSE(legacy.empty()) << "the openssl command did not run";
  auto store = stage::KeyValueStore::inMemory();
  store->setString("uuid", kUuid);
  store->setString("USER_INFO", legacy);
  // The missing flag is what sends the first read down the old path.
  ASSERT_FALSE(store->contains("yyiidd"));

  LogCapture log;
  {
    DataCenter dc(*store);
    EXPECT_EQ(dc.getChips(), 123456);
    EXPECT_EQ(dc.getBoosters(), 17);
    EXPECT_EQ(dc.getDaliyBonusTime(), 1690000000);
    EXPECT_EQ(dc.getXp(), 4321);
    EXPECT_EQ(dc.getLevel(), 4);
    EXPECT_EQ(dc.getJackpotMega(), 5123456);
    EXPECT_EQ(dc.getJackpotMidi(), 512345);
    EXPECT_EQ(dc.getJackpotMini(), 51234);
    EXPECT_TRUE(dc.newInstallerSymbols.empty());
    EXPECT_TRUE(dc.newInstallerBonusTypes.empty());
  }
  // The log shows the order of the move: the old value is read with decrypt1, and the record is
  // then written back with crypt2.
  EXPECT_TRUE(log.contains(">> use decrypt1"));
  EXPECT_TRUE(log.contains(std::string(">> read:") + kLegacyRecord));
  EXPECT_TRUE(log.contains(">> use crypt2"));
  EXPECT_TRUE(store->getBool("yyiidd", false));
  EXPECT_EQ(store->getString("USER_INFO"), kLegacyRecord);  // same values, now plain
  EXPECT_FALSE(store->contains("USER_INFO_DAMAGED"));

  // The next start reads plainly and never takes the legacy path again.
  log.lines.clear();
  DataCenter again(*store);
  EXPECT_EQ(again.getChips(), 123456);
  EXPECT_TRUE(log.contains(">> use decrypt2"));
  EXPECT_FALSE(log.contains(">> use decrypt1"));
}

TEST(Crypter, ReadsLegacyValuesAsFarAsTheRulesAllow) {
  struct Row {
    const char* name;
    std::string uuid;
    std::string stored;    // the text under the key
    std::string expected;  // what decrypt gives
  };
  const std::string longValue(600, 'v');
  const std::string twoBlocks = enciphered(kUuid, "0123456789abcdefGHIJ");
  const std::string twoBlockBytes = Base64::himiParseData(twoBlocks);
  // The 20 characters were padded to two blocks. The rows below cut or extend these 32 bytes, so
  // their results depend on that size.
  ASSERT_EQ(twoBlockBytes.size(), 32u);
  const Row rows[] = {
      {"short uuid, zero-padded key", "abc", enciphered("abc", "short key value"), "short key value"},
      {"empty uuid, all-zero key", "", enciphered("", "no uuid yet"), "no uuid yet"},
      {"zero byte in the middle", kUuid, enciphered(kUuid, std::string("before\0after", 12)), "before"},
      {"not whole blocks: the ragged tail is ignored", kUuid, base64Of(twoBlockBytes + "\x01\x02\x03"),
       "0123456789abcdefGHIJ"},
      {"shorter than a block", kUuid, base64Of(twoBlockBytes.substr(0, 10)), ""},
      {"beyond 512 bytes: the first 512 are read", kUuid, enciphered(kUuid, longValue), longValue.substr(0, 512)},
      {"empty text", kUuid, "", ""},
      {"decodes to nothing", kUuid, "=@@@", ""},
  };
  for (const Row& r : rows) {
    auto store = stage::KeyValueStore::inMemory();
    store->setString("uuid", r.uuid);
    store->setString("K", r.stored);
    Crypter crypter(*store);
    // A store without the flag leaves movedFlag false, so decrypt treats the value as an old one.
    EXPECT_FALSE(crypter.movedFlag);
    EXPECT_EQ(crypter.decrypt("K"), r.expected) << r.name;
  }
}

TEST(Crypter, NeverReadsBeyondItsBufferWhateverTheLength) {
  auto store = stage::KeyValueStore::inMemory();
  store->setString("uuid", kUuid);
  Crypter crypter(*store);
  // The lengths sit on and next to block borders and around 512, where a wrong bound would show
  // first.
  for (size_t length : {1u, 15u, 16u, 17u, 31u, 496u, 511u, 512u, 513u, 527u, 528u, 529u, 1000u}) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + length) % 251 + 1);
    store->setString("K", base64Of(bytes));
    const std::string value = crypter.decrypt("K");
    // Only whole blocks can be deciphered: 15 bytes allow nothing, 31 allow 16 and 529 allow 528.
    // The next check caps the long inputs at the buffer size.
    EXPECT_LE(value.size(), length - length % 16) << length;
    EXPECT_LE(value.size(), Crypter::kLegacyBufferSize) << length;
  }
}

TEST(Crypter, FirstWriteSetsTheFlagAndStoresPlainly) {
  testing::RecordingStore store;
  store.setString("uuid", kUuid);
  Crypter crypter(store);
  crypter.crypt("K", "plain value");
  EXPECT_TRUE(crypter.movedFlag);
  EXPECT_TRUE(store.getBool("yyiidd", false));
  EXPECT_EQ(store.getString("K"), "plain value");
  EXPECT_EQ(crypter.decrypt("K"), "plain value");
  EXPECT_EQ(store.flushedRecords.size(), 2u);  // the flag, then the value
  crypter.crypt("K", "again");
  // The flag is already set, so a later write costs one flush and not two.
  EXPECT_EQ(store.flushedRecords.size(), 3u);
  // A new Crypter takes the flag from the store, so the move holds for later runs too.
  Crypter later(store);
  EXPECT_TRUE(later.movedFlag);
  EXPECT_EQ(later.decrypt("K"), "again");
}

TEST(Crypter, LegacyRecordThatDoesNotDecipherIsKeptAndDefaultsApply) {
  // Enciphered under another device's id: the deciphered bytes are no record.
  const std::string legacy = enciphered("some-other-device-id", kLegacyRecord);
  auto store = stage::KeyValueStore::inMemory();
  store->setString("uuid", kUuid);
  store->setString("USER_INFO", legacy);
  DataCenter dc(*store);
  EXPECT_EQ(dc.getChips(), 3000);
  // The copy holds the text as it was stored, still enciphered, and not the bytes that came out of
  // the failed deciphering.
  EXPECT_EQ(store->getString("USER_INFO_DAMAGED"), legacy);
  EXPECT_TRUE(store->getBool("yyiidd", false));
  EXPECT_EQ(store->getString("USER_INFO"), DataCenter::recordText(DataCenter::freshInstallInfo()));

  // A stored text that decodes to nothing counts as no record (a fresh install), and is kept too.
  auto other = stage::KeyValueStore::inMemory();
  other->setString("USER_INFO", "=not base64");
  DataCenter fresh(*other);
  EXPECT_EQ(fresh.getChips(), 3000);
  // The four scripted bonus types are filled in only for a fresh install, which shows how this
  // text was classed.
  EXPECT_EQ(fresh.newInstallerBonusTypes.size(), 4u);
  EXPECT_EQ(other->getString("USER_INFO_DAMAGED"), "=not base64");
  EXPECT_EQ(other->getString("USER_INFO"), DataCenter::recordText(DataCenter::freshInstallInfo()));
}

TEST(Crypter, LegacyKeyIsTheFirstSixteenUuidBytesZeroPadded) {
  const auto shortKey = Crypter::legacyKey("abc");
  // The length is passed explicitly because the key is raw bytes: 3 from the uuid and 13 zeros.
  // Without it the string would end at the first zero.
  EXPECT_EQ(std::string(shortKey.data(), 16), std::string("abc") + std::string(13, '\0'));
  const auto longKey = Crypter::legacyKey(kUuid);
  EXPECT_EQ(std::string(longKey.data(), 16), std::string(kUuid).substr(0, 16));
}

}  // namespace
}  // namespace velmora
