/*
 * Fits the layout area to the window by the tighter of the two side ratios.
 */
#include "game/app/DesignArea.hpp"

namespace velmora::app {

// Sizes below 1 become 1, which keeps the divisions valid. For 1280 x 720, 1.33 >= 1.125, so the
// design is about 1137.8 x 640 at scale 1.125.
DesignArea::DesignArea(int windowWidth, int windowHeight)
    : windowWidth_(windowWidth > 0 ? windowWidth : 1), windowHeight_(windowHeight > 0 ? windowHeight : 1) {
  const double w = windowWidth_;
  const double h = windowHeight_;
  if (w / kAreaWidth >= h / kAreaHeight) {
    designWidth_ = static_cast<float>(w * kAreaHeight / h);
    designHeight_ = kAreaHeight;
    scale_ = static_cast<float>(h / kAreaHeight);
  } else {
    designWidth_ = kAreaWidth;
    designHeight_ = static_cast<float>(h * kAreaWidth / w);
    scale_ = static_cast<float>(w / kAreaWidth);
  }
}

WindowPixel DesignArea::toWindow(float areaX, float areaY) const {
  const float dx = areaX + offsetX();
  const float dy = areaY + offsetY();
  return {dx * scale_, static_cast<float>(windowHeight_) - dy * scale_};
}

}  // namespace velmora::app
