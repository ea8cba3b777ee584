// ExtendedFlow: the course of the extended game scene's spins as a small state machine, apart from
// what the scene shows. GameEx owns one and drives it from the player's buttons, the spin request's
// code and the machine's events; the flow keeps the spin status (Ordinary, Auto, Free, Fire), the
// step of the running spin, the free spins left, the level-up that waits for the end of a chain and
// the two locks (the spin lock on the controls from the start of a spin until its result, the
// barrier on the scene while free spins or the fire spin run), and says through the chain rules
// (rules::extendedNextSpin) what follows a spin. It holds no nodes and draws nothing; the scene
// reads it and does the showing.
#pragma once

#include <cstdint>
#include <optional>

#include "game/slots/present/Observers.hpp"

namespace velmora {

class ExtendedFlow {
 public:
  using SpinType = present::SpinType;
  using SpinCode = present::SpinCode;

  // Where the running spin is.
  enum class Step {
    Idle,         // no spin asked for since the last one was over
    Spinning,     // a spin of spinType() started; its result has not arrived
    ResultShown,  // its result arrived; its over-event has not
  };

  // What the scene does after a spin's over-event, in the order its handler does it.
  struct AfterSpin {
    // The spin the scene starts by itself (the next automatic, free or fire spin), if any.
    std::optional<SpinType> next;
    // The level-up dialog that waited for the end of the chain is due now.
    bool showLevelUp = false;
    // The chain is back at Ordinary: the scene shows the spin buttons again.
    bool backToOrdinary = false;
    // The barrier (free spins or the fire spin) comes off.
    bool liftBarrier = false;
    // The fire spin is over: the bridge's "showCBADs" with "cb" = "lobby".
    bool fireSpinOver = false;
  };

  // ---- The player ----
  // Whether the bet, boost, pay-table, double and spin buttons and the bar's home and buy buttons
  // act (the automatic stop always does).
  [[nodiscard]] bool controlsLive() const { return !spinLock_; }
  // The status the scene shows; the status buttons (long press, automatic stop) and a refused spin
  // set it.
  void setStatus(SpinType status) { status_ = status; }

  // ---- The spin request ----
  // The code of a spin of a type asked of the machine: a started spin takes the spin lock and is
  // spinning; lack of chips ends automatic or free mode (status Ordinary); a refusal while
  // spinning changes nothing.
  void spinRequested(SpinType type, SpinCode code);

  // ---- The machine's events ----
  // The spin's result arrived (onWin): the spin lock comes off.
  void resultShown();
  // A scatter awarded free spins: the barrier, status Free, ten left (an award replaces the count).
  void freeSpinsAwarded();
  // The fire spin was awarded: the barrier, status Fire.
  void fireSpinAwarded();
  // The bar reported a new level; its dialog waits for the end of the chain (once).
  void levelReached() { pendingLevelUp_ = true; }
  // A spin that was started as `type` is over (onSpinOver for Ordinary, onAutoSpinOver, ...).
  AfterSpin spinOver(SpinType type);

  // ---- What the scene reads ----
  [[nodiscard]] SpinType status() const { return status_; }
  [[nodiscard]] Step step() const { return step_; }
  // The type of the running spin (the last one started).
  [[nodiscard]] SpinType spinType() const { return spinType_; }
  [[nodiscard]] int32_t freeSpinsLeft() const { return freeSpinsLeft_; }
  [[nodiscard]] bool levelUpPending() const { return pendingLevelUp_; }
  [[nodiscard]] bool spinLocked() const { return spinLock_; }
  // True while free spins or the fire spin run (the scene's tag-121 barrier).
  [[nodiscard]] bool barrier() const { return barrier_; }
  // Whether the double button may show after a win of the status.
  [[nodiscard]] bool doubleAllowed() const { return status_ != SpinType::Free && status_ != SpinType::Fire; }

 private:
  // The level-up that waited is due now: taken.
  bool takeLevelUp();

  SpinType status_ = SpinType::Ordinary;
  Step step_ = Step::Idle;
  SpinType spinType_ = SpinType::Ordinary;
  int32_t freeSpinsLeft_ = 0;
  bool pendingLevelUp_ = false;
  bool spinLock_ = false;
  bool barrier_ = false;
};

}  // namespace velmora
