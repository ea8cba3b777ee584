// GoodKnowLayer: the notice the classic lobby shows when a locked machine is tapped, naming the
// level that unlocks it. Modal (a LayerDialog with only its close button allowed); it closes on the
// button or on any tap outside, popping out and removing itself. Created autoreleased; added by the
// lobby. Main thread only.
#pragma once

#include "engine/core/Layer.hpp"
#include "game/ui/LayerDialog.hpp"

namespace stage {
class Menu;
}

namespace velmora {

class GoodKnowLayer : public stage::Layer, public LayerDialogDelegate {
 public:
  static GoodKnowLayer* create(int lockedType);
  using stage::Layer::init;
  bool init(int lockedType);

  // The close button.
  void menuClose(stage::Ref* sender);
  // A tap outside the dialog (and the close button): pop out and go.
  void onNoTouches() override;
  void onDismiss() override {}

  [[nodiscard]] int getLockedType() const { return lockedType; }
  [[nodiscard]] bool isClosing() const { return closing_; }
  // The title picture for a machine type (empty for a type that is never locked).
  [[nodiscard]] static const char* titleFor(int lockedType);

 protected:
  GoodKnowLayer() = default;

 private:
  int lockedType = 0;
  bool closing_ = false;
};

}  // namespace velmora
