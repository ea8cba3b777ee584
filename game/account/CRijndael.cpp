// The Rijndael cipher. The state is kept as bytes, column by column (state[row][column]); the S-boxes
// are computed at compile time from the field inverse and the affine map.
#include "game/account/CRijndael.hpp"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.hpp"

namespace velmora {
namespace {

// Doubles a in the cipher's byte field. A bit shifted out of the top is folded back by XOR with
// 0x1B, so 0x57 becomes 0xAE and 0xAE becomes 0x47.
constexpr uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00)); }

// Multiplies in the same field by shift and add: a doubles for each bit of b, and the doublings
// whose bit is set are XORed together. gmul(a, 3) is therefore a ^ xtime(a).
constexpr uint8_t gmul(uint8_t a, uint8_t b) {
  uint8_t p = 0;
  while (b) {
    if (b & 1) p ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return p;
}

constexpr uint8_t rotl8(uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); }

struct Tables {
  std::array<uint8_t, 256> sbox{};
  std::array<uint8_t, 256> inverse{};
};

constexpr Tables makeTables() {
  Tables t;
  for (int x = 0; x < 256; ++x) {
    // Multiplicative inverse as x^254 (0 stays 0).
    uint8_t inv = 1;
    const auto base = static_cast<uint8_t>(x);
    for (int i = 0; i < 254; ++i) inv = gmul(inv, base);
    if (x == 0) inv = 0;
    // The affine map: XOR of the inverse with its four left rotations and 0x63. Zero, which has no
    // inverse, maps to 0x63 itself.
    const auto s = static_cast<uint8_t>(inv ^ rotl8(inv, 1) ^ rotl8(inv, 2) ^ rotl8(inv, 3) ^ rotl8(inv, 4) ^ 0x63);
    t.sbox[static_cast<size_t>(x)] = s;
    // The S-box is a permutation, so storing x at s for all 256 values leaves no gap in the
    // inverse table.
    t.inverse[s] = static_cast<uint8_t>(x);
  }
  return t;
}

constexpr Tables kTables = makeTables();
// Stops the build if the field arithmetic or the affine map changes: 0x53 has the inverse 0xCA,
// which must map to 0xED.
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xED && kTables.inverse[0x63] == 0x00);

using State = std::array<std::array<uint8_t, CRijndael::kMaxBlockSize / 4>, 4>;

// Row shifts by number of columns (4 and 6: 1, 2, 3; 8: 1, 3, 4).
int shiftOf(int row, int columns) {
  static constexpr int kShifts[2][4] = {{0, 1, 2, 3}, {0, 1, 3, 4}};
  return kShifts[columns == 8 ? 1 : 0][row];
}

bool validLength(int n) { return n == 16 || n == 24 || n == 32; }

}  // namespace

