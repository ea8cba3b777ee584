// OptionLayer: the classic settings dialog (sound, music and notification toggles, the user id, the
// feedback and rating buttons). Built at scale 0; show() pops it in; the close button pops it out and
// removes it. Its rating button opens the classic rating offer over it. Opened by the classic title
// bar; created autoreleased, added by the opener, which calls show(). Main thread only.
#pragma once

#include "game/dialogs/OptionDialogBase.hpp"

namespace velmora {

class OptionLayer : public OptionDialogBase {
 public:
  static OptionLayer* create();
  bool init() override;

  // Pops in: scale to 1.1 in 0.15 s, then to 1 in 0.1 s.
  void show();
  // Pops out (1.1 in 0.1 s, 0 in 0.15 s), then removes itself; later calls do nothing.
  void dismiss() override;

 protected:
  OptionLayer() = default;
  // Opens a RateDialog on top of the options.
  void _rate() override;
};

}  // namespace velmora
