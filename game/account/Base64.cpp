// Base64 decoding.
#include "game/account/Base64.hpp"

#include <cstdint>

namespace velmora {
namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64::himiParseData(std::string text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int bitCount = 0;
  for (char c : text) {
    const int v = sextet(c);
    if (v < 0) break;  // "=" or a character outside the alphabet ends the data
    // Each character shifts six bits in and every full eight go out from the top. For "TWFu", T
    // (19) and W (22) make 12 bits, giving byte 77 ("M") with four bits left over.
    bits = (bits << 6) | static_cast<uint32_t>(v);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFFu));
    }
    // Drops the bits already written out, so the accumulator never holds more than six leftover
    // bits here.
    bits &= (1u << bitCount) - 1u;
  }
  return bytes;
}

}  // namespace velmora
