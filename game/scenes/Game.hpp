// Game: the common base of the seven classic machine scenes. It builds the bottom control panel
// (bet buttons, boost, double-up, spin), the top bar and the total-bet and last-win labels; it
// keeps the bet index, the last win, the free-spin count and the level last shown; it turns the
// result code of a spin request into store offers or an input lock, and the final win of a spin
// into the big-win and level-up dialogs. It does not own the reel machine: each machine scene
// creates its SlotMachine, adds the panel returned by panel() and observes the machine.
//
// A game layer lives in the scene made by its machine's scene() until menuHome replaces it; bonus
// rounds and the double-up game are pushed over it and pop back into it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Geometry.hpp"
#include "engine/core/Layer.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/scenes/ClassicFlow.hpp"
#include "game/slots/present/Observers.hpp"
#include "game/ui/TitleBar.hpp"

namespace stage {
class BitmapFontLabel;
class MenuItemSprite;
class Ref;
class Scene;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

class DataCenter;

// The classic machine type, 1 to 7.
using SM_TYPE = int;

class Game : public stage::Layer, public TitleBarDelegate, public BoosterChoseLayerDelegate {
 public:
  // Tags on the scene.
  static constexpr int kFreeSpinCountTag = 10;  // on the spin button
  static constexpr int kBoostBadgeTag = 12;
  static constexpr int kInputLockTag = 1023;
  static constexpr int kExpTipsTag = 1024;
  // Where the experience particles fly (the experience bar), before the layout offset.
  static constexpr float kExpTargetX = 308.5f;
  static constexpr float kExpTargetY = 590.5f;

  bool init() override;
  // The framework's enter step, then the bar refreshes from the account.
  void onEnter() override;

  virtual void menuAddBet(stage::Ref* sender);
  virtual void menuSubBet(stage::Ref* sender);
  virtual void menuBoost(stage::Ref* sender);
  virtual void menuDouble(stage::Ref* sender);
  virtual void menuSpin(stage::Ref* sender);
  void onTapHome() override;
  void onTapPaytable() override;
  void onCancelBoost() override;
  void onUseBoost(int multiple) override;
  // End of a spin's win display: unlock, labels, double button, big win, level-up.
  virtual void onGameWin(int64_t amount);
  // Reaction to the result code of SlotMachine::spin.
  virtual void onGameSpin(present::SpinCode code);

  // Keeps the total bet between the two bet buttons and the win between the raise and the spin
  // button: a label is shrunk and moved only when it does not fit.
  void fitPanelLabels();
  // The spin button's look for a free-spin count (0: ordinary).
  void updateSpinBtn(int count);
  // Puts a fresh modal barrier (tag 1023) on the scene / takes it away.
  void blockInput();
  void unblockInput();

  // The line bet of the bet index.
  [[nodiscard]] int64_t lineBet() const;
  // True while the tag-1023 barrier is on the scene.
  [[nodiscard]] bool isInputBlocked() const;
  // The course of the spins: the step of the running spin and its lock.
  [[nodiscard]] const ClassicFlow& flow() const { return flow_; }


  stage::BitmapFontLabel* betLabel = nullptr;
  stage::BitmapFontLabel* winLabel = nullptr;
  stage::MenuItemSprite* incBetButton = nullptr;
  stage::MenuItemSprite* decBetButton = nullptr;
  stage::MenuItemSprite* boostButton = nullptr;
  stage::MenuItemSprite* doubleButton = nullptr;
  stage::MenuItemSprite* spinButton = nullptr;
  stage::Layer* panelLayer = nullptr;
  TitleBar* titleBar = nullptr;
  stage::Layer* boostLayer = nullptr;
  stage::SpriteBatchNode* expBatch = nullptr;
  int64_t lastWin = 0;
  int betIndex = 0;
  int freeSpins = 0;
  DataCenter* dataCenter = nullptr;
  int shownLevel = 1;
  SM_TYPE machineType = 0;

 protected:
  Game() = default;

  // Wraps a game layer in a new scene: a clear 960 x 640 colour layer at the layout offsets.
  [[nodiscard]] static stage::Scene* wrapInScene(Game* game);

  // Builds the bottom panel and returns it; the machine scene adds it.
  virtual stage::Layer* panel();
  // Scheduled form of onGameWin(0).
  virtual void _onGameWin(float dt);
  virtual void menuPaytable();
  virtual void menuHome();
  // Experience bonus of the line bet, total bet and last win labels.
  virtual void updateGameInfo();
  virtual void showLevelupDialog();
  virtual void showBigWinDialog();
  // Experience particles fly from a point to the experience bar; silent: three and no sound.
  void belizerExp(stage::Vec2 from, bool silent);
  // The lock of a started spin until its win has been shown: the double button hidden, the modal
  // barrier on, the spin button disabled.
  void lockForSpin();

  // The big-win and level-up steps shared by both forms of win handling.
  void checkBigWinAndLevel(int64_t amount);
  // The delayed win handling: labels and double button at once, _onGameWin after delay seconds.
  void delayedWin(int64_t win, float delay);
  // The end of a delayed win handling (works on lastWin): unlock, big win, level-up, "sfx/reel_win"
  // from 50 line bets.
  void finishDelayedWin();
  // Plays a sound effect (name without extension).
  static void play(const char* name);

  ClassicFlow flow_;
};

}  // namespace velmora
