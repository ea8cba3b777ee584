// StoreDialogEx: the extended store. It behaves as the classic store (two pages of six products,
// "buy" over the bridge) in the extended look: on creation its panel drops in from the top over a
// black layer that darkens to alpha 150; closing lifts the panel away, fades the black layer and
// removes the dialog. Openers: the extended title bar and game scene, the extended booster chooser.
// Created autoreleased; the caller adds it and moves it so that it covers the screen. Main thread.
#pragma once

#include "game/dialogs/StoreDialogBase.hpp"

namespace stage {
class LayerColor;
}

namespace velmora {

class StoreDialogEx : public StoreDialogBase {
 public:
  // kind 1 opens on the chips page, 2 (or anything else) on the boosters page.
  static StoreDialogEx* create(int kind);
  using StoreDialogBase::init;
  bool init(int storeKind);

  // The panel to y = 640 in 0.1 s while the black layer fades out, then removal; later calls do
  // nothing.
  void dismiss() override;

  [[nodiscard]] stage::LayerColor* getOverlay() const { return overlay; }
  [[nodiscard]] stage::Layer* getPanel() const { return panel; }

 protected:
  StoreDialogEx() = default;

 private:
  stage::LayerColor* overlay = nullptr;
  stage::Layer* panel = nullptr;
};

}  // namespace velmora
