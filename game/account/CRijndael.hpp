// The Rijndael block cipher: blocks and keys of 16, 24 or 32 bytes (with 16-byte blocks this is AES-128,
// AES-192 and AES-256), over whole blocks in ECB, CBC or CFB (full-block feedback) mode. The game uses
// it only to read values that an earlier edition stored enciphered. A value type owned by its user;
// unusable until MakeKey() succeeds. Misuse is refused with false and a log line, never an exception.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

class CRijndael {
 public:
  // Modes of Encrypt() and Decrypt().
  enum Mode { ECB = 0, CBC = 1, CFB = 2 };
  static constexpr int kMaxBlockSize = 32;

  CRijndael() = default;

  // Keys the cipher with keyLength bytes of key and blockSize bytes of chain block (the initialisation
  // vector of CBC and CFB); both lengths must be 16, 24 or 32. Returns false (nothing changes) otherwise.
  bool MakeKey(const char* key, const char* chain, int keyLength = 16, int blockSize = 16);

  // Enciphers / deciphers one block of GetBlockSize() bytes; in and result may be the same buffer.
  bool EncryptBlock(const char* in, char* result) const;
  bool DecryptBlock(const char* in, char* result) const;

  // Enciphers / deciphers n bytes (a whole number of blocks) in the given mode; in and result may be
  // the same buffer. CBC and CFB go on from the chain block the previous call left (ResetChain()
  // starts again from the one given to MakeKey()).
  bool Encrypt(const char* in, char* result, size_t n, int mode = ECB);
  bool Decrypt(const char* in, char* result, size_t n, int mode = ECB);

  // Puts the chain block back to the one given to MakeKey().
  void ResetChain() { chain_ = chain0_; }

  [[nodiscard]] bool isKeyed() const { return keyed_; }
  [[nodiscard]] int GetKeyLength() const { return keyLength_; }
  [[nodiscard]] int GetBlockSize() const { return blockSize_; }
  [[nodiscard]] int GetRounds() const { return rounds_; }

 private:
  using Block = std::array<uint8_t, kMaxBlockSize>;
  static constexpr int kMaxRoundKeyWords = 8 * 15;  // 8 columns, 14 rounds + 1

  bool checkRun(size_t n, int mode, const char* what) const;
  void encryptBlock(const uint8_t* in, uint8_t* out) const;
  void decryptBlock(const uint8_t* in, uint8_t* out) const;

  bool keyed_ = false;
  int keyLength_ = 0;
  int blockSize_ = 0;
  int columns_ = 0;  // block size in 32-bit columns
  int rounds_ = 0;
  std::array<std::array<uint8_t, 4>, kMaxRoundKeyWords> roundKey_{};
  Block chain0_{};
  Block chain_{};
};

}  // namespace velmora
