/*
 * Runs the scene of machine type 4 and adds a puzzle to the shared spin handling. Wins take the
 * delayed path: onWin starts it and onGameWin ends it. A puzzle piece counts once its flight has
 * ended; the one that completes the set clears the count and opens a dialog, whose reward
 * onDismiss pays. While pieces are held, going home needs a confirmation.
 */
#include "game/scenes/GameAres.hpp"

#include <cstdlib>
#include <string>

#include "engine/core/Actions.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/account/DataCenter.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/scenes/SceneShows.hpp"
#include "game/util/Random.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace velmora::slotsares {

using stage::Vec2;

GameAres* GameAres::create() { return stage::initAndAutorelease(new GameAres); }

stage::Scene* GameAres::scene() { return wrapInScene(create()); }

bool GameAres::init() {
  if (!Game::init()) return false;
  machineType = 4;
  collectedPieces = 0;
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/fly_coins.plist");
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/ares_mis.plist", "gfx/ares_mis.pvr.ccz");
  background = scenes::makeBackground(machineType);
  if (background != nullptr) addChild(background);

  if (stage::Sprite* frame = Util::create("gfx/img_ares_puzzle.png")) {
    frame->setPosition(64.5f, 323.5f);
    addChild(frame);
  }
  stage::SpriteBatchNode* side = scenes::makeBatch("gfx/ares_mis.pvr.ccz");
  addChild(side);
  const Vec2 places[kPieces] = {{65.5f, 468}, {67.5f, 374.5f}, {67.5f, 297}, {67.5f, 233}, {67.5f, 161.5f}};
  for (int i = 0; i < kPieces; ++i) {
    stage::Sprite* piece = Util::create("blade" + std::to_string(i + 1) + ".png", true);
    // An empty sprite takes the place of a missing picture, so pieces keeps kPieces entries and
    // its indices stay valid.
    if (piece == nullptr) piece = stage::Sprite::create();
    piece->setPosition(places[i]);
    piece->setVisible(false);
    side->addChild(piece);
    pieces.push_back(piece);
  }

  effectLayer = stage::Layer::create();
  addChild(effectLayer);
  // Added between the effect layer and the panel, which sets the drawing order. The calls below
  // need both: updateExp the machine, updateSpinBtn the panel's spin button.
  if (!addMachine(this)) return false;
  addChild(panel());
  coinBatch = scenes::makeBatch("gfx/img_coin.png");
  addChild(coinBatch);
  machine->updateExp();
  updateSpinBtn(freeSpins);
  return true;
}

void GameAres::menuSpin(stage::Ref*) {
  const present::SpinCode code = spinPaid();
  if (present::spinStarted(code)) {
    Util::playEffect("sfx/spin_ares");
    titleBar->updateUserInfo();
  }
  onGameSpin(code);
}

void GameAres::menuHome() {
  // The count belongs to this scene and starts at 0 in a new one, so leaving gives up the held
  // pieces.
  if (collectedPieces > 0) {
    Util::playEffect("sfx/button");
    PuzzleConfirmDialog* dialog = PuzzleConfirmDialog::create();
    if (dialog == nullptr) return;
    dialog->delegate = this;
    addChild(dialog, 30);
    dialog->show();
    return;
  }
  ClassicGame::menuHome();
}

void GameAres::showLevelupDialog() {
  Game::showLevelupDialog();
  machine->updatePayouts();
}

void GameAres::onGameWin(int64_t) { finishDelayedWin(); }

void GameAres::onSpinOver() { continueFreeSpins(); }

void GameAres::onGetXP(Vec2 from, Vec2) { belizerExp(from, false); }

void GameAres::onFreeSpin(int count) { startFreeSpins(count); }

void GameAres::onWin(int64_t amount, float delay) { delayedWin(amount, delay); }

// With a base of 10, a win of 3 total bets drops 16 coins; from 5 total bets on it is the full 20.
void GameAres::onEachWin(int64_t amount) { scenes::dropCoins(this, coinBatch, amount, lineBet(), 10); }

void GameAres::onFireSpin() { scenes::fireSpinEffect(this, effectLayer, background); }

void GameAres::onGetPuzzle(Vec2 from, Vec2 to) {
  Util::playEffect("sfx/icon_fly");
  Util::playEffect("sfx/lucky");
  scenes::flyPiece(this, "gfx/img_big_puzzle.png", from, to, [this] { _updatePuzzleInfo(); });
}

int64_t GameAres::drawReward() const {
  return rules::puzzleReward(Random::process(), rules::kAresPuzzleBase, lineBet());
}

void GameAres::_updatePuzzleInfo() {
  if (collectedPieces < kPieces) pieces[static_cast<std::size_t>(collectedPieces)]->setVisible(true);
  ++collectedPieces;
  if (collectedPieces < kPieces) return;
  // Cleared before the dialog opens, so the next piece starts a new puzzle.
  collectedPieces = 0;
  for (stage::Sprite* piece : pieces) piece->setVisible(false);
  PuzzleCompDialog* dialog = PuzzleCompDialog::create();
  if (dialog == nullptr) return;
  dialog->delegate = this;
  // Drawn at the line bet in force now, not at the one when the dialog closes.
  dialog->reward = drawReward();
  addChild(dialog, 30);
  dialog->show();
}

void GameAres::onDismiss(int64_t reward) {
  // The chips are added before the bar refreshes. lastWin is left alone, so the reward does not
  // become a stake for the double-up.
  dataCenter->addChips(reward);
  onEachWin(reward);
  titleBar->updateUserInfo();
}

void GameAres::onQuit() {
  // Without this, menuHome would open the confirmation again instead of leaving.
  collectedPieces = 0;
  menuHome();
}

}  // namespace velmora::slotsares
