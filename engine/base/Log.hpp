// The process-wide log: printf-style lines to stderr and, when set, to a file. A test can add a
// listener to see every line. Lives for the whole process; safe to call from any thread.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace stage {

// Writes one formatted line (a newline is added) to stderr, the log file and every listener.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same as log() with a va_list.
void logv(const char* format, va_list args);

// Sends every later line also to the file at path (appending); an empty path closes it.
// Returns false, and logs why, when the file cannot be opened.
bool setLogFile(const std::string& path);

// Turns the copy to stderr on or off (on by default).
void setLogToStderr(bool on);

// A listener sees each line without its newline. Returns an id for removeLogListener().
using LogListener = std::function<void(std::string_view line)>;
int addLogListener(LogListener listener);

// Removes a listener added by addLogListener(); unknown ids are ignored.
void removeLogListener(int id);

}  // namespace stage
