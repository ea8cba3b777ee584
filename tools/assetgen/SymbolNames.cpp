/*
 * Finds a symbol by walking the manifest's sheets, whose frames are indices into its entries; the
 * name lookup builds on the frame lookup, and the map of a machine's names uses both with the
 * sheet its pay table names.
 */
#include "tools/assetgen/SymbolNames.hpp"

#include <cstdlib>

namespace velmora::assetgen {

const Entry* symbolFrame(const Manifest& m, const std::string& sheet, int symbol) {
  for (const auto& s : m.sheets) {
    if (s.plist != sheet) continue;
    for (int i : s.frames) {
      const Entry& f = m.entries[static_cast<std::size_t>(i)];
      // Numbers are compared as text, so a frame numbered "07" is not found for symbol 7.
      if (f.get("number") == std::to_string(symbol)) return &f;
    }
  }
  return nullptr;
}

std::string symbolName(const Manifest& m, const std::string& sheet, int symbol) {
  const Entry* f = symbolFrame(m, sheet, symbol);
  if (f == nullptr) return "";
  std::string name = f->get("name", f->get("label"));
  for (char& c : name) {
    if (c == '\n') c = ' ';
  }
  return name;
}

std::map<int, std::string> symbolNames(const Manifest& m, std::string_view machine) {
  std::map<int, std::string> out;
  for (const auto& e : m.entries) {
    if (e.look != "paytable" || e.get("machine") != machine) continue;
    const std::string sheet = e.get("sheet");
    for (const auto& s : m.sheets) {
      if (s.plist != sheet) continue;
      for (int i : s.frames) {
        const Entry& f = m.entries[static_cast<std::size_t>(i)];
        const std::string number = f.get("number");
        if (number.empty()) continue;
        const int n = std::atoi(number.c_str());
        // atoi yields 0 for text without a leading number, which n > 0 drops.
        if (n > 0 && !out.count(n)) out[n] = symbolName(m, sheet, n);
      }
    }
    // Only the machine's first pay-table entry is read.
    break;
  }
  return out;
}

}  // namespace velmora::assetgen
