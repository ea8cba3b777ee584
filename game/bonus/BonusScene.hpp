// BonusScene: the Zeus bonus board, pushed over the Zeus game scene by its bonus symbols. Fifteen
// covered tiles hide prizes of five classes, three tiles per class; the player breaks tiles with a
// hammer until three of one class are found and wins that class's prize (a multiple of the line
// bet, or a tenth of a jackpot pool, which is then reset). The rest of the board is revealed, the
// prize paper is shown, and the scene pops itself back to the game.
//
// The layer lives in the scene made by scene(). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Layer.hpp"
#include "game/slots/rules/ZeusBoardRules.hpp"

namespace stage {
class BitmapFontLabel;
class MenuItem;
class Ref;
class Scene;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

class BonusScene : public stage::Layer {
 public:
  static constexpr int kClasses = 5;
  static constexpr int kColumns = 5;
  static constexpr int kRows = 3;

  // A scene with a clear 960 x 640 layer at the layout offsets holding a board for the line bet.
  static stage::Scene* scene(int64_t lineBet);
  static BonusScene* create();
  bool init() override;

  // Stores the line bet and draws the prize code of each class (three equal entries per class).
  void setBet(int64_t lineBet);

  // Touch handler of every tile: the hammer, then a pick.
  void menuPuzzle(stage::Ref* sender);
  // Decides a pick on a tile and reveals it after delay seconds; ends the bonus when a class is full.
  void puzzleAtMenuItem(stage::MenuItem* item, float delay);
  // Reveals a prize code on a tile after delay seconds.
  void puzzleAtMenuItem(stage::MenuItem* item, int64_t code, float delay);
  // Plays "sfx/button" and pops the scene.
  void menuBack();

  // The class (1 to 5) that a draw modulo 1000 picks.
  [[nodiscard]] static int classFor(long draw1000);
  // The log name of a class ("chips40" ...).
  [[nodiscard]] static const char* className(int cls);

  [[nodiscard]] int64_t getLineBet() const { return lineBet; }
  [[nodiscard]] const std::vector<int32_t>& prizes(int cls) const { return board.lists[static_cast<std::size_t>(cls - 1)]; }
  [[nodiscard]] const std::vector<stage::MenuItem*>& getTiles() const { return tiles; }
  // The amount paid when the bonus ended (0 before).
  [[nodiscard]] int64_t getPaid() const { return paid; }
  [[nodiscard]] bool isEnded() const { return ended; }
  // The prize paper once shown.
  [[nodiscard]] stage::Node* getPaper() const { return paper; }

 protected:
  BonusScene() = default;

 private:
  void _openRestPuzzles(float delay);
  void _pay(int64_t code);
  void _showPaper(float delay);

  int64_t lineBet = 0;
  rules::ZeusBoard board;  // the prizes still covered, per class
  std::vector<stage::MenuItem*> tiles;  // children of the menu
  stage::SpriteBatchNode* tileBatch = nullptr;
  stage::SpriteBatchNode* busterBatch = nullptr;
  stage::Node* paper = nullptr;
  int64_t paid = 0;
  bool ended = false;
};

}  // namespace velmora
