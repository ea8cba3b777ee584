// ClassicGame<Machine>: what the seven classic machine scenes share on top of Game: the machine of
// their namespace (a child, observed by the scene), the free-spin continuation, the banner, the two
// forms of win handling, the coin drop, the fire-spin effect, the bonus-round push and the way home.
// Each machine scene derives from it, implements its namespace's observer form and adds its own
// features. Main thread only; the scene lives until menuHome replaces it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Log.hpp"
#include "game/scenes/Game.hpp"
#include "game/slots/present/Observers.hpp"
#include "game/util/Util.hpp"

namespace stage {
class Layer;
class Node;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

namespace scenes {

// The free-spin banner: 7 spins "gfx/img_fs7.png", any other count "gfx/img_fs15.png", sliding in
// and out over a darkened, touch-proof layer that removes itself (1.4 s).
void showFreeSpinBanner(stage::Node* scene, int count);
// The coin drop of a win: min(2r + base, 20) coins from (480, 100) to the chip counter, r being the
// whole number of total bets in the win; "sfx/coin_drop" 0.5 s later. Returns the number of coins.
int dropCoins(stage::Node* scene, stage::SpriteBatchNode* coinBatch, int64_t win, int64_t lineBet, int base);
// The fire over the five reels, the red flashes on effectLayer and the shaking background.
void fireSpinEffect(stage::Node* scene, stage::Layer* effectLayer, stage::Node* background);
// Pushes a bonus round over the running scene with a 0.5 s fade through white ("sfx/bonus_voice").
void pushBonusRound(stage::Scene* round);
// Replaces the running scene by the classic lobby with a 0.5 s fade through white.
void leaveForLobby();
// The background picture of a machine type, scaled to cover the design area, at (480, 320).
stage::Sprite* makeBackground(SM_TYPE type);
// A batch node of a picture (capacity 29 in spirit; the engine's batches grow as needed).
stage::SpriteBatchNode* makeBatch(const std::string& picture);
// A layer the size of the window at (-offsetX, -offsetY) in a colour, opacity 0.
stage::Layer* makeShade(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace scenes

template <class Machine>
class ClassicGame : public Game {
 public:
  void menuHome() override {
    Util::playEffect("sfx/button");
    scenes::leaveForLobby();
  }
  void updateGameInfo() override {
    Game::updateGameInfo();
    if (machine != nullptr) machine->updateExp();
  }

  Machine* machine = nullptr;

 protected:
  // Creates the machine, observed by this scene, and adds it; false when it cannot be made.
  bool addMachine(present::ObserverAdapter* observer) {
    machine = Machine::create();
    if (machine == nullptr) return false;
    machine->observer = observer;
    addChild(machine);
    return true;
  }
  // The spin of the spin button with the line bet (not free).
  present::SpinCode spinPaid() { return machine->spin(lineBet(), false); }
  // onSpinOver: the next free spin, if any, and the count on the spin button.
  void continueFreeSpins() {
    stage::log("fs count:%d", freeSpins);
    bool started = false;
    if (flow_.takeFreeSpin(freeSpins)) {
      started = present::spinStarted(machine->spin(lineBet(), true));
      flow_.freeSpinRequested(started);
      if (!started) blockInput();
    }
    updateSpinBtn(freeSpins);
    // A free spin is locked as a paid one is (the spin button too, also on the last free spin).
    if (started) lockForSpin();
  }
  // A bonus round over the scene ("sfx/bonus_voice", a 0.5 s fade through white).
  void pushBonusRound(stage::Scene* round) {
    flow_.bonusStarted();
    scenes::pushBonusRound(round);
  }
  // onFreeSpin: sound, count, banner.
  void startFreeSpins(int count) {
    Util::playEffect("sfx/free_spin");
    flow_.freeSpinsAwarded(count, freeSpins);
    scenes::showFreeSpinBanner(this, count);
  }
};

}  // namespace velmora
