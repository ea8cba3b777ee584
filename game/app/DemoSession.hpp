// The short headless session that shows the engine demo without a display (scripts/play on a
// machine with no screen): a few seconds of the demo with three screenshots, one after pressing
// the buy button and one after the sandbox store's answer.
#pragma once

#include <string>
#include <vector>

#include "game/app/Script.hpp"

namespace velmora::app {

// The session's commands.
[[nodiscard]] std::vector<ScriptCommand> demoSessionScript();
// Where its screenshots go without --shot-dir: $TMPDIR/velmora-demo (or /tmp/velmora-demo).
[[nodiscard]] std::string defaultDemoShotDir();

}  // namespace velmora::app
