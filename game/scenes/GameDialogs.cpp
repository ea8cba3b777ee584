// The shell's dialogs behind the game scene's links.
#include "engine/core/Node.hpp"
#include "game/dialogs/BigWinDialog.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/dialogs/ExpTipsLayer.hpp"
#include "game/dialogs/LevelupDialog.hpp"
#include "game/dialogs/PaytableLayer.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/scenes/Game.hpp"
#include "game/scenes/GameLinks.hpp"
#include "game/util/Util.hpp"

namespace velmora {

// Fills each link with a factory that captures nothing, so the links can be copied and kept
// freely. A dialog whose create returns null is skipped without a log line. The z-orders decide
// what covers what: tips at 5, big win and level-up at 30, store and pay table at 40.
GameLinks GameLinks::dialogs() {
  GameLinks links;
  links.openStore = [](stage::Node* scene, int page) {
    if (StoreLayer* store = StoreLayer::create(page)) {
      scene->addChild(store, 40);
      store->show();
    }
  };
  links.openBoosterChooser = [](stage::Node* host, int multiple, Game* delegate) {
    BoosterChoseLayer* chooser = BoosterChoseLayer::create(multiple);
    if (chooser == nullptr) return;
    host->addChild(chooser);
    chooser->setPositionY(-Util::offsetY());
    // The delegate is in place before show, so the chooser has its game from the moment it
    // appears.
    chooser->delegate = delegate;
    chooser->setAnchorPoint({0.15f, 0.05f});
    chooser->show();
  };
  links.openPaytable = [](stage::Node* scene, int machineType) {
    if (PaytableLayer* table = PaytableLayer::create(machineType)) {
      scene->addChild(table, 40);
      table->show();
    }
  };
  links.showBigWin = [](stage::Node* scene) {
    if (BigWinDialog* dialog = BigWinDialog::create()) {
      scene->addChild(dialog, 30);
      dialog->show();
    }
  };
  links.showLevelup = [](stage::Node* scene) {
    // Unlike the other dialogs, this one gets no show call after being added.
    if (LevelupDialog* dialog = LevelupDialog::create()) scene->addChild(dialog, 30);
  };
  links.expTips = [](stage::Node* scene, bool increase) {
    // Looking the layer up by tag keeps repeated calls from stacking tips. A missing child, or one
    // of another type, gives null and leads to a new layer.
    auto* tips = dynamic_cast<ExpTipsLayer*>(scene->getChildByTag(GameLinks::kExpTipsTag));
    if (tips == nullptr) {
      tips = ExpTipsLayer::create();
      if (tips == nullptr) return;
      scene->addChild(tips, 5, GameLinks::kExpTipsTag);
    }
    if (increase) {
      tips->expINC();
    } else {
      tips->expDEC();
    }
  };
  return links;
}

}  // namespace velmora
