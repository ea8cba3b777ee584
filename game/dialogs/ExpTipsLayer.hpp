// ExpTipsLayer: the classic note of the experience bonus of the bet, shown when the bet changes. Two
// pulsing arrows (up after a raise, down after a cut) beside the bonus; it removes itself 5 s after
// the last change. It takes no touches: the bet and spin buttons stay usable under it. Created
// autoreleased; the classic game scene adds it (tag 1024) and calls expINC or expDEC. Main thread.
#pragma once

#include "engine/core/Layer.hpp"

namespace stage {
class BitmapFontLabel;
class Sprite;
}  // namespace stage

namespace velmora {

class ExpTipsLayer : public stage::Layer {
 public:
  // Seconds the note stays after the last change, and the tick of its timer.
  static constexpr float kLifetime = 5.0f;
  static constexpr float kTick = 0.1f;

  static ExpTipsLayer* create();
  bool init() override;

  // The bet went up / down: arrows up / down, another 5 s, the bonus refreshed.
  void expINC();
  void expDEC();
  // Shows the account's experience bonus times 10.
  void updateExp();
  // Every 0.1 s: 0.1 s less to live; at 0 the note removes itself.
  void updateTimer(float dt);

  [[nodiscard]] float getRemaining() const { return remaining; }
  [[nodiscard]] stage::Sprite* getLeftArrow() const { return leftArrow; }
  [[nodiscard]] stage::Sprite* getRightArrow() const { return rightArrow; }
  [[nodiscard]] stage::BitmapFontLabel* getValueLabel() const { return valueLabel; }
  // The arrows' picture now ("gfx/tips_inc_exp.png" or "gfx/tips_dec_exp.png").
  [[nodiscard]] const char* arrowPicture() const { return arrowPicture_; }

 protected:
  ExpTipsLayer() = default;

 private:
  void setArrows(const char* picture);

  stage::Sprite* leftArrow = nullptr;
  stage::Sprite* rightArrow = nullptr;
  stage::BitmapFontLabel* valueLabel = nullptr;
  float remaining = kLifetime;
  const char* arrowPicture_ = "";
};

}  // namespace velmora
