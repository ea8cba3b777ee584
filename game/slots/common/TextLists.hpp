// The comma lists of the machine tables: the pay and count texts and the scripted windows.
#pragma once

#include <string_view>
#include <vector>

namespace velmora::slotmath {

// Splits at every ","; an empty last piece (a text ending in ",") is dropped. Each piece is a decimal
// integer after leading blanks ("3, 20, 100" gives 3, 20, 100).
std::vector<int> parseIntList(std::string_view text);

// Splits at every ","; every piece, the last one included, is read after leading blanks as an
// optional sign and the digits that follow (0 when there are none).
std::vector<int> parseSymbolList(std::string_view text);

}  // namespace velmora::slotmath
