// The reel machine on screen, written once for the three styles (spinning-reel classic,
// falling-symbol classic, extended) and driven by the machine's presentation record. A layer that
// the game scene places at the origin of its 960 x 640 area: it charges a spin through the account,
// asks its SlotLogic for the outcome, moves its five reels onto exactly the evaluated window,
// credits the win, shows the winning lines (or blows up the winning cells and cascades), and reports
// every step to its scene through the observer of its namespace (ObservedMachine below).
//
// Everything after spin() runs from actions and one-shot callbacks on the machine and its reels;
// a spin is refused (1) while one runs. The machine owns its SlotLogic; its reels, items and
// animation layer belong to the node tree. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/Layer.hpp"
#include "game/slots/common/SlotLogic.hpp"
#include "game/slots/present/GameLine.hpp"
#include "game/slots/present/Observers.hpp"
#include "game/slots/present/Presentation.hpp"
#include "game/slots/present/SlotItem.hpp"
#include "game/slots/present/SlotReel.hpp"

namespace velmora {
class DataCenter;
}

namespace velmora::present {

// Spin request codes.
enum SpinCode : int {
  kSpinStarted = 0,
  kSpinRefusedSpinning = 1,
  kSpinRefusedChips = 2,
  kSpinStartedBoosterReset = 3,
};

// Extended spin types.
enum SpinType : int { kSpinOrdinary = 0, kSpinAuto = 1, kSpinFree = 2, kSpinFire = 3 };

class SlotMachineBase : public stage::Layer {
 public:
  // A window forced on the next evaluation (rows top first, symbol numbers; kinds from the catalogue).
  using WindowRows = std::array<std::array<int, slotmath::kReels>, slotmath::kRows>;
  // Called after every evaluation of a spin (first, then each cascade step) with the result.
  using EvaluationHook = std::function<void(slotmath::SpinResult&)>;

  ~SlotMachineBase() override;

  // Classic spin: 0 started, 1 a spin is running, 2 not enough chips, 3 started with the booster
  // multiple reset to 1.
  int spinClassic(int64_t lineBet, bool free);
  // Extended spin of a type (0 ordinary, 1 automatic, 2 free, 3 fire); the same codes, and a fire
  // spin always returns 0.
  int spinExtended(int64_t lineBet, int type);

  // Rebuilds the strips (spinning-reel machines; some scenes call it after a level-up).
  void updatePayouts();
  // Every experience item on the reels re-labels itself with the current experience bonus.
  void updateExp();
  // The layout-area positions of the window items showing a symbol (reels left to right, items
  // bottom to top).
  [[nodiscard]] std::vector<stage::Vec2> _getSpecialSlotItem(int symbol) const;
  [[nodiscard]] std::vector<SlotItem*> _getSpecialSlotItemEx(int symbol) const;
  // Removes every win animation.
  void _clearAnimateLayer();
  // The chips of the spin under way that have been evaluated but not yet credited (the current
  // evaluation's win at the spin's multiplier; a cascade step's win also at its chain multiplier).
  [[nodiscard]] int64_t owedWin() const;
  // Credits owedWin() at once (a machine that goes away while its reels turn still pays the
  // evaluated win of its spin); afterwards nothing more is owed for that evaluation.
  void settleUnderway();
  // Leaving the node tree for good settles the spin under way first.
  void cleanup() override;
  // True when the first three columns all show the top-left symbol.
  [[nodiscard]] bool _isFireSpin() const;

  // ---- Test hooks ----
  // The next spin evaluates this window instead of drawing one (no injection draws).
  void forceNextWindow(const WindowRows& rows) { forcedWindow_ = rows; }
  // The next refills of a falling-symbol column take these symbols before drawing from the strip.
  void forceRefill(int column, std::vector<int> symbols);
  // Sees (and may change) every evaluation before the machine acts on it.
  void setEvaluationHook(EvaluationHook hook) { evaluationHook_ = std::move(hook); }
  // Testing: the cascade refill draws from rng instead of the process-wide generator (null: that one).
  void setRefillRandom(Random* rng) { refillRandom_ = rng; }

  [[nodiscard]] const Presentation& presentation() const { return *presentation_; }

  int animLineIndex = 0;
  std::vector<SlotReel*> reels;
  stage::Layer* animateLayer = nullptr;
  std::unique_ptr<slotmath::SlotLogic> logic;
  slotmath::LineData scratchLine;
  int scratchValue = 0;
  slotmath::SpinResult result;
  bool freeSpin = false;  // classic
  int spinType = 0;       // extended
  int64_t bet = 0;
  int spinning = 0;
  // What the spin was charged with, taken once when it started: the booster multiple its wins are
  // paid at (1 after a reset) and the experience bonus of its bet.
  int64_t spinMultiple = 1;
  int64_t spinExpBonus = 0;

 protected:
  SlotMachineBase() = default;
  // The initialiser of the machine of a record.
  bool initWith(const Presentation& presentation);

