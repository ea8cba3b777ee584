// RateDialog: the classic offer to rate the game. It drops in over a darkening screen; "rate it"
// asks the platform to open the store page and remembers that the player went to rate (the dialog
// stays); "no thanks" and the close button reset the start counter so the offer comes back six
// starts later, and let the dialog leave. Modal: only its own buttons take touches. Created
// autoreleased; added by the lobby or the options. Main thread only.
#pragma once

#include "engine/core/Layer.hpp"

namespace stage {
class LayerColor;
}

namespace velmora {

class RateDialog : public stage::Layer {
 public:
  static RateDialog* create();
  bool init() override;

  void menuRate(stage::Ref* sender);
  void menuNoThanks(stage::Ref* sender);
  void menuClose(stage::Ref* sender);

  [[nodiscard]] stage::Node* getContent() const { return content_; }
  [[nodiscard]] bool isLeaving() const { return leaving_; }

 protected:
  RateDialog() = default;

 private:
  void _leave();

  stage::LayerColor* shade_ = nullptr;
  stage::Node* content_ = nullptr;
  bool leaving_ = false;
};

}  // namespace velmora
