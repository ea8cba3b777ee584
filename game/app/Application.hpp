// What the program's host runs: the game (or the engine demo) seen from the host. The host makes
// the window or the off-screen picture, sets the Director's frame size and backend, then calls
// launch(); afterwards it drives the Director frame by frame and tells the application when it goes
// to the background and comes back. Messages between the application and the platform layer go
// through the native bridge (stage::NativeBridge::shared()), which the host answers. Owned by main()
// for the whole run; main thread only.
#pragma once

namespace velmora::app {

class Application {
 public:
  Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application() = default;

  // Sets up the Director (design resolution, first scene). False stops the program with an error.
  virtual bool launch() = 0;
  // The window lost the focus or was minimised; the host stops stepping frames after this call.
  virtual void enterBackground() {}
  // The window is back; the host steps frames again after this call.
  virtual void enterForeground() {}
};

}  // namespace velmora::app
