// The backend of the real game: an SDL window with an accelerated renderer (vsync when the driver
// offers it), falling back to SDL's software renderer on the window. Mouse and keyboard events are
// read by the host from the same SDL event queue.
//
// Owned by the host program; the window lives as long as the backend. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/SdlRenderBackend.hpp"

namespace stage {

class WindowBackend : public SdlRenderBackend {
 public:
  // Opens a window of width x height pixels. Null (with a log line) when there is no display.
  static std::unique_ptr<WindowBackend> create(const std::string& title, int width, int height, bool vsync = true);
  ~WindowBackend() override;

  // The SDL window (for input and sizing).
  [[nodiscard]] SDL_Window* window() const { return window_; }
  // True when presenting waits for the display's refresh (the host need not pace frames itself).
  [[nodiscard]] bool hasVsync() const { return vsync_; }
  // The drawable size in pixels.
  [[nodiscard]] Size drawableSize() const;
  // The size of the frame the game draws, fixed for the whole run: the window shows it scaled to
  // fit, centred between bars where the proportions differ (letterbox), and mouse positions in the
  // window's events arrive in frame pixels (SDL maps them through the same fit).
  void setFrameSize(Size frame);
  // Full screen (on the desktop's resolution) on or off; true when SDL's window state says it is on.
  bool setFullScreen(bool on);
  [[nodiscard]] bool isFullScreen() const;

  void beginFrame(Size framePixels, Color4B clearColor) override;

 protected:
  void present() override;
  [[nodiscard]] SDL_Surface* drawSurface() const override;

 private:
  WindowBackend() = default;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* ownRenderer_ = nullptr;
  bool vsync_ = false;
  bool software_ = false;  // SDL's software renderer, drawing into the window's surface
};

}  // namespace stage
