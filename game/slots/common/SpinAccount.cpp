/*
 * Looks up the process-wide account on each call: an installed pointer wins, otherwise a
 * DataCenterAccount built on the first call and kept until exit.
 */
#include "game/slots/common/SpinAccount.hpp"

#include "game/slots/common/DataCenterAccount.hpp"

namespace velmora::slotmath {
namespace {

SpinAccount*& installed() {
  static SpinAccount* account = nullptr;
  return account;
}

}  // namespace

SpinAccount& SpinAccount::shared() {
  static DataCenterAccount processWide;
  SpinAccount* a = installed();
  return a ? *a : processWide;
}

void SpinAccount::setShared(SpinAccount* account) { installed() = account; }

}  // namespace velmora::slotmath
