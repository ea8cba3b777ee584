// Counters of work the game runs on its own threads (pack downloads, for example), which the
// headless host waits for between two frames as it waits for HTTP answers and picture decodes. The
// game's start registers a counter for each kind of worker it has; the host only sums them, so it
// needs to know nothing of the areas below the game's start. Registered counters stay until they
// are removed. Main thread only; a counter itself may be read while workers change it.
#pragma once

#include <functional>
#include <string>

namespace velmora::app {

class BackgroundWork {
 public:
  // How many pieces of one kind of work are running now.
  using Counter = std::function<int()>;

  // Registers a counter under a name (for the log); returns an id for remove().
  static int add(std::string name, Counter counter);
  // Removes a counter added by add(); unknown ids are ignored.
  static void remove(int id);
  // The sum of all counters (negative counts are taken as none).
  [[nodiscard]] static int running();
  // The names of the counters above zero with their counts, e.g. "pack downloads 1" ("" when none).
  [[nodiscard]] static std::string describeRunning();

  BackgroundWork() = delete;
};

}  // namespace velmora::app
