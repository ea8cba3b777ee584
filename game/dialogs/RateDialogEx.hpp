// RateDialogEx: the extended offer to rate the game. It drops in over a darkening screen; "rate it"
// asks the platform to open the store page and remembers that the player went to rate (the dialog
// stays); "no thanks" resets the start counter so that the offer comes back six starts later, and
// lets the dialog leave. Modal: only its own buttons take touches. Created autoreleased; added by the
// extended game scene. Main thread only.
#pragma once

#include "engine/core/Layer.hpp"

namespace stage {
class LayerColor;
}

namespace velmora {

class RateDialogEx : public stage::Layer {
 public:
  static RateDialogEx* create();
  bool init() override;

  // "goAppStore" and "rate_bool" = true (flushed); the dialog stays.
  void menuRate(stage::Ref* sender);
  // "rate_counter" = 0 (flushed); the dialog leaves.
  void menuNoThanks(stage::Ref* sender);

  [[nodiscard]] stage::Layer* getContent() const { return content_; }
  [[nodiscard]] stage::LayerColor* getOverlay() const { return shade_; }
  [[nodiscard]] bool isLeaving() const { return leaving_; }

 protected:
  RateDialogEx() = default;

 private:
  stage::LayerColor* shade_ = nullptr;
  stage::Layer* content_ = nullptr;
  bool leaving_ = false;
};

}  // namespace velmora
