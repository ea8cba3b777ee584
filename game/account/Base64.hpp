// Standard Base64 decoding (alphabet A-Z a-z 0-9 + /, padding "="), used to read values that an
// earlier edition stored enciphered. Stateless.
#pragma once

#include <string>

namespace velmora {

class Base64 {
 public:
  // Decodes text into bytes. Decoding stops at the first "=" or at the first character outside the
  // alphabet; a last group of two or three characters gives one or two bytes, a lone character none.
  [[nodiscard]] static std::string himiParseData(std::string text);
};

}  // namespace velmora
