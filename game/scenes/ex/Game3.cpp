/*
 * Builds a hidden six-piece frame beside the reels and fills it one piece for each puzzle symbol.
 * onGetPuzzle hands _updatePuzzleInfo to the flight as its callback, and that method shows the
 * next piece or, at the sixth, empties the frame and opens the dialog. The chips are credited only
 * in onDismiss, which the dialog reaches through its delegate.
 */
#include "game/scenes/ex/Game3.hpp"

#include <cstdlib>
#include <string>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/bonus/Bonus3.hpp"
#include "game/scenes/ex/Title.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/scenes/SceneShows.hpp"
#include "game/util/Random.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace velmora::slots3 {

using stage::Vec2;

Game3* Game3::create() { return stage::initAndAutorelease(new Game3); }

stage::Scene* Game3::scene() { return wrapInScene(create()); }

void Game3::setupBg() {
  ExtendedGame::setupBg();
  if (stage::Sprite* frame = Util::create("wm/gfx/wm3_migame_bg.png")) {
    frame->setPosition(70.5f, 338);
    addChild(frame);
  }
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("wm/gfx/wm3-mis.plist", "wm/gfx/wm3-mis.pvr.ccz");
  static constexpr Vec2 kAt[kPieces] = {{69, 491.5f}, {69, 470}, {73, 450.5f}, {70, 421}, {70, 380.5f}, {70, 335.5f}};
  pieces.clear();
  for (int i = 0; i < kPieces; ++i) {
    // An empty sprite stands in for a missing image, so pieces has six non-null entries and can be
    // indexed by collectedPieces.
    stage::Sprite* piece = Util::create("wm3-blade-" + std::to_string(i + 1) + ".png", true);
    if (piece == nullptr) piece = stage::Sprite::create();
    piece->setPosition(kAt[i]);
    piece->setVisible(false);
    addChild(piece);
    pieces.push_back(piece);
  }
  collectedPieces = 0;
}

void Game3::onBonus(std::vector<slotmath::SlotCell>) { onBonus(); }

void Game3::onBonus() {
  if (stage::Scene* round = Bonus3::scene(betIndex)) stage::Director::shared().pushScene(round);
}

void Game3::onGetPuzzle(Vec2 from, Vec2 to) {
  Util::playEffect("wm/sfx/icon_fly");
  Util::playEffect("wm/sfx/lucky");
  scenes::flyPiece(this, "wm/gfx/wm3-migame_blade.png", from, to, [this] { _updatePuzzleInfo(); });
}

int64_t Game3::drawReward() const {
  return rules::puzzleReward(Random::process(), rules::kJunglePuzzleBase, lineBet());
}

void Game3::_updatePuzzleInfo() {
  // The count serves as the index before it is raised: at 5 the sixth piece appears, the count
  // becomes 6 and the return below is passed.
  if (collectedPieces < kPieces) pieces[static_cast<std::size_t>(collectedPieces)]->setVisible(true);
  ++collectedPieces;
  if (collectedPieces < kPieces) return;
  collectedPieces = 0;
  _changeSpinStatus(present::SpinType::Ordinary);
  for (stage::Sprite* piece : pieces) piece->setVisible(false);
  PuzzleCompDialogEx* dialog = PuzzleCompDialogEx::create();
  if (dialog == nullptr) return;
  dialog->delegate = this;
  // Drawn once as the dialog opens, at the line bet of that moment.
  dialog->reward = drawReward();
  addChild(dialog, 30);
  dialog->show();
}

void Game3::onDismiss(int64_t reward) {
  dataCenter->addChips(reward);
  // The bar is refreshed after the chips are added, so it shows the new balance.
  title->updateChipsAndGems();
}

}  // namespace velmora::slots3
