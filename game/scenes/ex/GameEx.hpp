// GameEx: the base of the four extended machine scenes. It builds the bottom panel (bet, boost, pay
// table, spin, auto-spin and double buttons, the free-spin badge, the bet, win and boosters
// counters), the top bar Title and the experience particles, observes its machine and runs the
// whole spin cycle: ordinary spins, automatic spinning started by a long press on the spin button,
// chains of ten free spins and the fire spin. A machine scene supplies the background, the machine
// and the spin request (setupBg, setupSlots, onSpin) and its bonus rounds.
//
// spinStatus: Ordinary, Auto (automatic spinning), Free (free spins) or Fire (the fire spin); it is
// also the spin type passed to the machine. While free spins or the fire spin run, a barrier (tag
// 121) keeps touches off the scene. From the start of every spin until its result arrives (onWin)
// the spin lock holds: the bet, boost, pay-table, double and spin buttons and the bar's home and buy
// buttons do nothing, while the auto-spin button stays live (it stops automatic spinning). A
// level-up reached during a chain waits until the chain is back at Ordinary.
//
// A game layer lives in the scene made by its machine's scene() until the bar's home button replaces
// it; bonus rounds and the double-up game are pushed over it and pop back. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.hpp"
#include "engine/core/Layer.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/scenes/ex/ExtendedFlow.hpp"
#include "game/slots/present/Observers.hpp"

namespace stage {
class MenuItemSprite;
class ParticleSystem;
class Ref;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

class BMFontEx;
class DataCenter;
class MenuItemEx;
class Title;

class GameEx : public stage::Layer, public present::ObserverAdapter, public BoosterChoseLayerDelegateEx {
 public:
  // The barrier on the scene while free spins or the fire spin run.
  static constexpr int kInputLockTag = 121;
  // How long after the start of automatic spinning its stop button stays disabled.
  static constexpr float kAutoStopDelay = 2.0f;
  // Where the experience particles fly (the level tip), before the layout offset.
  static constexpr float kExpTargetX = 664.5f;
  static constexpr float kExpTargetY = 604.5f;

  bool init() override;
  // The framework's enter step, the bar's counters, status 0.
  void onEnter() override;
  // Ends the application.
  void keyBackClicked() override;

  // ---- Buttons and hooks ----
  virtual void menuDouble(stage::Ref* sender);
  virtual void menuBoost(stage::Ref* sender);
  virtual void menuPaytable(stage::Ref* sender);
  // Asks the machine for a spin of a type; returns the spin request code (default: Started,
  // nothing).
  virtual present::SpinCode onSpin(present::SpinType type);
  // The machine's bonus without cells (default: nothing).
  void onBonus() override;
  // Pay lines of a spin (a total bet is this many line bets).
  [[nodiscard]] virtual int64_t getBetLines();

  // ---- The machine's events (the extended form) ----
  using ObserverAdapter::onWin;
  void onFive() override;
  void onSpinOver() override;
  void onFreeSpinOver() override;
  void onAutoSpinOver() override;
  void onFireSpinOver() override;
  void onGetDiamond(stage::Vec2 from, stage::Vec2 to) override;
  void onGetXP(stage::Vec2 from, stage::Vec2 to) override;
  void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) override;
  void onBonus(std::vector<slotmath::SlotCell> cells) override;
  void onFreeSpin(int count) override;
  void onGetChest() override;
  void onWin(int64_t amount, float delay) override;
  void onEachWin(int64_t amount) override;
  void onUpdatMultiple(int count) override;
  void onFireSpin() override;

  // ---- The booster chooser ----
  void onCancelBoost() override;
  void onUseBoost(int multiple) override;

  // ---- Steps ----
  // Asks for a spin of a type and reacts to the code.
  virtual void _checkAndSpin(present::SpinType type);
  void _changeSpinStatus(present::SpinType status);

  // The line bet of the bet index.
  [[nodiscard]] int64_t lineBet() const;
  // True while the tag-121 barrier is on the scene.
  [[nodiscard]] bool isInputLocked() const;
  // True from the start of a spin until its result has arrived.
  [[nodiscard]] bool isSpinLocked() const { return flow_.spinLocked(); }
  // The course of the spins: status, step, free spins left, the waiting level-up and the locks.
  [[nodiscard]] const ExtendedFlow& flow() const { return flow_; }
  // Wraps a game layer in a new scene: a clear 960 x 640 colour layer at the layout offsets.
  [[nodiscard]] static stage::Scene* wrapInScene(GameEx* game);

  present::SpinType spinStatus = present::SpinType::Ordinary;
  stage::MenuItemSprite* incBetButton = nullptr;
  stage::MenuItemSprite* decBetButton = nullptr;
  stage::MenuItemSprite* boostButton = nullptr;
  stage::MenuItemSprite* paytableButton = nullptr;
  MenuItemEx* spinButton = nullptr;
  stage::MenuItemSprite* autoButton = nullptr;
  stage::MenuItemSprite* doubleButton = nullptr;
  stage::Sprite* freeBadge = nullptr;
  BMFontEx* betLabel = nullptr;
  BMFontEx* winLabel = nullptr;
  BMFontEx* freeSpinLabel = nullptr;
  BMFontEx* boostersLabel = nullptr;
  Title* title = nullptr;
  stage::SpriteBatchNode* expBatch = nullptr;
  stage::ParticleSystem* winParticles = nullptr;
  DataCenter* dataCenter = nullptr;
  int betIndex = 0;
  int freeSpinsLeft = 0;
  bool pendingLevelUp = false;
  int64_t lastWin = 0;
  int machineNumber = 0;
  // The layer of the panel (at y = -offsetY).
  stage::Layer* panelLayer = nullptr;

 protected:
  GameEx() = default;

  // ---- What a machine scene supplies or may change ----
  virtual void setupBg() = 0;
  virtual void setupSlots() = 0;
  virtual void setupMenu();
  // The line bet changed (default: nothing).
  virtual void onChangeBet();
  // A win of at least this many total bets is a big win.
  [[nodiscard]] virtual int64_t getBigWinMultiple();
  // Whether setupSlots made the reel machine; the initialiser fails without one.
  [[nodiscard]] virtual bool machineReady() const { return true; }

  // ---- The panel's buttons ----
  virtual void menuDecBet(stage::Ref* sender);
  virtual void menuIncBet(stage::Ref* sender);
  virtual void menuSpinNor(stage::Ref* sender);
  virtual void menuSpinAuto(stage::Ref* sender);
  virtual void menuSpinLongTouch(stage::Ref* sender);
  virtual void menuMenu(stage::Ref* sender);

  // ---- Steps ----
  // Experience bonus of the line bet, onChangeBet, the total bet label.
  virtual void _updateBetInfo();
  // Experience particles fly from a point to the bar; silent: three and no sound. The bar's level
  // tip pulses a second later.
  virtual void _belizerExp(stage::Vec2 from, bool silent);
  void _enableAutoSpinBtn(float dt);
  void _notifyTitle();
  void _pq(long long amount);
  void _playCoinDrop();
  void _playCoinDrop2();
  void _playCoinFly();

 private:
  // The level-up dialog of a level reached during the chain.
  void showLevelUp();
  // A level reached, as the bar reports it, waits in the flow.
  void noteLevel();
  // The fields that show the flow (spinStatus, freeSpinsLeft, pendingLevelUp) and the bar's spin
  // lock, read from it.
  void syncFlow();
  // Adds a dialog to the scene so that it covers the screen.
  void addCovering(stage::Node* dialog, int z = 30);
  void showFreeSpinBanner();

  ExtendedFlow flow_;
};

}  // namespace velmora
