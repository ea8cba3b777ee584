// PuzzleCompDialog and PuzzleCompDialogEx: the reward show when the last puzzle piece of a set is
// collected (the fifth on the classic Ares machine, the sixth on extended machine 3). The blade
// flies from the piece display to the middle, spins three times, flashes into the reward amount,
// and the dialog reports the reward to its delegate (which pays it) and removes itself. A barrier
// swallows every touch meanwhile. The extended form also rains coins and asks the platform for an
// advertisement when it closes.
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

// The same for the extended form.
class PuzzleCompDialogDelegateEx {
 public:
  virtual ~PuzzleCompDialogDelegateEx() = default;
  virtual void onDismiss(int64_t reward) = 0;
};

// What the two forms share: the overlay, the blade and the steps of the show.
class PuzzleCompShow : public stage::Layer {
 public:
  // Darkens the screen, flies and spins the blade, then step2().
  void show();
  // Turns the blade into the reward label, then dimiss().
  void step2();
  // Tells the delegate and removes the dialog.
  virtual void dimiss() = 0;

  [[nodiscard]] stage::Sprite* getBlade() const { return blade; }
  [[nodiscard]] stage::LayerColor* getOverlay() const { return overlay; }

  // Set by the owner.
  int64_t reward = 0;

 protected:
  // The look of one form.
  struct Look {
    const char* blade;
    const char* swordSound;
    const char* breakSound;
    const char* font;
    float startScale;
    float endScale;
    bool tinted;  // the classic label is tinted (192, 255, 0)
  };
  explicit PuzzleCompShow(const Look& look) : look_(look) {}
  bool initShow();

  stage::LayerColor* overlay = nullptr;  // children
  stage::Sprite* blade = nullptr;

 private:
  Look look_;
};

class PuzzleCompDialog : public PuzzleCompShow {
 public:
  static PuzzleCompDialog* create();
  bool init() override;
  void dimiss() override;

  // Set by the owner; may be null (then nothing is paid).
  PuzzleCompDialogDelegate* delegate = nullptr;

 protected:
  PuzzleCompDialog();
};

class PuzzleCompDialogEx : public PuzzleCompShow {
 public:
  static PuzzleCompDialogEx* create();
  bool init() override;
  // Also sends "showCBADs" with "cb" = "lobby" first.
  void dimiss() override;

  // Set by the owner; may be null (then nothing is paid).
  PuzzleCompDialogDelegateEx* delegate = nullptr;

 protected:
  PuzzleCompDialogEx();
};

}  // namespace velmora
