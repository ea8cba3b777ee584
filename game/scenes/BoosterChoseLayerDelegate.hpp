// What the booster chooser tells the scene that opened it. The classic game scene implements it;
// the chooser holds the scene as a plain pointer (the scene outlives it). Used while the dialogs
// library is not part of the tree (it carries its own copy of this interface).
#pragma once

namespace velmora {

// What the booster chooser tells the scene that opened it.
class BoosterChoseLayerDelegate {
 public:
  virtual ~BoosterChoseLayerDelegate() = default;
  // The chooser was closed without a choice.
  virtual void onCancelBoost() = 0;
  // The player chose a booster multiple (2, 3 or 5).
  virtual void onUseBoost(int multiple) = 0;
};

}  // namespace velmora
