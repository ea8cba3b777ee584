// Collects the log lines written, from any thread, while it lives.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::testsupport {

class LogLines {
 public:
  LogLines();
  ~LogLines();
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // Every line so far, in the order written.
  [[nodiscard]] std::vector<std::string> lines() const;
  // True when some line holds text; how many lines hold it.
  [[nodiscard]] bool has(const std::string& text) const { return count(text) > 0; }
  [[nodiscard]] int count(const std::string& text) const;
  // The index of the first line holding text, or -1.
  [[nodiscard]] int indexOf(const std::string& text) const;
  // The lines that begin with prefix, in order.
  [[nodiscard]] std::vector<std::string> starting(const std::string& prefix) const;
  // Every line, each followed by a newline (for a failure message).
  [[nodiscard]] std::string all() const;
  // Forgets the lines so far.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};

}  // namespace velmora::testsupport
