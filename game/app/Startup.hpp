// Start-up settings of the program that come from the command line and the build: the resource
// root, the writable folder and the random seed.
#pragma once

#include <string>

#include "game/app/CommandLine.hpp"

namespace velmora::app {

// The resource root built with the program (the build's generated "assets" folder).
[[nodiscard]] std::string builtAssetsDir();
// --assets when given, else the built resource root.
[[nodiscard]] std::string resourceRoot(const Options& options);
// --data-dir when given, else $XDG_DATA_HOME/velmora (~/.local/share/velmora).
[[nodiscard]] std::string writableFolder(const Options& options);
// --seed when given, else the wall clock in seconds.
[[nodiscard]] long chooseSeed(const Options& options);
// Starts the log file of --log: makes its folder when missing and begins the file anew (a run's
// log holds that run only), then copies every log line to it. False when it cannot be written.
[[nodiscard]] bool startLogFile(const std::string& path);
// Logs the seed ("seed N") so a session can be replayed.
void logSeed(long seed);
// Seeds the process-wide generator (Random::seedProcess) and logs the seed.
void seedRandom(long seed);

}  // namespace velmora::app
