// Reads and writes values of the key-value store while hiding whether a value is still in the form an
// earlier edition stored (Base64 of AES-128-ECB ciphertext keyed by the device's "uuid") or plain.
// New values are only ever written plainly; the first write sets "yyiidd", after which the enciphered
// form is never read again. Owned by DataCenter; lives as long as it does. The store must outlive it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/account/CRijndael.hpp"

namespace stage {
class KeyValueStore;
}

namespace velmora {

class Crypter {
 public:
  using ChainBlock = std::array<uint8_t, 16>;

  // The chain block the cipher is set up with. The enciphered form uses ECB, which does not read it;
  // it is a setting (all zero bytes unless changed) so that no fixed secret lives in the code.
  static ChainBlock& chainBlockSetting();

  // Reads "uuid" (its first 16 bytes, zero-padded when shorter, key the cipher) and "yyiidd".
  explicit Crypter(stage::KeyValueStore& store);
  Crypter(const Crypter&) = delete;
  Crypter& operator=(const Crypter&) = delete;

  // Writes value plainly under key and flushes; the first call also sets "yyiidd".
  void crypt(const std::string& key, const std::string& value);

  // The value under key: plain once "yyiidd" is set, else read from the enciphered form (empty text
  // stays empty; only whole blocks within 512 bytes are deciphered; the value ends at its first zero
  // byte).
  [[nodiscard]] std::string decrypt(const std::string& key);

  // The legacy key built from a "uuid" text: its first 16 bytes, zero-padded.
  [[nodiscard]] static std::array<char, 16> legacyKey(const std::string& uuid);

  // Mirror of "yyiidd": true once values are stored plainly.
  bool movedFlag = false;

  static constexpr size_t kLegacyBufferSize = 512;

 private:
  stage::KeyValueStore& store_;
  CRijndael cipher_;
};

}  // namespace velmora
