// GameApp: the game as the program's host runs it. launch() sets the design resolution from the
// frame size, the frame interval, the texture-archive key, the random seed, the sound volumes and
// the rating counter, then runs the configuration loading scene. Going to the background pauses the
// game and its music; coming back resumes them and asks for an advertisement. Messages from the
// platform layer ("purchase", "recvUUID") arrive on the native bridge and are handled here; any
// other name is ignored. The host answers the game's outgoing messages on the same bridge.
// launch() also registers the pack downloads' workers with app::BackgroundWork, so that a headless
// host waits for them between frames as it does for HTTP answers.
//
// Owned by main() for the whole run; main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Geometry.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "game/app/Application.hpp"

namespace velmora {

class GameApp : public app::Application {
 public:
  // The layout area every screen is built for.
  static constexpr float kAreaWidth = 960;
  static constexpr float kAreaHeight = 640;
  // The rating counter stops at this value.
  static constexpr long kRateCounterLimit = 7;

  GameApp();
  ~GameApp() override;

  // The design resolution for a frame: height 640 when the frame is at least as wide as 3:2, else
  // width 960; it has the frame's proportions.
  [[nodiscard]] static stage::Size designSizeFor(stage::Size frame);

  // Before launch(): the seed of the random generator (the host's --seed or its wall-clock choice);
  // without one launch() seeds with the wall clock.
  void setSeed(long seed) { seed_ = seed; }
  // Before launch(): whether launch() opens "<writable folder>/velmora.sqlite" as the key-value
  // store when none has been installed (on by default; tests install their own store).
  void setOpenStoreFile(bool on) { openStoreFile_ = on; }
  // Before launch(): the game clock follows the Director's clock (headless runs on a virtual clock).
  void setVirtualClock(bool on) { virtualClock_ = on; }

  // Application
  // A message from the platform layer (what the bridge's listener calls).
  void receiveMessage(const stage::BridgeMessage& message) { handle(message); }
  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;

  // The same under the names of the platform's application template.
  bool applicationDidFinishLaunching() { return launch(); }
  void applicationDidEnterBackground() { enterBackground(); }
  void applicationWillEnterForeground() { enterForeground(); }

  // Counts one start towards the rating offer (in the key-value store).
  static void countStartForRating();
  // The texture-archive key from $VELMORA_TEXTURE_KEY ("w0,w1,w2,w3", each a 32-bit number in
  // decimal or 0x hex); all zero when unset or unreadable (our archives are not enciphered).
  static void applyTextureArchiveKey();

 private:
  void handle(const stage::BridgeMessage& message);

  std::optional<long> seed_;
  bool openStoreFile_ = true;
  bool virtualClock_ = false;
  int bridgeListener_ = 0;
  int packWorkCounter_ = 0;  // the pack downloads' counter in app::BackgroundWork
};

}  // namespace velmora
