/*
 * Changes the step and the lock independently: the end of a win display releases the lock but
 * leaves a bonus round's step standing.
 */
#include "game/scenes/ClassicFlow.hpp"

#include "game/slots/rules/SpinChainRules.hpp"

namespace velmora {

bool ClassicFlow::spinRequested(SpinCode code) {
  // A refused request returns before anything is touched, so an earlier step or lock stays as it
  // was.
  if (!present::spinStarted(code)) return false;
  locked_ = true;
  step_ = Step::Spinning;
  return true;
}

void ClassicFlow::freeSpinsAwarded(int count, int& freeSpins) {
  rules::awardFreeSpins(freeSpins, count);
}

bool ClassicFlow::takeFreeSpin(int& freeSpins) {
  const bool taken = rules::takeFreeSpin(freeSpins);
  if (step_ != Step::BonusRound) step_ = Step::Idle;
  return taken;
}

void ClassicFlow::freeSpinRequested(bool started) {
  locked_ = true;
  step_ = started ? Step::Spinning : Step::Idle;
}

bool ClassicFlow::winShown(int freeSpins) {
  locked_ = false;
  if (step_ != Step::BonusRound) step_ = Step::Idle;
  return freeSpins == 0;
}

void ClassicFlow::sceneEntered() {
  if (step_ == Step::BonusRound) step_ = Step::Idle;
}

}  // namespace velmora
