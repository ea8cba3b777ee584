// What a spin reads from the player account: the level (for the reel strips of the machines whose
// strips depend on it), the scatter check (one draw: may a third or further scatter be placed), and
// the scripted opening windows of a fresh install. DataCenterAccount reads them from a DataCenter;
// the shared instance, which a SlotLogic created without an account uses, reads the process-wide
// DataCenter::sharedCenter() until setShared() installs another.
#pragma once

#include <string>
#include <vector>

#include "game/util/Random.hpp"

namespace velmora::slotmath {

class SpinAccount {
 public:
  virtual ~SpinAccount() = default;

  // The player's current level.
  [[nodiscard]] virtual int getLevel() const = 0;
  // True with probability 1/10, consuming one draw.
  [[nodiscard]] virtual bool canPlaceScatterIcon(Random& rng) = 0;
  // The scripted windows still to be shown (twenty comma-separated numbers each, row by row).
  [[nodiscard]] virtual std::vector<std::string>& newInstallerSymbols() = 0;

  // The process-wide account (DataCenter::sharedCenter() until setShared() installs another).
  static SpinAccount& shared();
  // Installs the process-wide account; it must outlive every SlotLogic created without one. Null
  // restores the one over DataCenter::sharedCenter().
  static void setShared(SpinAccount* account);
};

}  // namespace velmora::slotmath
