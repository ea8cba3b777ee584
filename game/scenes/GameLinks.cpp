/*
 * Forwards each request of a game scene to the factory installed for it, or logs that there is
 * none. All callers share the one set of links.
 */
#include "game/scenes/GameLinks.hpp"

#include "engine/base/Log.hpp"

namespace velmora {

GameLinks& GameLinks::shared() {
  // Built on the first call. The reference is mutable, so a factory replaced through it serves
  // every later call.
  static GameLinks links = dialogs();
  return links;
}

void GameLinks::store(stage::Node* scene, int page) const {
  // Calling an empty std::function would throw, so each of these methods tests its factory first.
  if (openStore) {
    openStore(scene, page);
    return;
  }
  stage::log(">> game link: store not installed");
}

void GameLinks::boosterChooser(stage::Node* host, int multiple, Game* delegate) const {
  if (openBoosterChooser) {
    openBoosterChooser(host, multiple, delegate);
    return;
  }
  stage::log(">> game link: booster chooser not installed");
}

void GameLinks::paytable(stage::Node* scene, int machineType) const {
  if (openPaytable) {
    openPaytable(scene, machineType);
    return;
  }
  stage::log(">> game link: pay table not installed");
}

void GameLinks::bigWin(stage::Node* scene) const {
  if (showBigWin) {
    showBigWin(scene);
    return;
  }
  stage::log(">> game link: big-win dialog not installed");
}

void GameLinks::levelup(stage::Node* scene) const {
  if (showLevelup) {
    showLevelup(scene);
    return;
  }
  stage::log(">> game link: level-up dialog not installed");
}

void GameLinks::tips(stage::Node* scene, bool increase) const {
  if (expTips) {
    expTips(scene, increase);
    return;
  }
  stage::log(">> game link: experience tips not installed");
}

}  // namespace velmora
