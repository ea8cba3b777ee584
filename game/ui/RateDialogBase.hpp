// RateDialogBase: what the two offers to rate the game share. The panel drops in over a darkening
// screen; "rate it" asks the platform to open the store page and remembers that the player went to
// rate ("rate_bool" = true, flushed; the dialog stays); "no thanks" and the close button (where the
// look has one) reset the start counter ("rate_counter" = 0, flushed), so that the offer comes back
// six starts later, and let the dialog leave: the panel rises off the screen while the shade fades
// out, then the dialog removes itself. Modal: only its own buttons take touches.
//
// The looks (RateDialog, RateDialogEx) differ only in their layout record: pictures, places, the
// button sound and the motions. Created autoreleased by the looks; the caller adds it. Main thread.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Layer.hpp"

namespace stage {
class LayerColor;
}

namespace velmora {

class RateDialogBase : public stage::Layer {
 public:
  // One step of the panel's drop: to height y in the given seconds.
  struct DropStep {
    float y;
    float seconds;
  };

  // Everything one look places and times (960 x 640 coordinates, seconds).
  struct Layout {
    const char* background;
    stage::Vec2 backgroundAt;
    const char* close;  // null: no close button
    stage::Vec2 closeAt;
    const char* noThanks;
    stage::Vec2 noThanksAt;
    const char* rate;
    stage::Vec2 rateAt;
    const char* sound;
    // The touch barrier sits on the panel (true) or beside it on the dialog (false).
    bool barrierOnPanel;
    // The shade's own fade-in is stopped when the dialog leaves.
    bool leaveStopsShade;
    float shadeInSeconds;
    std::uint8_t shadeOpacity;
    float panelStartY;  // the panel starts here, above the screen
    std::array<DropStep, 4> drop;
    float leaveSeconds;  // the shade's fade-out and the panel's rise back to panelStartY
  };

  // "goAppStore" and "rate_bool" = true (flushed); the dialog stays.
  void menuRate(stage::Ref* sender);
  // "rate_counter" = 0 (flushed); the dialog leaves.
  void menuNoThanks(stage::Ref* sender);
  void menuClose(stage::Ref* sender);

  [[nodiscard]] stage::Layer* getContent() const { return content_; }
  [[nodiscard]] stage::LayerColor* getOverlay() const { return shade_; }
  [[nodiscard]] bool isLeaving() const { return leaving_; }

 protected:
  RateDialogBase() = default;
  // Builds the look and starts its drop.
  bool build(const Layout& layout);

 private:
  void _leave();

  const Layout* layout_ = nullptr;
  stage::LayerColor* shade_ = nullptr;
  stage::Layer* content_ = nullptr;
  bool leaving_ = false;
};

}  // namespace velmora
