// The SpinAccount of the game: the level, the scatter check and the scripted opening windows of a
// DataCenter. Holds a plain pointer to an account that outlives it, or none for the process-wide
// DataCenter::sharedCenter(), looked up at each use.
#pragma once

#include "game/account/DataCenter.hpp"
#include "game/slots/common/SpinAccount.hpp"

namespace velmora::slotmath {

class DataCenterAccount final : public SpinAccount {
 public:
  explicit DataCenterAccount(DataCenter* center = nullptr) : center_(center) {}

  [[nodiscard]] int getLevel() const override { return center().getLevel(); }
  [[nodiscard]] bool canPlaceScatterIcon(Random& rng) override { return center().canPlaceScatterIcon(rng); }
  [[nodiscard]] std::vector<std::string>& newInstallerSymbols() override { return center().newInstallerSymbols; }

  // The account read.
  [[nodiscard]] DataCenter& center() const { return center_ ? *center_ : *DataCenter::sharedCenter(); }

 private:
  DataCenter* center_;
};

}  // namespace velmora::slotmath