  // The events, as the machine's observer form delivers them (nothing when no observer is set).
  [[nodiscard]] virtual bool hasObserver() const = 0;
  virtual void notifySpinOver() = 0;
  virtual void notifyGetXP(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void notifyGetPuzzle(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void notifyBonusCells(std::vector<slotmath::SlotCell> cells) = 0;
  virtual void notifyBonus() = 0;
  virtual void notifyFreeSpin(int count) = 0;
  virtual void notifyGetChest() = 0;
  virtual void notifyWin(int64_t amount, float delay) = 0;
  virtual void notifyEachWin(int64_t amount) = 0;
  virtual void notifyUpdatMultiple(int count) = 0;
  virtual void notifyFireSpin() = 0;

 private:
  // Timed steps.
  void _doSpin(float step);
  void _doSpinReels(float step);
  void _doSpinFalling(float step);
  void _doSpinFire();
  void _stopCircle(float dt);
  void _showCircleSpinResult(float dt);
  void _showClassicResult();
  void _showExtendedResult();
  void _circleWinAnim();
  void _animLine();
  void _showSpinResult();
  void _explodeStep();
  void _doDrop(float start);
  void _onSpinOver();

  // Helpers.
  [[nodiscard]] bool isFree() const { return presentation_->classic() ? freeSpin : spinType == kSpinFree; }
  bool evaluate(bool spinNow);  // spin (or forced window) + hook; true when a window was forced
  void logCounters() const;
  void afterEvaluation();
  float collectExperience();  // the experience step; returns the delay it adds
  std::vector<slotmath::SlotCell> bonusCells() const;
  void removeFireOverlays();
  stage::SpriteBatchNode* makeRingBatch();
  stage::Sprite* makeRing(stage::SpriteBatchNode* batch, stage::Vec2 at);
  void runAfter(float delay, std::function<void()> fn);

  // Takes the multiple and the experience bonus a started spin is paid with.
  void takeSpinTerms(int64_t multiple);
  // Charges the booster multiple of a started spin (useBooster); 0, or 3 when it fell back to 1.
  static int chargeBooster(DataCenter& dc);
  // True from an evaluation until its win has been credited (or settled).
  bool winOwed_ = false;

  const Presentation* presentation_ = nullptr;
  std::optional<WindowRows> forcedWindow_;
  std::array<std::deque<int>, slotmath::kReels> forcedRefill_;
  EvaluationHook evaluationHook_;
  Random* refillRandom_ = nullptr;
};

// The machine with its namespace's observer form: `observer` is assigned by the scene right after
// create(). Observer is one of ClassicReelObserver, ClassicReelObserver2, FallingSymbolObserver and
// velmora::SlotMachineObserver.
template <class Observer>
class ObservedMachine : public SlotMachineBase {
 public:
  Observer* observer = nullptr;

 protected:
  static constexpr bool kExtended = std::is_same_v<Observer, velmora::SlotMachineObserver>;
  static constexpr bool kFalling = std::is_same_v<Observer, FallingSymbolObserver>;
  static constexpr bool kPlainBonus = std::is_same_v<Observer, ClassicReelObserver2> || kFalling;

  [[nodiscard]] bool hasObserver() const override { return observer != nullptr; }
  void notifySpinOver() override {
    if (!observer) return;
    if constexpr (kExtended) {
      switch (spinType) {
        case kSpinOrdinary: observer->onSpinOver(); break;
        case kSpinAuto: observer->onAutoSpinOver(); break;
        case kSpinFree: observer->onFreeSpinOver(); break;
        case kSpinFire: observer->onFireSpinOver(); break;
        default: break;
      }
    } else {
      observer->onSpinOver();
    }
  }
  void notifyGetXP(stage::Vec2 from, stage::Vec2 to) override { if (observer) observer->onGetXP(from, to); }
  void notifyGetPuzzle(stage::Vec2 from, stage::Vec2 to) override { if (observer) observer->onGetPuzzle(from, to); }
  void notifyBonusCells(std::vector<slotmath::SlotCell> cells) override {
    if constexpr (!kFalling) {
      if (observer) observer->onBonus(std::move(cells));
    }
  }
  void notifyBonus() override {
    if constexpr (kPlainBonus) {
      if (observer) observer->onBonus();
    }
  }
  void notifyFreeSpin(int count) override { if (observer) observer->onFreeSpin(count); }
  void notifyGetChest() override { if (observer) observer->onGetChest(); }
  void notifyWin(int64_t amount, float delay) override {
    if (!observer) return;
    if constexpr (kFalling) {
      (void)delay;
      observer->onWin(amount);
    } else {
      observer->onWin(amount, delay);
    }
  }
  void notifyEachWin(int64_t amount) override { if (observer) observer->onEachWin(amount); }
  void notifyUpdatMultiple(int count) override { if (observer) observer->onUpdatMultiple(count); }
  void notifyFireSpin() override {
    if constexpr (!kFalling) {
      if (observer) observer->onFireSpin();
    }
  }
};

}  // namespace velmora::present
