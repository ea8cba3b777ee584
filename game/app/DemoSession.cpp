/*
 * Parses two fixed session texts into command lists and picks the demo's screenshot folder.
 */
#include "game/app/DemoSession.hpp"

#include <cstdlib>

namespace velmora::app {

// The drag runs 600 points to the left in half a second, and the wait after it gives the lobby
// time to settle before the last picture.
std::vector<ScriptCommand> gameSessionScript() {
  static const char* const kSession =
      "wait 0.5\n"
      "shot velmora-loading.png\n"
      "wait 3.0\n"
      "shot velmora-lobby.png\n"
      "drag 800 320 200 320 0.5\n"
      "wait 1.5\n"
      "shot velmora-lobby-scrolled.png\n";
  return parseScript(kSession, "game-session").commands;
}

std::vector<ScriptCommand> demoSessionScript() {
  // The buttons of the demo menu sit at (380, 70) (buy) and (580, 70) (advertisement).
  static const char* const kSession =
      "wait 0.75\n"
      "shot demo-1.png\n"
      "tap 380 70\n"
      "wait 0.5\n"
      "shot demo-2.png\n"
      "wait 1.0\n"
      "tap 580 70\n"
      "wait 0.5\n"
      "shot demo-3.png\n"
      "wait 0.25\n";
  return parseScript(kSession, "demo-session").commands;
}

std::string defaultDemoShotDir() {
  const char* tmp = std::getenv("TMPDIR");
  // Only an absolute TMPDIR counts; unset, empty or relative values fall back to /tmp.
  std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  return base + "/velmora-demo";
}

}  // namespace velmora::app
