// PuzzleConfirmDialog: asks the player who leaves the Ares machine with collected puzzle pieces
// whether to quit and lose them. Quit tells the delegate (which leaves the scene) and keeps the
// dialog; cancel and the close button tell the delegate and close the dialog. Its barrier lets
// touches reach only its own buttons.
//
// The owner sets delegate, adds the dialog to its scene and calls show(). Main thread only.
#pragma once

#include "engine/core/Layer.hpp"

namespace stage {
class Menu;
class Ref;
}  // namespace stage

namespace velmora {

class PuzzleConfirmDialogDelegate {
 public:
  virtual ~PuzzleConfirmDialogDelegate() = default;
  // The player confirmed leaving.
  virtual void onQuit() = 0;
  // The player stays.
  virtual void onCancel() = 0;
};

class PuzzleConfirmDialog : public stage::Layer {
 public:
  static PuzzleConfirmDialog* create();
  bool init() override;

  // Pops in: scale 0 -> 1.1 in 0.15 s -> 1 in 0.1 s.
  void show();
  // Pops out (1.1 in 0.1 s, 0 in 0.15 s) and removes itself.
  void dimiss();
  void menuQuit(stage::Ref* sender);
  void menuCancel(stage::Ref* sender);

  [[nodiscard]] stage::Menu* getMenu() const { return menu; }

  // Set by the owner; may be null.
  PuzzleConfirmDialogDelegate* delegate = nullptr;

 protected:
  PuzzleConfirmDialog() = default;

 private:
  stage::Menu* menu = nullptr;  // a child
};

}  // namespace velmora
