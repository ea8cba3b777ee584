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
// Makes the writable folder when missing and checks that a file can be written in it. Empty when it
// can be used, else why not (for a message).
[[nodiscard]] std::string unusableFolder(const std::string& folder);
// The log in the writable folder: "velmora.log", the previous runs' logs beside it as velmora.log.1
// (the last run) to velmora.log.<kKeptLogs>.
inline constexpr const char* kFolderLogName = "velmora.log";
inline constexpr int kKeptLogs = 3;
// The title of the message that tells the player the save has stopped taking writes.
inline constexpr const char* kUnsavedTitle = "Progress cannot be saved";
// Has the store tell the player, once a session and with the platform's message box, when the save
// file stops taking writes (the game plays on in memory and saves again once the file can be written).
void tellThePlayerWhenTheSaveFails();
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
