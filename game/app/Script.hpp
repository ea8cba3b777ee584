// A headless session script: one command a line, read once before the session starts.
//   wait SECONDS | tap X Y | hold X Y SECONDS | drag X1 Y1 X2 Y2 SECONDS | key NAME [SECONDS] |
//   shot FILE.png | bridge NAME key=value ... | quit
// A key (DesktopKeys.hpp) is pressed for one frame, or held for SECONDS ("key back" is a press).
// Blank lines and lines starting with '#' are ignored. Coordinates are points of the 960 x 640
// layout area (origin at the bottom left). A bridge value may be double-quoted to hold spaces
// ("\"" and "\\" inside quotes stand for a quote and a backslash).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

// One step of a script.
struct ScriptCommand {
  enum class Kind { Wait, Tap, Hold, Drag, Key, Shot, Bridge, Quit };

  Kind kind = Kind::Wait;
  int line = 0;                    // 1-based line in the script file
  double seconds = 0;              // Wait, Hold, Drag, Key (how long it is held; 0: one frame)
  float x1 = 0, y1 = 0;            // Tap, Hold, Drag (start)
  float x2 = 0, y2 = 0;            // Drag (end)
  std::string text;                // Key: the key name; Shot: the file; Bridge: the message name
  std::map<std::string, std::string> params;  // Bridge: the message's text values
};

// A whole script or the first error, "FILE:LINE: what is wrong".
struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::optional<std::string> error;
};

// Reads a script from text; fileName only names the source in error messages.
[[nodiscard]] ParsedScript parseScript(const std::string& text, const std::string& fileName);

// Reads the script file at path; a file that cannot be read is an error naming it.
[[nodiscard]] ParsedScript loadScript(const std::string& path);

}  // namespace velmora::app
