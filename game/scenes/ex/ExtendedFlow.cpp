#include "game/scenes/ex/ExtendedFlow.hpp"

#include "game/slots/rules/SpinChainRules.hpp"

namespace velmora {

void ExtendedFlow::spinRequested(SpinType type, SpinCode code) {
  switch (code) {
    case SpinCode::Started:
    case SpinCode::StartedBoosterReset:
      spinLock_ = true;
      step_ = Step::Spinning;
      spinType_ = type;
      break;
    case SpinCode::RefusedChips:
      status_ = SpinType::Ordinary;
      break;
    case SpinCode::RefusedSpinning:
      break;
  }
}

void ExtendedFlow::resultShown() {
  spinLock_ = false;
  if (step_ == Step::Spinning) step_ = Step::ResultShown;
}

void ExtendedFlow::freeSpinsAwarded() {
  barrier_ = true;
  rules::extendedFreeSpinsAwarded(status_, freeSpinsLeft_);
}

void ExtendedFlow::fireSpinAwarded() {
  barrier_ = true;
  rules::extendedFireSpinAwarded(status_);
}

bool ExtendedFlow::takeLevelUp() {
  const bool due = pendingLevelUp_;
  pendingLevelUp_ = false;
  return due;
}

ExtendedFlow::AfterSpin ExtendedFlow::spinOver(SpinType type) {
  step_ = Step::Idle;
  AfterSpin after;
  const std::optional<SpinType> next = rules::extendedNextSpin(type, status_, freeSpinsLeft_);
  switch (type) {
    case SpinType::Ordinary:
    case SpinType::Auto:
      // Free spins or the fire spin won by this spin start at once; otherwise a level-up reached
      // on the way ends an automatic chain.
      if (next == SpinType::Free || next == SpinType::Fire) {
        after.next = next;
      } else if (takeLevelUp()) {
        after.showLevelUp = true;
        after.backToOrdinary = true;
        status_ = SpinType::Ordinary;
      } else {
        after.next = next;
      }
      break;
    case SpinType::Free:
      // The next free spin, or the fire spin this one won (the barrier stays for both).
      if (next == SpinType::Free || next == SpinType::Fire) {
        after.next = next;
        break;
      }
      after.backToOrdinary = true;
      after.liftBarrier = true;
      barrier_ = false;
      after.showLevelUp = takeLevelUp();
      break;
    case SpinType::Fire:
      after.fireSpinOver = true;
      if (next == SpinType::Free) {
        // The free spins won before or with it go on behind the barrier.
        after.next = next;
        break;
      }
      after.liftBarrier = true;
      barrier_ = false;
      after.backToOrdinary = true;
      after.fireSpinOver = true;
      break;
  }
  return after;
}

}  // namespace velmora
