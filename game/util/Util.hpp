// The game's shared utility object, reached through Util::sharedInstance(), created on first use and
// never destroyed. This header holds its conversions between numbers and text (the comma lists of the
// slot tables, the decimal texts of saved records, the money text on screen); each is a pure function
// of its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class Util {
 public:
  // The one instance.
  static Util* sharedInstance();

  Util(const Util&) = delete;
  Util& operator=(const Util&) = delete;

  // Plain decimal text of the value.
  [[nodiscard]] std::string int2Str(int64_t value) const;

  // Signed 64-bit value of a decimal text: leading whitespace and a sign allowed, scanning stops at
  // the first non-digit; "" gives 0. Saturates at the 64-bit limits.
  [[nodiscard]] int64_t atollEx(std::string text) const;

  // Decimal text with "," between groups of three digits from the right, "$" in front when dollar
  // is set; a negative value keeps its sign in front of the grouped digits ("-1,234").
  [[nodiscard]] std::string formatMoney2(int64_t value, bool dollar = false) const;

  // Splits at every ","; every piece, the last one included, is read by atoi rules (no digits: 0).
  [[nodiscard]] std::vector<int> string2symbols(std::string text) const;

  // Splits at every ","; the last piece counts only when the text does not end with ",". Each piece
  // is a decimal integer, leading whitespace allowed ("3, 20, 100").
  [[nodiscard]] std::vector<int> string2VecInt(std::string text) const;

  // As string2VecInt, reading each piece as a float.
  [[nodiscard]] std::vector<float> string2VecFt(std::string text) const;

 private:
  Util() = default;
};

}  // namespace velmora
