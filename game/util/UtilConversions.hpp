// The conversions between numbers and text: the comma lists of the slot tables, the decimal texts of
// saved records and the money text on screen. They are in velmora::util (Util.cpp), which the slot
// mathematics and the simulator link without the engine; the game's screens reach them as Util::int2Str
// and so on, since Util (Util.hpp, velmora::util_stage) derives from this class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class UtilConversions {
 public:
  // Plain decimal text of the value.
  [[nodiscard]] static std::string int2Str(int64_t value);

  // Signed 64-bit value of a decimal text: leading whitespace and a sign allowed, scanning stops at
  // the first non-digit; "" gives 0. Saturates at the 64-bit limits.
  [[nodiscard]] static int64_t atollEx(std::string text);

  // True when the text holds a decimal number as atollEx reads it (whitespace, sign, then at least
  // one digit).
  [[nodiscard]] static bool hasDecimal(const std::string& text);

  // Decimal text with "," between groups of three digits from the right, "$" in front when dollar
  // is set; a negative value keeps its sign in front of the grouped digits ("-1,234", "$-1,000").
  [[nodiscard]] static std::string formatMoney2(int64_t value, bool dollar = false);

  // Splits at every ","; every piece, the last one included, is read by atoi rules (no digits: 0;
  // values beyond 32 bits saturate).
  [[nodiscard]] static std::vector<int> string2symbols(std::string text);

  // Splits at every ","; the last piece counts only when the text does not end with "," (so ""
  // gives an empty list). Each piece is a decimal integer, leading whitespace allowed ("3, 20, 100").
  [[nodiscard]] static std::vector<int> string2VecInt(std::string text);

  // As string2VecInt, reading each piece as a float (leading whitespace allowed; no number: 0).
  [[nodiscard]] static std::vector<float> string2VecFt(std::string text);

 protected:
  UtilConversions() = default;
};

}  // namespace velmora
