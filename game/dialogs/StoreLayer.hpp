// StoreLayer: the classic store, a dialog of two pages (chips and boosters) of six products each.
// It is built at scale 0; show() pops it in, dismiss() pops it out and removes it. Openers: the title
// bar's buy buttons, the booster chooser, the double-up game and the classic game scene when a spin
// lacks chips. Created autoreleased; the caller adds it over its screen and calls show(). Main thread.
#pragma once

#include "game/dialogs/StoreDialogBase.hpp"

namespace velmora {

class StoreLayer : public StoreDialogBase {
 public:
  // kind 1 opens on the chips page, 2 (or anything else) on the boosters page.
  static StoreLayer* create(int kind);
  using StoreDialogBase::init;
  bool init(int storeKind);

  // Pops in: scale to 1.1 in 0.15 s, then to 1 in 0.1 s.
  void show();
  // Pops out (1.1 in 0.1 s, 0 in 0.15 s), then removes itself; later calls do nothing.
  void dismiss() override;

 protected:
  StoreLayer() = default;
};

}  // namespace velmora
