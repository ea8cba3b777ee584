/*
 * Keeps one process-wide list of named counters and polls them on request. Nothing is cached:
 * running() and describeRunning() each call the counters afresh, so two calls in a row may
 * disagree while workers progress.
 */
#include "game/app/BackgroundWork.hpp"

#include <algorithm>
#include <vector>

namespace velmora::app {

namespace {

struct Entry {
  int id;
  std::string name;
  BackgroundWork::Counter counter;
};

struct Registry {
  std::vector<Entry> entries;
  int nextId = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

int BackgroundWork::add(std::string name, Counter counter) {
  Registry& r = registry();
  const int id = r.nextId++;
  // An empty function uses up an id but is not stored, because calling an empty std::function in
  // running() would throw.
  if (counter) r.entries.push_back({id, std::move(name), std::move(counter)});
  return id;
}

void BackgroundWork::remove(int id) {
  auto& entries = registry().entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }),
                entries.end());
}

int BackgroundWork::running() {
  int sum = 0;
  for (const Entry& e : registry().entries) sum += std::max(0, e.counter());
  return sum;
}

std::string BackgroundWork::describeRunning() {
  std::string text;
  for (const Entry& e : registry().entries) {
    const int n = e.counter();
    if (n <= 0) continue;
    if (!text.empty()) text += ", ";
    text += e.name + " " + std::to_string(n);
  }
  return text;
}

}  // namespace velmora::app
