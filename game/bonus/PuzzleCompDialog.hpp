// PuzzleCompDialog: the reward show of the Ares machine when the fifth puzzle piece is collected.
// The blade flies from the piece display to the middle, spins three times, flashes into the reward
// amount, and the dialog reports the reward to its delegate (which pays it) and removes itself.
// A barrier swallows every touch meanwhile.
//
// The owner sets delegate and reward, adds the dialog to its scene and calls show(). Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Layer.hpp"

namespace stage {
class LayerColor;
class Sprite;
}  // namespace stage

namespace velmora {

// Told when the reward show is over, with the reward to pay.
class PuzzleCompDialogDelegate {
 public:
  virtual ~PuzzleCompDialogDelegate() = default;
  virtual void onDismiss(int64_t reward) = 0;
};

class PuzzleCompDialog : public stage::Layer {
 public:
  static PuzzleCompDialog* create();
  bool init() override;

  // Darkens the screen, flies and spins the blade, then step2().
  void show();
  // Turns the blade into the reward label, then dimiss().
  void step2();
  // Tells the delegate and removes the dialog.
  void dimiss();

  [[nodiscard]] stage::Sprite* getBlade() const { return blade; }
  [[nodiscard]] stage::LayerColor* getOverlay() const { return overlay; }

  // Set by the owner; the delegate may be null (then nothing is paid).
  PuzzleCompDialogDelegate* delegate = nullptr;
  int64_t reward = 0;

 protected:
  PuzzleCompDialog() = default;

 private:
  stage::LayerColor* overlay = nullptr;  // children
  stage::Sprite* blade = nullptr;
};

}  // namespace velmora
