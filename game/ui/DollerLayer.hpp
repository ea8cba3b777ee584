// DollerLayer and DollerLayerEx: the rain of 120 coins shown for big wins and rewards, all drawn
// from one batch (one draw call), with a coin sound and a shake of the screen's content. The Ex form
// uses the extended look and shakes only when asked. Created autoreleased; owned by the layer that
// shows it; the coins remove themselves when they have fallen. Main thread only.
#pragma once

#include <string>

#include "engine/core/Layer.hpp"

namespace stage {
class SpriteBatchNode;
}

namespace velmora {

class DollerLayer : public stage::Layer {
 public:
  static constexpr int kCoins = 120;

  // Starts the rain at once; the first coin falls after delay seconds.
  static DollerLayer* create(float delay);
  using stage::Layer::init;
  bool init(float delay);

  [[nodiscard]] stage::SpriteBatchNode* getBatch() const { return batch_; }

 protected:
  DollerLayer() = default;
  // Builds the coins of the picture, plays the sound and, when shake is set, shakes the running
  // scene's first child for 3 s after the delay.
  bool initRain(float delay, const std::string& picture, const std::string& sound, bool shake);

  float delay_ = 0;
  stage::SpriteBatchNode* batch_ = nullptr;  // a child
};

class DollerLayerEx : public DollerLayer {
 public:
  static DollerLayerEx* create(bool shake, float delay);
  using DollerLayer::init;
  bool init(bool shake, float delay);

  [[nodiscard]] bool isShaking() const { return shake_; }

 protected:
  DollerLayerEx() = default;

 private:
  bool shake_ = false;
};

}  // namespace velmora
