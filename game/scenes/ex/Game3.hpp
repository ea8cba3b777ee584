// Game3: extended machine 3. Its bonus symbols open the higher-or-lower round (Bonus3); its puzzle
// symbols fly blades into a frame of six, and the sixth pays 301 to 600 line bets through the
// extended puzzle dialog. The pieces are not stored: leaving the scene loses them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bonus/PuzzleCompDialog.hpp"
#include "game/scenes/ex/ExtendedGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace stage {
class Scene;
class Sprite;
}  // namespace stage

namespace velmora::slots3 {

class Game3 : public ExtendedGame<SlotMachine, 3>, public PuzzleCompDialogDelegateEx {
 public:
  static constexpr int kPieces = 6;

  static Game3* create();
  static stage::Scene* scene();

  void setupBg() override;
  void onBonus(std::vector<slotmath::SlotCell> cells) override;
  void onBonus() override;
  void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) override;
  void onDismiss(int64_t reward) override;

  // Shows the next piece; the sixth hides them all and opens the reward dialog.
  void _updatePuzzleInfo();
  // The reward of a full frame: line bet x (d + 1), d = 300 .. 599.
  [[nodiscard]] int64_t drawReward() const;

  std::vector<stage::Sprite*> pieces;
  int32_t collectedPieces = 0;

 protected:
  Game3() = default;
};

}  // namespace velmora::slots3
