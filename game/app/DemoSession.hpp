// The short headless sessions that show the program without a display (scripts/play on a machine
// with no screen), each a few seconds with three screenshots: the game's (its loading screen, the
// classic lobby, the lobby scrolled on) and the engine demo's (the demo, after pressing the buy
// button, after the sandbox store's answer).
#pragma once

#include <string>
#include <vector>

#include "game/app/Script.hpp"

namespace velmora::app {

// The game's session.
[[nodiscard]] std::vector<ScriptCommand> gameSessionScript();
// The engine demo's session.
[[nodiscard]] std::vector<ScriptCommand> demoSessionScript();
// Where its screenshots go without --shot-dir: $TMPDIR/velmora-demo (or /tmp/velmora-demo).
[[nodiscard]] std::string defaultDemoShotDir();

}  // namespace velmora::app
