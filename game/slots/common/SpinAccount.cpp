#include "game/slots/common/SpinAccount.hpp"

namespace velmora::slotmath {
namespace {

SpinAccount*& installed() {
  static SpinAccount* account = nullptr;
  return account;
}

}  // namespace

SpinAccount& SpinAccount::shared() {
  static FixedAccount fallback;
  SpinAccount* a = installed();
  return a ? *a : fallback;
}

void SpinAccount::setShared(SpinAccount* account) { installed() = account; }

}  // namespace velmora::slotmath
