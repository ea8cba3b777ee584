// The machines' content in the manifest. The text of the pay-table pages, computed from the machines' catalogues so that the pictures
// never disagree with the mathematics. Keyed by the page's picture path.
#pragma once

#include "tools/assetgen/Manifest.hpp"
#include "tools/assetgen/Painter.hpp"

namespace velmora::assetgen {

// For every paytable picture of the manifest that names a machine (machine=slotsaethra) and its
// symbol sheet (sheet=gfx/athera.plist), one row per paying line combination: the symbol's name as
// its frame shows it, then "5x 200", "4x 25" ... from the highest count down. Pages that name no
// machine keep the text of the manifest. An unknown machine is an error.
[[nodiscard]] PageText payTablePages(const Manifest& manifest);

// What the manifest lacks of the content the machine registry promises, one message per fault:
// for every record, its palette (the section of its content, opened with `use`), every pay-table
// page it lists, and a lobby card that names it (machine=). Empty when every machine's content is
// there. `name` is the manifest's name in the messages.
[[nodiscard]] std::vector<std::string> machineContentErrors(const Manifest& manifest, const std::string& name);

}  // namespace velmora::assetgen
