// The check a text must pass before it is read as a whole number of the account (a saved record
// member, a restored amount): plain decimal digits, a minus sign in front only where negative values
// are allowed, nothing else (no blanks, no "+", no fraction or exponent, no trailing text), and a
// value within the signed 64-bit range. Texts that pass are read with Util::atollEx.
#pragma once

#include <string_view>

namespace velmora {

[[nodiscard]] inline bool isPlainInteger(std::string_view text, bool negativeAllowed) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    if (!negativeAllowed) return false;
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  constexpr std::string_view kMax = "9223372036854775807";
  constexpr std::string_view kMinMagnitude = "9223372036854775808";
  const std::string_view limit = negative ? kMinMagnitude : kMax;
  if (text.size() != limit.size()) return text.size() < limit.size();
  return text <= limit;
}

}  // namespace velmora
