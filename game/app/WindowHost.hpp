// Runs the application in a window: the SDL window backend, a frame loop paced by vsync or, when
// the display gives none, by a 60 Hz pacer; each step uses the real time since the last frame.
// The mouse is the finger, Esc/Backspace the back key. Losing the focus or being minimised sends
// the game to the background: no frames are stepped until it comes back. The run ends when the
// window closes or the game ends itself (the back key on the first screen). Owned by main().
#pragma once

#include "game/app/Application.hpp"
#include "game/app/CommandLine.hpp"
#include "game/app/PlatformHost.hpp"

namespace velmora::app {

class WindowHost {
 public:
  WindowHost(const Options& options, Application& app, PlatformHost& platform);

  // Opens the window and runs until the end; returns the exit code (1 when no window can open).
  int run();

 private:
  const Options& options_;
  Application& app_;
  PlatformHost& platform_;
};

}  // namespace velmora::app
