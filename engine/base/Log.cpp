/*
 * Formats log lines and hands each to stderr, up to two files and the registered listeners. log()
 * and logv() derive the level from the wording through levelOf(), while logAt() and logvAt() take
 * it from the caller; both ways end in write(). All settings live in one LogState behind a mutex
 * that is not recursive, so nothing may log while holding it.
 */
#include "engine/base/Log.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace stage {
namespace {

struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  // Independent of file: both can be open at once, and each then gets every line. Null means that
  // output is off.
  FILE* rotating = nullptr;
  bool toStderr = true;
  LogLevel consoleLevel = LogLevel::Info;
  int nextId = 1;
  std::map<int, LogListener> listeners;
};

LogState& state() {
  static LogState* s = new LogState();  // never destroyed: logging works during static teardown
  return *s;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes of non-ASCII text can be as plain char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string format(const char* format, va_list args) {
  char stackBuffer[1024];
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for a
  // second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
  va_end(copy);
  std::string line;
  if (n < 0) {
    line = "(log format error)";
  } else if (static_cast<size_t>(n) < sizeof stackBuffer) {
    line.assign(stackBuffer, static_cast<size_t>(n));
  } else {
    // vsnprintf returned the full length without the terminator. For 1500 characters the string
    // grows to 1501, is filled, then is cut back to 1500. A line of 1023 still fits the stack
    // buffer, one of 1024 does not.
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(n));
  }
  return line;
}

void write(LogLevel level, const std::string& line) {
  LogState& s = state();
  std::vector<LogListener> listeners;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The console level filters stderr alone; files and listeners get lines of every level.
    if (s.toStderr && level >= s.consoleLevel) {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    for (FILE* f : {s.file, s.rotating}) {
      if (f) {
        std::fprintf(f, "%s\n", line.c_str());
        // Flushed line by line, so the last lines are not left in the buffer if the program
        // crashes.
        std::fflush(f);
      }
    }
    // Listeners are copied and called after the lock is released, so one may add or remove
    // listeners without a deadlock. A listener removed meanwhile by another thread can still get
    // the current line.
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(line);
}

}  // namespace

// The wording of a message decides its level. "Sound: cannot load x" is a Warning through
// "cannot", in either case of letters. The exception counts only at the start of the line and is
// tested first, because "can not" would match it as well.
LogLevel levelOf(std::string_view line) {
  static constexpr std::array<std::string_view, 17> kTrouble = {
      "cannot",  "can not", "can't",         "could not",     "unable",          "failed",
      "failure", "fail ",   "error",         "refused",       "ignored",         "damaged",
      "dropped", "unknown", "not available", "not accepted",  "no audio device"};
  // A draw the slot logic refuses ("can not place scatter any more") is the game's course, not trouble.
  static constexpr std::string_view kCourse = "can not place ";
  const std::string text = lowered(line);
  if (text.rfind(kCourse, 0) == 0) return LogLevel::Info;
  for (std::string_view word : kTrouble) {
    if (text.find(word) != std::string::npos) return LogLevel::Warning;
  }
  return LogLevel::Info;
}

void logv(const char* fmt, va_list args) {
  const std::string line = format(fmt, args);
  write(levelOf(line), line);
}

void logvAt(LogLevel level, const char* fmt, va_list args) { write(level, format(fmt, args)); }

void logAt(LogLevel level, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  logvAt(level, fmt, args);
  va_end(args);
}

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  logv(format, args);
  va_end(args);
}

bool setLogFile(const std::string& path) {
  LogState& s = state();
  FILE* opened = nullptr;
  if (!path.empty()) {
    opened = std::fopen(path.c_str(), "a");
    if (!opened) {
      // Logged before the lock below is taken, since write() locks the same mutex. The previous
      // file stays in use when the new one cannot be opened.
      log("log: cannot open the log file %s", path.c_str());
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = opened;
  return true;
}

bool setRotatingLogFile(const std::string& path, int keepPrevious) {
  namespace fs = std::filesystem;
  LogState& s = state();
  FILE* opened = nullptr;
  if (!path.empty()) {
    std::error_code ec;
    // Runs from the oldest down, so each target name has been vacated first. With keepPrevious 2,
    // path.1 moves to path.2, then path to path.1, and the former path.2 is replaced. With 0
    // nothing moves and the old content is overwritten.
    for (int i = keepPrevious; i >= 1; --i) {
      const std::string from = i == 1 ? path : path + "." + std::to_string(i - 1);
      if (fs::exists(from, ec)) fs::rename(from, path + "." + std::to_string(i), ec);
    }
    opened = std::fopen(path.c_str(), "w");
    if (!opened) {
      log("log: cannot open the log file %s", path.c_str());
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  // Closed under the lock, so no other thread is writing to the file at that moment.
  if (s.rotating) std::fclose(s.rotating);
  s.rotating = opened;
  return true;
}

void setConsoleLevel(LogLevel level) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.consoleLevel = level;
}

void setLogToStderr(bool on) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.toStderr = on;
}

int addLogListener(LogListener listener) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Ids count up from 1 and are not reused after removal, so a stale id cannot remove a later
  // listener.
  int id = s.nextId++;
  s.listeners.emplace(id, std::move(listener));
  return id;
}

void removeLogListener(int id) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.listeners.erase(id);
}

}  // namespace stage
