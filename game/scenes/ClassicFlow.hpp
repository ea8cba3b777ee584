// ClassicFlow: the course of a classic game scene's spins as a small state machine, apart from what
// the scene shows. Game owns one and drives it from the spin request's code, the machine's events
// and the end of the win display; the flow keeps the step of the running spin (idle, spinning, its
// win being shown, a bonus round over the scene) and the lock of a started spin (the modal barrier
// and the disabled spin button until its win has been shown), and says what follows a spin: the
// next free spin of a run, the spin button and the double button. The free-spin count is the
// scene's own field (freeSpins, which the machine scenes and their egg bonus also set); the flow
// works on it through the chain rules (rules::awardFreeSpins replaces the count,
// rules::takeFreeSpin takes one before a free spin starts). It holds no nodes and draws nothing.
#pragma once

#include <cstdint>

#include "game/slots/present/Observers.hpp"

namespace velmora {

class ClassicFlow {
 public:
  using SpinCode = present::SpinCode;

  enum class Step {
    Idle,        // waiting for the player (or for a free spin the machine refused)
    Spinning,    // a spin started; its win has not been shown
    WinShowing,  // the win is on the labels; its display ends after a delay
    BonusRound,  // a bonus round was pushed over the scene; it ends when the scene is entered again
  };

  // The code of the spin button's request: a started spin (also with the boosters used up) is
  // locked until its win has been shown. True when it started.
  bool spinRequested(SpinCode code);
  // A scatter awarded free spins: the count becomes `count`.
  void freeSpinsAwarded(int count, int& freeSpins);
  // After a spin is over: whether a free spin follows; it takes one from the count.
  bool takeFreeSpin(int& freeSpins);
  // The machine's answer to the next free spin: started, locked as a paid spin is; refused, the
  // barrier stays and the scene waits.
  void freeSpinRequested(bool started);
  // The win arrived and is shown after a delay (the labels at once).
  void winShowing() { step_ = Step::WinShowing; }
  // The win display is over: the lock comes off. True when the spin button comes back (no free
  // spins left to play).
  bool winShown(int freeSpins);
  // A bonus round was pushed over the scene / the scene was entered again.
  void bonusStarted() { step_ = Step::BonusRound; }
  void sceneEntered();

  // ---- What the scene reads ----
  [[nodiscard]] Step step() const { return step_; }
  [[nodiscard]] bool locked() const { return locked_; }
  // The double button shows after a win outside a free-spin run.
  [[nodiscard]] static bool doubleAllowed(int64_t win, int freeSpins) { return win != 0 && freeSpins == 0; }
  // The bet buttons act only outside a free-spin run.
  [[nodiscard]] static bool betsLive(int freeSpins) { return freeSpins == 0; }

 private:
  Step step_ = Step::Idle;
  bool locked_ = false;
};

}  // namespace velmora
