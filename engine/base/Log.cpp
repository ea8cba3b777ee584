#include "engine/base/Log.hpp"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace stage {
namespace {

struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  bool toStderr = true;
  int nextId = 1;
  std::map<int, LogListener> listeners;
};

LogState& state() {
  static LogState* s = new LogState();  // never destroyed: logging works during static teardown
  return *s;
}

}  // namespace

void logv(const char* format, va_list args) {
  char stackBuffer[1024];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
  va_end(copy);
  std::string line;
  if (n < 0) {
    line = "(log format error)";
  } else if (static_cast<size_t>(n) < sizeof stackBuffer) {
    line.assign(stackBuffer, static_cast<size_t>(n));
  } else {
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(n));
  }

  LogState& s = state();
  std::vector<LogListener> listeners;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.toStderr) {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (s.file) {
      std::fprintf(s.file, "%s\n", line.c_str());
      std::fflush(s.file);
    }
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(line);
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
      log("log: cannot open the log file %s", path.c_str());
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = opened;
  return true;
}

void setLogToStderr(bool on) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.toStderr = on;
}

int addLogListener(LogListener listener) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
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
