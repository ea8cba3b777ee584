// RateDialog: the classic offer to rate the game (RateDialogBase in the classic look, with a close
// button). Added by the lobby or the options. Created autoreleased; main thread only.
#pragma once

#include "game/ui/RateDialogBase.hpp"

namespace velmora {

class RateDialog : public RateDialogBase {
 public:
  static RateDialog* create();
  bool init() override;

 protected:
  RateDialog() = default;
};

}  // namespace velmora
