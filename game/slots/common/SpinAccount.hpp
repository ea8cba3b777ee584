// What a spin reads from the player account: the level (for the reel strips of the machines whose
// strips depend on it), the scatter check (one draw: may a third or further scatter be placed), and
// the scripted opening windows of a fresh install. The game links its DataCenter through
// DataCenterAccount (DataCenterAccount.hpp); tools and tests may use a FixedAccount. The shared
// instance is the one a SlotLogic uses when it is created without an account.
#pragma once

#include <string>
#include <utility>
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

  // The process-wide account (a FixedAccount at level 1 until setShared() installs another).
  static SpinAccount& shared();
  // Installs the process-wide account; it must outlive every SlotLogic created without one. Null
  // restores the built-in level-1 account.
  static void setShared(SpinAccount* account);
};

// An account that holds its values itself and saves nothing: for the simulator and the tests.
class FixedAccount final : public SpinAccount {
 public:
  explicit FixedAccount(int startLevel = 1, std::vector<std::string> scriptedWindows = {})
      : level(startLevel), scripted(std::move(scriptedWindows)) {}

  [[nodiscard]] int getLevel() const override { return level; }
  // One draw modulo 10 equals 1, the account's rule.
  [[nodiscard]] bool canPlaceScatterIcon(Random& rng) override { return rng.below(10) == 1; }
  [[nodiscard]] std::vector<std::string>& newInstallerSymbols() override { return scripted; }

  int level;
  std::vector<std::string> scripted;
};

}  // namespace velmora::slotmath
