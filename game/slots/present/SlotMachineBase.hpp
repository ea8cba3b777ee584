// The reel machine on screen, written once for the three styles (spinning-reel classic,
// falling-symbol classic, extended) and driven by the machine's presentation record. A layer that
// the game scene places at the origin of its 960 x 640 area: it charges a spin through the account,
// asks its SlotLogic for the outcome, moves its five reels onto exactly the evaluated window,
// credits the win, shows the winning lines (or blows up the winning cells and cascades), and reports
// every step to its scene, its observer. Each event goes to the operation of the style's form:
// falling-symbol machines send onWin(amount) and onBonus(), the spinning-reel ones onWin(amount,
// delay) and the bonus their record names, and an extended machine's over-event follows the spin
// type (onSpinOver, onAutoSpinOver, onFreeSpinOver, onFireSpinOver).
//
// Everything after spin() runs from actions and one-shot callbacks on the machine and its reels;
// a spin is refused (SpinCode::RefusedSpinning) while one runs. The machine owns its SlotLogic; its reels, items and
// animation layer belong to the node tree. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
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

class SlotMachineBase : public stage::Layer {
 public:
  // A window forced on the next evaluation (rows top first, symbol numbers; kinds from the catalogue).
  using WindowRows = std::array<std::array<int, slotmath::kReels>, slotmath::kRows>;
  // Called after every evaluation of a spin (first, then each cascade step) with the result.
  using EvaluationHook = std::function<void(slotmath::SpinResult&)>;

  ~SlotMachineBase() override;

  // Classic spin, free or paid.
  SpinCode spinClassic(int64_t lineBet, bool free);
  // Extended spin of a type; a fire spin is always started.
  SpinCode spinExtended(int64_t lineBet, SpinType type);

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
  // Leaving the node tree for good settles the spin under way first (settleUnderway).
  void cleanup() override;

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

  // The receiver of every event (not owned, may be null: then no event is sent, while the chips,
  // the experience and the accumulators still change); the scene sets it right after create().
  ObserverAdapter* observer = nullptr;
  int animLineIndex = 0;
  std::vector<SlotReel*> reels;
  stage::Layer* animateLayer = nullptr;
  std::unique_ptr<slotmath::SlotLogic> logic;

 private:
  // Handed to the evaluation, which neither reads nor writes them.
  slotmath::LineData scratchLine;
  int scratchValue = 0;

 public:
  slotmath::SpinResult result;
  bool freeSpin = false;                  // classic
  SpinType spinType = SpinType::Ordinary;  // extended
  int64_t bet = 0;
  bool spinning = false;  // from the start of a spin until its result is shown

 private:
  // What the spin was charged with, taken once when it started: the booster multiple its wins are
  // paid at (1 after a reset) and the experience bonus of its bet.
  int64_t spinMultiple = 1;
  int64_t spinExpBonus = 0;

 protected:
  SlotMachineBase() = default;
  // The initialiser of the machine of a record.
  bool initWith(const Presentation& presentation);

 private:
  // The chips of the spin under way that have been evaluated but not yet credited (the current
  // evaluation's win at the spin's multiplier; a cascade step's win also at its chain multiplier).
  [[nodiscard]] int64_t owedWin() const;
  // Credits owedWin() at once (a machine that goes away while its reels turn still pays the
  // evaluated win of its spin); afterwards nothing more is owed for that evaluation.
  void settleUnderway();
  // True when the first three columns all show the top-left symbol.
  [[nodiscard]] bool _isFireSpin() const;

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
  [[nodiscard]] bool isFree() const { return presentation_->classic() ? freeSpin : spinType == SpinType::Free; }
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
  // Charges the booster multiple of a started spin (useBooster): Started, or StartedBoosterReset
  // when it fell back to 1.
  static SpinCode chargeBooster(DataCenter& dc);
  // True from an evaluation until its win has been credited (or settled).
  bool winOwed_ = false;

  const Presentation* presentation_ = nullptr;
  std::optional<WindowRows> forcedWindow_;
  std::array<std::deque<int>, slotmath::kReels> forcedRefill_;
  EvaluationHook evaluationHook_;
  Random* refillRandom_ = nullptr;
};

}  // namespace velmora::present
