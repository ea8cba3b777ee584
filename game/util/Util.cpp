// Conversions between numbers and text.
#include "game/util/UtilConversions.hpp"

#include <charconv>
#include <limits>

namespace velmora {
namespace {

// Plain comparisons do not depend on the C locale and accept a negative char, which std::isspace
// must not be given.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads [whitespace][sign]digits from the start of text; stops at the first non-digit. Saturates.
// Sets found to whether at least one digit was read.
int64_t scanDecimal(const std::string& text, bool& found) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude as unsigned; the limit for a negative value is one more.
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  bool saturated = false;
  found = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    found = true;
    if (saturated) continue;
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // Tests before multiplying, so the unsigned arithmetic cannot wrap. For a positive text the
    // limit is 9223372036854775807: with magnitude 922337203685477580, a next digit 7 still fits,
    // but 8 lowers the quotient to 922337203685477579 and saturates.
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      saturated = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
  }
  if (!negative) return static_cast<int64_t>(magnitude);
  // A magnitude of 2^63 has no positive int64_t counterpart to negate, so the lowest value is
  // returned directly.
  if (magnitude == (uint64_t{1} << 63)) return std::numeric_limits<int64_t>::min();
  return -static_cast<int64_t>(magnitude);
}

// Clamps instead of casting, so 3000000000 becomes 2147483647 and does not wrap to a negative
// number.
int toInt32(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Splits at every ","; keepEmptyLast decides whether a last piece after a final "," (or of an empty
// text) is kept.
std::vector<std::string> split(const std::string& text, bool keepEmptyLast) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) break;
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // After a final "," start equals text.size(), where substr is still valid and gives "". So
  // "1,2," ends in an empty piece only with keepEmptyLast, while empty pieces between commas were
  // already kept by the loop.
  if (keepEmptyLast || start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

float readFloat(const std::string& piece) {
  size_t i = 0;
  while (i < piece.size() && isSpace(piece[i])) ++i;
  // std::from_chars skips no whitespace and rejects a leading "+", so both are stepped over by
  // hand first.
  if (i < piece.size() && piece[i] == '+') ++i;
  float value = 0.0f;
  const char* first = piece.data() + i;
  const auto [ptr, ec] = std::from_chars(first, piece.data() + piece.size(), value);
  if (ec == std::errc::result_out_of_range) {
    return (first < piece.data() + piece.size() && *first == '-') ? -std::numeric_limits<float>::max()
                                                                   : std::numeric_limits<float>::max();
  }
  // Reached with an error only when no number starts here. Text after a number is ignored, so
  // "1.5x" gives 1.5.
  if (ec != std::errc{}) return 0.0f;
  return value;
}

}  // namespace

std::string UtilConversions::int2Str(int64_t value) { return std::to_string(value); }

// Drops found, so "" and "0" both give 0; hasDecimal runs the same scan to tell them apart.
int64_t UtilConversions::atollEx(std::string text) {
  bool found = false;
  return scanDecimal(text, found);
}

bool UtilConversions::hasDecimal(const std::string& text) {
  bool found = false;
  scanDecimal(text, found);
  return found;
}

std::string UtilConversions::formatMoney2(int64_t value, bool dollar) {
  const bool negative = value < 0;
  // The magnitude as unsigned, so that the lowest value has one too.
  const uint64_t magnitude = negative ? (~static_cast<uint64_t>(value) + 1) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3 + 2);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: "1234567" gets one
    // at i = 1 (six left) and i = 4 (three left), giving "1,234,567". The i > 0 test keeps
    // "123456" from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  std::string text;
  if (dollar) text.push_back('$');
  if (negative) text.push_back('-');
  return text + grouped;
}

// The result has one value more than the text has commas: "1,2," gives 1, 2, 0 and "" gives a
// single 0, so positions stay aligned with the pieces.
std::vector<int> UtilConversions::string2symbols(std::string text) {
  std::vector<int> values;
  for (const std::string& piece : split(text, true)) values.push_back(toInt32(atollEx(piece)));
  return values;
}

// Only the empty last piece is dropped: "1,2," gives 1, 2, but "3,,5" still gives 3, 0, 5.
std::vector<int> UtilConversions::string2VecInt(std::string text) {
  std::vector<int> values;
  for (const std::string& piece : split(text, false)) values.push_back(toInt32(atollEx(piece)));
  return values;
}

std::vector<float> UtilConversions::string2VecFt(std::string text) {
  std::vector<float> values;
  for (const std::string& piece : split(text, false)) values.push_back(readFloat(piece));
  return values;
}

}  // namespace velmora
