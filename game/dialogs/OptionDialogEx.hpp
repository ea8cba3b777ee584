// OptionDialogEx: the extended settings dialog. The same toggles, user id and feedback button as the
// classic one; its rating button sends "goAppStore" and remembers that the player went to rate. On
// creation its panel drops in from the top over a black layer darkening to alpha 150; closing lifts
// the panel away, fades the black layer and removes the dialog. Opened by the extended title bar;
// created autoreleased, added and moved by the opener so that it covers the screen. Main thread only.
#pragma once

#include "game/dialogs/OptionDialogBase.hpp"

namespace stage {
class LayerColor;
}

namespace velmora {

class OptionDialogEx : public OptionDialogBase {
 public:
  static OptionDialogEx* create();
  bool init() override;

  // The panel to y = 640 in 0.1 s while the black layer fades out, then removal; later calls do
  // nothing.
  void dismiss() override;

  [[nodiscard]] stage::LayerColor* getOverlay() const { return overlay; }
  [[nodiscard]] stage::Layer* getPanel() const { return panel; }

 protected:
  OptionDialogEx() = default;
  // "goAppStore", and "rate_bool" = true (flushed).
  void _rate() override;

 private:
  stage::LayerColor* overlay = nullptr;
  stage::Layer* panel = nullptr;
};

}  // namespace velmora
