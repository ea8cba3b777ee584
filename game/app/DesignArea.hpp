// The geometry between the window and the screens: the design resolution chosen from the window
// size (height 640 when the window is wider than 3:2, else width 960), the 960 x 640 layout area
// centred in it, and the conversion of a layout-area point to a window pixel. A plain value.
#pragma once

namespace velmora::app {

struct WindowPixel {
  float x = 0;  // from the left edge
  float y = 0;  // from the top edge
};

class DesignArea {
 public:
  static constexpr float kAreaWidth = 960;
  static constexpr float kAreaHeight = 640;

  // The geometry for a window of width x height pixels (both positive).
  DesignArea(int windowWidth, int windowHeight);

  // The design resolution: it has the window's proportions and contains the layout area.
  [[nodiscard]] float designWidth() const { return designWidth_; }
  [[nodiscard]] float designHeight() const { return designHeight_; }
  // Where the layout area's origin lies in the design resolution.
  [[nodiscard]] float offsetX() const { return (designWidth_ - kAreaWidth) / 2; }
  [[nodiscard]] float offsetY() const { return (designHeight_ - kAreaHeight) / 2; }
  // Window pixels per design point.
  [[nodiscard]] float scale() const { return scale_; }

  // The window pixel (origin top left) under a point of the layout area (origin bottom left).
  [[nodiscard]] WindowPixel toWindow(float areaX, float areaY) const;

 private:
  int windowWidth_;
  int windowHeight_;
  float designWidth_;
  float designHeight_;
  float scale_;
};

}  // namespace velmora::app
