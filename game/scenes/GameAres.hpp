// GameAres: the scene of classic machine 4 (velmora::slotsares): five puzzle pieces collected from
// the reels, whose fifth opens the reward show (PuzzleCompDialog); leaving with pieces asks first
// (PuzzleConfirmDialog). Also the fire spin, the coin drop of the reward and the delayed win
// handling. The pieces live only in the scene. Lives in the scene made by scene() until menuHome
// replaces it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bonus/PuzzleCompDialog.hpp"
#include "game/bonus/PuzzleConfirmDialog.hpp"
#include "game/scenes/ClassicGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace velmora::slotsares {

class GameAres : public ClassicGame<SlotMachine>,
                 public present::ObserverAdapter,
                 public PuzzleCompDialogDelegate,
                 public PuzzleConfirmDialogDelegate {
 public:
  static constexpr int kPieces = 5;

  static GameAres* create();
  static stage::Scene* scene();
  bool init() override;

  void menuSpin(stage::Ref* sender) override;
  void menuHome() override;
  void showLevelupDialog() override;
  void onGameWin(int64_t amount) override;

  // The machine's events (the others stay empty).
  using ObserverAdapter::onWin;
  void onSpinOver() override;
  void onGetXP(stage::Vec2 from, stage::Vec2 to) override;
  void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) override;
  void onFreeSpin(int count) override;
  void onWin(int64_t amount, float delay) override;
  void onEachWin(int64_t amount) override;
  void onFireSpin() override;

  // The reward show is over: pay it.
  void onDismiss(int64_t reward) override;
  // The player confirmed leaving: the pieces are lost.
  void onQuit() override;
  void onCancel() override {}

  // A piece has landed in the display.
  void _updatePuzzleInfo();
  // The reward of a completed puzzle: the line bet times 101 to 200.
  [[nodiscard]] int64_t drawReward() const;

  stage::Sprite* background = nullptr;
  stage::Layer* effectLayer = nullptr;
  std::vector<stage::Sprite*> pieces;
  int32_t collectedPieces = 0;
  stage::SpriteBatchNode* coinBatch = nullptr;

 protected:
  GameAres() = default;
};

}  // namespace velmora::slotsares
