/*
 * Logs the symbol grid and counts an outcome's lit cells, the number that Outcome's comparison
 * operators rest on.
 */
#include "game/slots/common/SlotTypes.hpp"

#include "engine/base/Log.hpp"

namespace velmora::slotmath {

void _window::print() const {
  stage::log("*********slot display***********");
  for (int r = 0; r < kRows; ++r) {
    const auto& ids = rows[static_cast<size_t>(r)].ids;
    stage::log("row %d: %d,%d,%d,%d,%d", r, ids[0], ids[1], ids[2], ids[3], ids[4]);
  }
}

int Outcome::litCount() const {
  int n = 0;
  for (int i = 0; i < looks.count && i < kReels; ++i) {
    // Only the value 1 counts as lit.
    if (looks.lit[static_cast<size_t>(i)] == 1) ++n;
  }
  return n;
}

}  // namespace velmora::slotmath
