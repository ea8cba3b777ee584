/*
 * Registers a log listener for the lifetime of the object and copies what it hears into a vector.
 * The listener and the readers take the same mutex, and the readers hand back copies or numbers,
 * so a line logged on another thread cannot disturb a search.
 */
#include "tests/support/LogLines.hpp"

#include <string_view>

#include "engine/base/Log.hpp"

namespace velmora::testsupport {

LogLines::LogLines() {
  // The lambda holds this, so the destructor must remove the listener by the id kept here.
  id_ = stage::addLogListener([this](std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copies the characters, since a string_view does not own them.
    lines_.emplace_back(line);
  });
}

LogLines::~LogLines() { stage::removeLogListener(id_); }

std::vector<std::string> LogLines::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

int LogLines::count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  // A line holding the text twice still counts once.
  for (const auto& line : lines_) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

int LogLines::indexOf(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> LogLines::starting(const std::string& prefix) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& line : lines_) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

std::string LogLines::all() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  for (const auto& line : lines_) text += line + "\n";
  return text;
}

// The listener stays registered, so indexOf counts from 0 again with the next line.
void LogLines::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace velmora::testsupport
