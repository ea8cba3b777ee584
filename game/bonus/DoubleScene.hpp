// DoubleScene: the classic double-up game, pushed over a classic game scene after a winning spin.
// The player guesses the colour of a face-down card to double an extra prize on top of the spin's
// win (which is already credited and never at stake) and may take the prize at any time. Each
// guess is decided by one draw whose odds fall as the win grows; the card shown matches the
// outcome. A wrong guess opens the loss dialog: leave, or pay 5 boosters to go on from a prize of 0.
//
// The layer lives in the scene made by scene(); the scene pops itself when the player leaves.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Layer.hpp"

namespace stage {
class BitmapFontLabel;
class Menu;
class Ref;
class Scene;
}  // namespace stage

namespace velmora {

class CardSprite;
class LayerDialog;

class DoubleScene : public stage::Layer {
 public:
  // Fixed points of the deal.
  static constexpr float kNewCardX = 661, kNewCardY = 337, kNewCardScale = 0.55f;
  static constexpr float kShownCardX = 487, kShownCardY = 321;
  static constexpr float kOldCardX = 185, kOldCardY = 334;

  // A scene with a clear 960 x 640 layer at the layout offsets holding a DoubleScene for the spin's
  // win and its total bet (50 line bets).
  static stage::Scene* scene(int64_t initialWin, int64_t totalBet);
  static DoubleScene* create();
  bool init() override;

  // Buttons.
  void menuRed(stage::Ref* sender);
  void menuBlack(stage::Ref* sender);
  void menuTake(stage::Ref* sender);
  // Loss-dialog buttons.
  void menuClose(stage::Ref* sender);
  void menuCancelDouble(stage::Ref* sender);
  void menuContinueDouble(stage::Ref* sender);

  // The divisor of the guess draw for a win of `ratio` total bets: 3 up to 20, 10 up to 100, else 30.
  [[nodiscard]] static int64_t divisorFor(int64_t ratio);

  void setInitialWin(int64_t win) { initialWin = win; }
  void setTotalBet(int64_t bet) { totalBet = bet; }
  [[nodiscard]] int64_t getInitialWin() const { return initialWin; }
  [[nodiscard]] int64_t getTotalBet() const { return totalBet; }
  [[nodiscard]] int64_t getPrize() const { return prize; }
  [[nodiscard]] CardSprite* getCurrentCard() const { return currentCard; }
  [[nodiscard]] stage::Menu* getMenu() const { return menu; }
  [[nodiscard]] stage::BitmapFontLabel* getPrizeLabel() const { return prizeLabel; }
  [[nodiscard]] LayerDialog* getFailDialog() const { return failDialog; }

 protected:
  DoubleScene() = default;

 private:
  // One guess: red true or false.
  void _start(bool red);
  void _showFailDialog();

  int64_t initialWin = 0;
  int64_t totalBet = 0;
  int64_t prize = 0;
  CardSprite* currentCard = nullptr;        // a child
  stage::Menu* menu = nullptr;              // a child
  stage::BitmapFontLabel* prizeLabel = nullptr;  // a child
  LayerDialog* failDialog = nullptr;        // a child while the loss dialog is open
};

}  // namespace velmora