bool CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockSize) {
  if (key == nullptr || chain == nullptr) {
    stage::log("CRijndael::MakeKey: key and chain block must not be null");
    return false;
  }
  if (!validLength(keyLength) || !validLength(blockSize)) {
    stage::log("CRijndael::MakeKey: key length %d / block size %d refused; each must be 16, 24 or 32", keyLength,
               blockSize);
    return false;
  }
  keyLength_ = keyLength;
  blockSize_ = blockSize;
  columns_ = blockSize / 4;
  const int keyWords = keyLength / 4;
  // The longer of key and block decides the rounds: 16 and 16 bytes give 4 + 6 = 10, while a
  // 32-byte key or block gives 14.
  rounds_ = std::max(keyWords, columns_) + 6;
  chain0_.fill(0);
  std::memcpy(chain0_.data(), chain, static_cast<size_t>(blockSize));
  chain_ = chain0_;

  // One round key of columns_ words for the start and one for each round: 4 * 11 = 44 words for
  // AES-128, and at most 8 * 15 = 120, which is the size of roundKey_.
  const int total = columns_ * (rounds_ + 1);
  for (int i = 0; i < keyWords; ++i)
    for (int b = 0; b < 4; ++b) roundKey_[static_cast<size_t>(i)][static_cast<size_t>(b)] = static_cast<uint8_t>(key[4 * i + b]);
  uint8_t rcon = 1;
  // The first words are the key itself. Each later word depends on the one before it and the one
  // keyWords back, so they must be filled in ascending order.
  for (int i = keyWords; i < total; ++i) {
    std::array<uint8_t, 4> temp = roundKey_[static_cast<size_t>(i - 1)];
    if (i % keyWords == 0) {
      // Rotates the word by one byte, substitutes each byte and XORs the round constant into the
      // first. The right-hand side is built completely before temp is overwritten.
      temp = {static_cast<uint8_t>(kTables.sbox[temp[1]] ^ rcon), kTables.sbox[temp[2]], kTables.sbox[temp[3]],
              kTables.sbox[temp[0]]};
      // The constant doubles in the field, not as an integer: 1, 2, 4 and so on up to 0x80, then
      // 0x1B.
      rcon = xtime(rcon);
    } else if (keyWords > 6 && i % keyWords == 4) {
      // Only 32-byte keys (8 words) get here: the middle word of each group of eight is
      // substituted too, without rotation or constant.
      for (auto& b : temp) b = kTables.sbox[b];
    }
    for (size_t b = 0; b < 4; ++b)
      roundKey_[static_cast<size_t>(i)][b] = static_cast<uint8_t>(roundKey_[static_cast<size_t>(i - keyWords)][b] ^ temp[b]);
  }
  keyed_ = true;
  return true;
}

