#include "tools/assetgen/PayTables.hpp"

#include <set>
#include <sstream>
#include <stdexcept>

#include "game/slots/registry/MachineRegistry.hpp"
#include "tools/assetgen/SymbolNames.hpp"

namespace velmora::assetgen {

namespace {

std::vector<std::string> numbers(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    auto b = item.find_first_not_of(' ');
    auto e = item.find_last_not_of(' ');
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
  }
  return out;
}

// The name a symbol shows on its frame in the given sheet ("K", "OWL", "WILD"), or "", after the
// picture the page draws beside it in braces: "{rank}K" (a card letter), "{1F989}OWL" (a picture of
// the emoji font), "{}EXP" (none).
std::string pageSymbol(const Manifest& m, const std::string& sheet, int symbol) {
  const Entry* f = symbolFrame(m, sheet, symbol);
  const std::string name = symbolName(m, sheet, symbol);
  if (f == nullptr || name.empty()) return "";
  const std::string picture = f->get("role") == "rank" ? "rank" : f->get("pic");
  return "{" + picture + "}" + name;
}

}  // namespace

PageText payTablePages(const Manifest& m) {
  PageText pages;
  for (const auto& e : m.entries) {
    if (e.look != "paytable" || e.get("machine").empty()) continue;
    const auto* cat = slotmath::findCatalogue(e.get("machine"));
    if (!cat) throw std::runtime_error("unknown machine \"" + e.get("machine") + "\" for " + e.path);
    std::vector<std::string> lines;
    for (const auto& row : cat->lineRows) {
      auto counts = numbers(row.counts);
      auto pays = numbers(row.pays);
      if (counts.size() != pays.size() || counts.empty() || pays[0] == "0") continue;
      // A combination of a symbol no frame shows (the hidden half of a two-cell symbol) is left out.
      std::string line = pageSymbol(m, e.get("sheet"), row.symbol);
      if (line.empty()) continue;
      for (std::size_t k = counts.size(); k-- > 0;) line += "|" + counts[k] + "x " + pays[k];
      lines.push_back(line);
    }
    pages[e.path] = lines;
  }
  return pages;
}

std::vector<std::string> machineContentErrors(const Manifest& m, const std::string& name) {
  std::vector<std::string> errors;
  std::set<std::string> sections;  // the palettes some entry is drawn in
  for (const auto& e : m.entries) sections.insert(e.palette);
  const std::vector<std::string> files = m.files();
  const std::set<std::string> produced(files.begin(), files.end());
  for (const slotmath::MachineRecord& r : slotmath::machines()) {
    const std::string space(r.space);
    const std::string what = name + ": machine " + space + " (" + std::string(r.title) + ")";
    const std::string palette(r.content);
    if (!m.palettes.count(palette)) {
      errors.push_back(what + ": no palette " + palette + " for its content section");
    } else if (!sections.count(palette)) {
      errors.push_back(what + ": nothing is drawn in its section (use " + palette + ")");
    }
    for (std::string_view page : r.payTablePages) {
      if (!produced.count(std::string(page))) errors.push_back(what + ": no pay-table page " + std::string(page));
    }
    if (r.payTablePages.empty()) errors.push_back(what + ": no pay-table pages in its record");
    bool card = false;
    for (const auto& e : m.entries) card = card || (e.look == "lobbycard" && e.get("machine") == space);
    if (!card) errors.push_back(what + ": no lobby card (lobbycard ... machine=" + space + ")");
  }
  return errors;
}

}  // namespace velmora::assetgen
