// The names of a machine's symbols as its pay tables show them: the frame of the symbol's number in
// the machine's symbol sheet, by its `name`, else its `label` ("J", "OWL", "WILD", "SCATTER").
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tools/assetgen/Manifest.hpp"

namespace velmora::assetgen {

// The frame of symbol `symbol` (by its number) in the sheet `sheet` ("gfx/athera.plist"), or null.
[[nodiscard]] const Entry* symbolFrame(const Manifest& manifest, const std::string& sheet, int symbol);

// The name of symbol `symbol` on its frame in the sheet `sheet`, or "".
[[nodiscard]] std::string symbolName(const Manifest& manifest, const std::string& sheet, int symbol);

// Every named symbol of the machine (namespace), from the sheet its pay-table page names; empty for
// a machine without a pay-table page.
[[nodiscard]] std::map<int, std::string> symbolNames(const Manifest& manifest, std::string_view machine);

}  // namespace velmora::assetgen