// Works on a copy of the input in s and writes out only at the end, so in and out may be the same
// buffer; the chained modes rely on this when they encipher chain_ in place.
void CRijndael::encryptBlock(const uint8_t* in, uint8_t* out) const {
  const int nb = columns_;
  State s{};
  auto addRoundKey = [&](int round) {
    for (int c = 0; c < nb; ++c)
      for (int r = 0; r < 4; ++r) s[static_cast<size_t>(r)][static_cast<size_t>(c)] ^= roundKey_[static_cast<size_t>(round * nb + c)][static_cast<size_t>(r)];
  };
  for (int c = 0; c < nb; ++c)
    for (int r = 0; r < 4; ++r) s[static_cast<size_t>(r)][static_cast<size_t>(c)] = in[4 * c + r];
  addRoundKey(0);
  for (int round = 1; round <= rounds_; ++round) {
    for (auto& row : s)
      for (int c = 0; c < nb; ++c) row[static_cast<size_t>(c)] = kTables.sbox[row[static_cast<size_t>(c)]];
    for (int r = 1; r < 4; ++r) {
      // A copy of the row, because the loop below overwrites it while still reading. With shift 1
      // and four columns, column 0 takes the byte of column 1 and column 3 wraps round to column
      // 0.
      const auto row = s[static_cast<size_t>(r)];
      const int shift = shiftOf(r, nb);
      for (int c = 0; c < nb; ++c) s[static_cast<size_t>(r)][static_cast<size_t>(c)] = row[static_cast<size_t>((c + shift) % nb)];
    }
    // The last round leaves out the column mix; decryptBlock() matches this by starting with the
    // last round key and no mix.
    if (round != rounds_) {
      for (int c = 0; c < nb; ++c) {
        const auto cc = static_cast<size_t>(c);
        // All four old bytes are taken first, since each new byte of the column depends on all of
        // them.
        const uint8_t a0 = s[0][cc], a1 = s[1][cc], a2 = s[2][cc], a3 = s[3][cc];
        s[0][cc] = static_cast<uint8_t>(gmul(a0, 2) ^ gmul(a1, 3) ^ a2 ^ a3);
        s[1][cc] = static_cast<uint8_t>(a0 ^ gmul(a1, 2) ^ gmul(a2, 3) ^ a3);
        s[2][cc] = static_cast<uint8_t>(a0 ^ a1 ^ gmul(a2, 2) ^ gmul(a3, 3));
        s[3][cc] = static_cast<uint8_t>(gmul(a0, 3) ^ a1 ^ a2 ^ gmul(a3, 2));
      }
    }
    addRoundKey(round);
  }
  for (int c = 0; c < nb; ++c)
    for (int r = 0; r < 4; ++r) out[4 * c + r] = s[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

// Undoes encryptBlock() step by step in reverse, with the same round keys taken from last to
// first.
void CRijndael::decryptBlock(const uint8_t* in, uint8_t* out) const {
  const int nb = columns_;
  State s{};
  auto addRoundKey = [&](int round) {
    for (int c = 0; c < nb; ++c)
      for (int r = 0; r < 4; ++r) s[static_cast<size_t>(r)][static_cast<size_t>(c)] ^= roundKey_[static_cast<size_t>(round * nb + c)][static_cast<size_t>(r)];
  };
  for (int c = 0; c < nb; ++c)
    for (int r = 0; r < 4; ++r) s[static_cast<size_t>(r)][static_cast<size_t>(c)] = in[4 * c + r];
  addRoundKey(rounds_);
  for (int round = rounds_ - 1; round >= 0; --round) {
    for (int r = 1; r < 4; ++r) {
      const auto row = s[static_cast<size_t>(r)];
      const int shift = shiftOf(r, nb);
      // Here the shift is on the target index, where encryption has it on the source, so each byte
      // returns to its column.
      for (int c = 0; c < nb; ++c) s[static_cast<size_t>(r)][static_cast<size_t>((c + shift) % nb)] = row[static_cast<size_t>(c)];
    }
    for (auto& row : s)
      for (int c = 0; c < nb; ++c) row[static_cast<size_t>(c)] = kTables.inverse[row[static_cast<size_t>(c)]];
    addRoundKey(round);
    // Round key 0 was added before any mixing, so nothing is left to unmix after it.
    if (round != 0) {
      for (int c = 0; c < nb; ++c) {
        const auto cc = static_cast<size_t>(c);
        const uint8_t a0 = s[0][cc], a1 = s[1][cc], a2 = s[2][cc], a3 = s[3][cc];
        // 14, 11, 13 and 9 form the inverse of the 2, 3, 1, 1 matrix in the field: the first row
        // times its first column is 28 ^ 11 ^ 13 ^ 27 = 1.
        s[0][cc] = static_cast<uint8_t>(gmul(a0, 14) ^ gmul(a1, 11) ^ gmul(a2, 13) ^ gmul(a3, 9));
        s[1][cc] = static_cast<uint8_t>(gmul(a0, 9) ^ gmul(a1, 14) ^ gmul(a2, 11) ^ gmul(a3, 13));
        s[2][cc] = static_cast<uint8_t>(gmul(a0, 13) ^ gmul(a1, 9) ^ gmul(a2, 14) ^ gmul(a3, 11));
        s[3][cc] = static_cast<uint8_t>(gmul(a0, 11) ^ gmul(a1, 13) ^ gmul(a2, 9) ^ gmul(a3, 14));
      }
    }
  }
  for (int c = 0; c < nb; ++c)
    for (int r = 0; r < 4; ++r) out[4 * c + r] = s[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

// Leaves the chain block untouched, so single blocks can be enciphered between chained calls
// without disturbing them.
bool CRijndael::EncryptBlock(const char* in, char* result) const {
  if (!keyed_) {
    stage::log("CRijndael::EncryptBlock: the cipher has no key; call MakeKey first");
    return false;
  }
  encryptBlock(reinterpret_cast<const uint8_t*>(in), reinterpret_cast<uint8_t*>(result));
  return true;
}

bool CRijndael::DecryptBlock(const char* in, char* result) const {
  if (!keyed_) {
    stage::log("CRijndael::DecryptBlock: the cipher has no key; call MakeKey first");
    return false;
  }
  decryptBlock(reinterpret_cast<const uint8_t*>(in), reinterpret_cast<uint8_t*>(result));
  return true;
}

// Runs before any output is written, so a refused call leaves result and the chain block as they
// were. The key check must come first: blockSize_ is 0 until MakeKey() succeeds, and the remainder
// below would divide by zero. Zero bytes pass and do nothing.
bool CRijndael::checkRun(size_t n, int mode, const char* what) const {
  if (!keyed_) {
    stage::log("CRijndael::%s: the cipher has no key; call MakeKey first", what);
    return false;
  }
  if (n % static_cast<size_t>(blockSize_) != 0) {
    stage::log("CRijndael::%s: %zu bytes is not a whole number of %d-byte blocks", what, n, blockSize_);
    return false;
  }
  if (mode != ECB && mode != CBC && mode != CFB) {
    stage::log("CRijndael::%s: unknown mode %d (0 ECB, 1 CBC, 2 CFB)", what, mode);
    return false;
  }
  return true;
}

bool CRijndael::Encrypt(const char* in, char* result, size_t n, int mode) {
  if (!checkRun(n, mode, "Encrypt")) return false;
  const auto bs = static_cast<size_t>(blockSize_);
  const auto* src = reinterpret_cast<const uint8_t*>(in);
  auto* dst = reinterpret_cast<uint8_t*>(result);
  Block block{};
  for (size_t off = 0; off < n; off += bs) {
    std::memcpy(block.data(), src + off, bs);
    switch (mode) {
      case ECB:
        encryptBlock(block.data(), dst + off);
        break;
      case CBC:
        // The plain block is mixed into the previous cipher block and enciphered; the result is
        // both the output and the next chain block. Deciphering with the same object therefore
        // needs ResetChain() first.
        for (size_t i = 0; i < bs; ++i) chain_[i] ^= block[i];
        encryptBlock(chain_.data(), chain_.data());
        std::memcpy(dst + off, chain_.data(), bs);
        break;
      default:  // CFB
        // The cipher runs on the chain block alone and the data is XORed in afterwards, which
        // makes the cipher block the next chain value.
        encryptBlock(chain_.data(), chain_.data());
        for (size_t i = 0; i < bs; ++i) chain_[i] ^= block[i];
        std::memcpy(dst + off, chain_.data(), bs);
        break;
    }
  }
  return true;
}

bool CRijndael::Decrypt(const char* in, char* result, size_t n, int mode) {
  if (!checkRun(n, mode, "Decrypt")) return false;
  const auto bs = static_cast<size_t>(blockSize_);
  const auto* src = reinterpret_cast<const uint8_t*>(in);
  auto* dst = reinterpret_cast<uint8_t*>(result);
  Block block{};
  Block plain{};
  for (size_t off = 0; off < n; off += bs) {
    // Keeps the cipher block, which becomes the next chain value; when in and result are the same
    // buffer, the write to dst destroys the original.
    std::memcpy(block.data(), src + off, bs);
    switch (mode) {
      case ECB:
        decryptBlock(block.data(), dst + off);
        break;
      case CBC:
        decryptBlock(block.data(), plain.data());
        for (size_t i = 0; i < bs; ++i) dst[off + i] = static_cast<uint8_t>(plain[i] ^ chain_[i]);
        chain_ = block;
        break;
      default:  // CFB
        // CFB deciphers with the forward cipher as well: enciphering the same chain block gives
        // the same mask, and a second XOR removes it.
        encryptBlock(chain_.data(), plain.data());
        for (size_t i = 0; i < bs; ++i) dst[off + i] = static_cast<uint8_t>(plain[i] ^ block[i]);
        chain_ = block;
        break;
    }
  }
  return true;
}

}  // namespace velmora
