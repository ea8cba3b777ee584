// The process-wide log: printf-style lines to the console (stderr), to the log files and to every
// listener. The files and the listeners get every line; the console only the lines at or above its
// level (all of them by default, so tools and tests see everything; the game shows the player only
// notices, warnings and errors). Lives for the whole process; safe to call from any thread.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace stage {

// How much a line matters to the person at the console.
enum class LogLevel {
  Info,     // the course of the program (most lines)
  Notice,   // what a player needs to know in any case (where the save and the log are)
  Warning,  // something went wrong and the program carries on
  Error,    // something went wrong and what was asked is not done
};

// Writes one formatted line (a newline is added) to the console, the log files and every listener.
// Its level is that of its wording: levelOf() below.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same as log() with a va_list.
void logv(const char* format, va_list args);

// A line with a level of its own.
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logvAt(LogLevel level, const char* format, va_list args);

// The level of a line written with log(): Warning when it says that something could not be done
// or went wrong ("cannot", "failed", "error", "refused", "ignored", "damaged", ...), else Info.
[[nodiscard]] LogLevel levelOf(std::string_view line);

// Sends every later line also to the file at path (appending); an empty path closes it.
// Returns false, and logs why, when the file cannot be opened.
bool setLogFile(const std::string& path);

// A second log file that keeps the previous runs: the file at path is moved to path.1 (path.1 to
// path.2, and so on up to path.<keepPrevious>, the oldest being dropped), then a new file is
// started at path. An empty path closes it. Returns false, and logs why, when it cannot be opened.
bool setRotatingLogFile(const std::string& path, int keepPrevious);

// The console shows the lines at or above this level (Info, everything, by default).
void setConsoleLevel(LogLevel level);

// Turns the copy to the console on or off (on by default).
void setLogToStderr(bool on);

// A listener sees each line without its newline. Returns an id for removeLogListener().
using LogListener = std::function<void(std::string_view line)>;
int addLogListener(LogListener listener);

// Removes a listener added by addLogListener(); unknown ids are ignored.
void removeLogListener(int id);

}  // namespace stage
