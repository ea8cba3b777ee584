/*
 * Opens the store and the congratulation panels for the bonus rounds, handing the call to an
 * installed factory if there is one and otherwise adding the shell's own layer to parent.
 */
#include "game/bonus/BonusLinks.hpp"

#include "engine/core/Node.hpp"
#include "game/dialogs/CongratDialog.hpp"
#include "game/dialogs/StoreLayer.hpp"

namespace velmora {

BonusLinks& BonusLinks::shared() {
  static BonusLinks links;
  return links;
}

void BonusLinks::showStore(stage::Node* parent, int page) const {
  if (openStore) {
    openStore(parent, page);
    return;
  }
  // Tested only on the default path: an installed factory is called even with a null parent.
  if (parent == nullptr) return;
  StoreLayer* store = StoreLayer::create(page);
  if (store == nullptr) return;
  parent->addChild(store, kStoreZOrder);
  store->show();
}

void BonusLinks::showCongrat(stage::Node* parent, int64_t amount, int zOrder) const {
  if (congratDialog) {
    congratDialog(parent, amount, zOrder);
    return;
  }
  if (parent == nullptr) return;
  // When no dialog could be created, nothing is added.
  if (CongratDialog* dialog = CongratDialog::create(amount)) parent->addChild(dialog, zOrder);
}

void BonusLinks::showCongratEx(stage::Node* parent, int64_t amount, int zOrder) const {
  if (congratDialogEx) {
    congratDialogEx(parent, amount, zOrder);
    return;
  }
  if (parent == nullptr) return;
  if (CongratDialogEx* dialog = CongratDialogEx::create(amount)) parent->addChild(dialog, zOrder);
}

}  // namespace velmora
