/*
 * Turns comma-separated text into integers through one splitter; the two public functions differ
 * only in what an empty last piece, or an empty text, yields.
 */
#include "game/slots/common/TextLists.hpp"

#include <cctype>
#include <climits>

namespace velmora::slotmath {
namespace {

// Leading blanks, an optional sign, then decimal digits up to the first other character.
int readInt(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
    negative = piece[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
    value = value * 10 + (piece[i] - '0');
    // Capping at INT_MAX + 1 after each digit keeps a long run of digits from overflowing the long
    // long, while the extra one still lets -2147483648 come out exactly.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate, keep reading
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

template <bool KeepEmptyLast>
std::vector<int> split(std::string_view text) {
  std::vector<int> out;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      const std::string_view last = text.substr(start);
      // "3,20," gives 3, 20 when the empty last piece is dropped and 3, 20, 0 when it is kept; an
      // empty piece in the middle reads as 0 either way.
      if (KeepEmptyLast || !last.empty()) out.push_back(readInt(last));
      break;
    }
    out.push_back(readInt(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return out;
}

}  // namespace

std::vector<int> parseIntList(std::string_view text) {
  if (text.empty()) return {};
  return split<false>(text);
}

std::vector<int> parseSymbolList(std::string_view text) { return split<true>(text); }

}  // namespace velmora::slotmath
