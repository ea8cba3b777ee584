// The engine demo: one scene showing what the framework draws and runs — sprites, a label, a menu,
// running actions and a particle system — until the game's own screens take over. Its menu sends
// "buy" and "showCBADs" over the bridge so the desktop platform host can be seen answering; the
// back key ends it. Owned by main() for the whole run.
#pragma once

#include <string>

#include "engine/platform/NativeBridge.hpp"
#include "game/app/Application.hpp"

namespace velmora::app {

class DemoScene;

class DemoApp : public Application {
 public:
  DemoApp() = default;
  ~DemoApp() override;

  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;
  // A message from the platform layer.
  void onMessage(const stage::BridgeMessage& message);

  // The menu's buttons.
  void buyChips();
  void showAdvert();

  // Called by the demo scene while it is on screen (null when it goes).
  void attach(DemoScene* scene) { scene_ = scene; }

  // The product the demo's buy button asks for.
  static constexpr const char* kDemoSku = "com.velmora.demo.chips";

 private:
  DemoScene* scene_ = nullptr;
  int purchases_ = 0;
  int listener_ = 0;
};

}  // namespace velmora::app
