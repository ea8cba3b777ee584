/*
 * Checks the cipher against published known answers, then against itself where no vectors are
 * given, and last on input it must refuse. The keys and texts are written as hex, turned into
 * bytes for the cipher and turned back for the comparison, so a failure prints readable digits. A
 * cipher object needs MakeKey before any other work, and it carries a chain from call to call. For
 * that reason the tests call ResetChain whenever they change direction or mode on the same object.
 */
#include "game/account/CRijndael.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/account/AccountTestSupport.hpp"

namespace velmora {
namespace {

// Takes two digits at a time, so "2b7e" gives the bytes 0x2b and 0x7e. An odd last digit is
// dropped by the loop bound, and std::stoi throws when a pair does not start with a hex digit.
std::string unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The loop variable is unsigned so that c >> 4 stays within 0 to 15 for bytes from 0x80 up. The
// digits are lower case because the result is compared as text with the vectors.
std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

// MakeKey gets the chain as a bare pointer without a length, so the buffer is as long as the
// widest block used here, 32 bytes.
const std::string kZeroChain(32, '\0');

TEST(CRijndael, MatchesTheKnownAnswersForOneBlock) {
  struct Row {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Row rows[] = {
      // FIPS-197 appendix B and appendix C.1 to C.3
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
       "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const Row& r : rows) {
    const std::string key = unhex(r.key);
    CRijndael cipher;
    ASSERT_TRUE(cipher.MakeKey(key.data(), kZeroChain.data(), static_cast<int>(key.size()), 16));
    // With 16-byte blocks the key alone sets the rounds: 16 bytes give 16 / 4 + 6 = 10, 24 give 12
    // and 32 give 14.
    EXPECT_EQ(cipher.GetRounds(), static_cast<int>(key.size()) / 4 + 6);
    std::string out(16, '\0');
    ASSERT_TRUE(cipher.EncryptBlock(unhex(r.plain).data(), out.data()));
    EXPECT_EQ(hexOf(out), r.cipher) << r.key;
    ASSERT_TRUE(cipher.DecryptBlock(out.data(), out.data()));  // in place
    EXPECT_EQ(hexOf(out), r.plain) << r.key;
  }
}

// NIST SP 800-38A, appendix F: four blocks in ECB (128, 192, 256-bit keys), CBC and CFB128.
TEST(CRijndael, MatchesTheModeVectorsOverFourBlocks) {
  const std::string plain = unhex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
  struct Row {
    const char* name;
    const char* key;
    int mode;
    const char* cipher;
  };
  const Row rows[] = {
      {"ECB-AES128", "2b7e151628aed2a6abf7158809cf4f3c", CRijndael::ECB,
       "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
       "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
      {"ECB-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", CRijndael::ECB,
       "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
       "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
      {"ECB-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", CRijndael::ECB,
       "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
       "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
      {"CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c", CRijndael::CBC,
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"CFB128-AES128", "2b7e151628aed2a6abf7158809cf4f3c", CRijndael::CFB,
       "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
       "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
  };
  for (const Row& r : rows) {
    const std::string key = unhex(r.key);
    CRijndael cipher;
    ASSERT_TRUE(cipher.MakeKey(key.data(), iv.data(), static_cast<int>(key.size()), 16));
    std::string out(plain.size(), '\0');
    // All 64 bytes go through in one call, so the chain has to be carried over the three inner
    // block borders within it.
    ASSERT_TRUE(cipher.Encrypt(plain.data(), out.data(), plain.size(), r.mode));
    EXPECT_EQ(hexOf(out), r.cipher) << r.name;

    // Deciphering block by block goes on along the chain; ResetChain starts it again.
    cipher.ResetChain();
    std::string back = out;
    for (size_t off = 0; off < back.size(); off += 16)
      ASSERT_TRUE(cipher.Decrypt(back.data() + off, back.data() + off, 16, r.mode));
    // Four separate 16-byte calls can only give the CBC and CFB texts back if the cipher keeps the
    // last cipher block between calls, even though each call overwrites its own input.
    EXPECT_EQ(back, plain) << r.name;
  }
}

TEST(CRijndael, WiderBlocksRoundTripAndDifferFromTheirInput) {
  // One 32-byte key serves all lengths: MakeKey is told keyLength and the shorter runs use the
  // leading bytes.
  const std::string key = unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const std::string chain(32, '\x5a');
  for (int blockSize : {24, 32}) {
    for (int keyLength : {16, 24, 32}) {
      CRijndael cipher;
      ASSERT_TRUE(cipher.MakeKey(key.data(), chain.data(), keyLength, blockSize));
      // The larger of key and block decides. A 16-byte key with 24-byte blocks gives 24 / 4 + 6 =
      // 12 rounds, and a 32-byte key with the same blocks gives 14.
      EXPECT_EQ(cipher.GetRounds(), std::max(keyLength, blockSize) / 4 + 6);
      for (int mode : {CRijndael::ECB, CRijndael::CBC, CRijndael::CFB}) {
        std::string plain(static_cast<size_t>(blockSize) * 3, 'q');  // equal blocks show ECB vs chaining
        std::string out(plain.size(), '\0');
        // The three modes share one cipher object, so the chain left by the mode before must be
        // put back first.
        cipher.ResetChain();
        ASSERT_TRUE(cipher.Encrypt(plain.data(), out.data(), plain.size(), mode));
        EXPECT_NE(out.substr(0, static_cast<size_t>(blockSize)), plain.substr(0, static_cast<size_t>(blockSize)));
        // The plain text is three equal blocks. ECB enciphers each on its own and repeats the
        // result, while CBC and CFB mix in the previous cipher block and must give a different
        // second block.
        const bool blocksEqual = out.substr(0, static_cast<size_t>(blockSize)) ==
                                 out.substr(static_cast<size_t>(blockSize), static_cast<size_t>(blockSize));
        EXPECT_EQ(blocksEqual, mode == CRijndael::ECB) << blockSize << "/" << keyLength << "/" << mode;
        cipher.ResetChain();
        ASSERT_TRUE(cipher.Decrypt(out.data(), out.data(), out.size(), mode));
        EXPECT_EQ(out, plain) << blockSize << "/" << keyLength << "/" << mode;
      }
    }
  }
}

TEST(CRijndael, RefusesUseBeforeMakeKeyRaggedLengthsAndBadSizes) {
  testing::LogCapture log;
  CRijndael cipher;
  std::string buffer(32, 'x');
  // The buffer serves as input, output, key and chain below, so this copy is what shows at the end
  // that it was left alone.
  const std::string original = buffer;
  EXPECT_FALSE(cipher.EncryptBlock(buffer.data(), buffer.data()));
  EXPECT_FALSE(cipher.Decrypt(buffer.data(), buffer.data(), 16, CRijndael::ECB));
  EXPECT_TRUE(log.contains("call MakeKey first"));
  // 20 is no accepted key length and 8 no accepted block size. Each call has just one bad
  // argument, so each refusal has a single cause.
  EXPECT_FALSE(cipher.MakeKey(buffer.data(), buffer.data(), 20, 16));
  EXPECT_FALSE(cipher.MakeKey(buffer.data(), buffer.data(), 16, 8));
  EXPECT_FALSE(cipher.isKeyed());
  ASSERT_TRUE(cipher.MakeKey(buffer.data(), buffer.data(), 16, 16));
  // One byte over a block and, in the next call, one byte short of it. The cipher is keyed by now,
  // so only the length can be the reason.
  EXPECT_FALSE(cipher.Encrypt(buffer.data(), buffer.data(), 17, CRijndael::CBC));
  EXPECT_FALSE(cipher.Decrypt(buffer.data(), buffer.data(), 15, CRijndael::ECB));
  EXPECT_TRUE(log.contains("not a whole number of 16-byte blocks"));
  // Key and length are both right here, which leaves the mode number 3 as the thing refused.
  EXPECT_FALSE(cipher.Decrypt(buffer.data(), buffer.data(), 16, 3));
  EXPECT_EQ(buffer, original);  // nothing refused wrote anything
}

}  // namespace
}  // namespace velmora
