// RateDialogEx: the extended offer to rate the game (RateDialogBase in the extended look, without a
// close button). Added by the extended game scene. Created autoreleased; main thread only.
#pragma once

#include "game/ui/RateDialogBase.hpp"

namespace velmora {

class RateDialogEx : public RateDialogBase {
 public:
  static RateDialogEx* create();
  bool init() override;

 protected:
  RateDialogEx() = default;
};

}  // namespace velmora
