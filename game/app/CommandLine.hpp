// The command line of the game program: which mode to run in, where the data lives, what to play.
// A plain value built once in main() and read by the hosts; nothing here touches the system.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

// What the program was asked to do, after parsing.
struct Options {
  bool headless = false;        // --headless: off-screen backend on a virtual clock
  bool demo = false;            // --demo: the engine demo scene in place of the game
  bool demoSession = false;     // --demo-session: a short scripted demo that writes screenshots
  bool help = false;            // --help: print the usage and exit
  bool storeDeclines = false;   // --store decline: the sandbox store refuses every purchase
  std::optional<long> seed;     // --seed S: the random seed (else the wall clock)
  std::string dataDir;          // --data-dir D: the writable folder (else the default)
  std::string assetsDir;        // --assets DIR: the resource root (else the build's assets)
  std::string scriptFile;       // --script FILE: the session to play (headless)
  std::string logFile;          // --log FILE: a copy of every log line
  std::string shotDir;          // --shot-dir DIR: where relative screenshot names go
  std::string machine;          // --machine NS: one reel machine on a plain background
  std::string configBase;       // --config-base URL: where the configuration document is (ends in "/")
  std::string packServer;       // --pack-server URL: the default pack server (ends in "/")
  double quitAfter = 0;         // --quit-after SECONDS: a window run ends by itself (0: never)
  int windowWidth = 1136;       // --window WxH: the frame size in pixels
  int windowHeight = 640;
  bool windowSizeGiven = false;  // --window was given (else a window takes the size it had last time)
};

// Either the options or a message saying which argument is wrong and why.
struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
};

// Reads argv (without argv[0]). Every option is checked: an unknown option, a missing or malformed
// value, or options that contradict each other give an error naming the argument.
[[nodiscard]] ParsedOptions parseCommandLine(const std::vector<std::string>& args);

// The same for main()'s arguments.
[[nodiscard]] ParsedOptions parseCommandLine(int argc, const char* const* argv);

// The usage text printed by --help and after an error.
[[nodiscard]] std::string usageText(const std::string& programName);

}  // namespace velmora::app
