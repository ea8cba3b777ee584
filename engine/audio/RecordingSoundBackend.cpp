/*
 * Turns each backend call into one Call appended to calls_, through the private record(), so the
 * vector keeps the order in which the calls arrived. played() and callsOf() filter that history
 * into copies, which stay as they are when more calls follow. Preloads and plays report success
 * without looking at the file argument, so code under test takes its success path.
 */
#include "engine/audio/RecordingSoundBackend.hpp"

#include <utility>

namespace stage {

void RecordingSoundBackend::record(std::string call, std::string name, int handle, bool loop, float volume) {
  Call c;
  c.call = std::move(call);
  c.name = std::move(name);
  c.handle = handle;
  c.loop = loop;
  c.volume = volume;
  calls_.push_back(std::move(c));
}

// Preloads do not count as played, and a sound played twice is listed twice.
std::vector<std::string> RecordingSoundBackend::played() const {
  std::vector<std::string> names;
  for (const auto& c : calls_) {
    if (c.call == "playEffect" || c.call == "playMusic") names.push_back(c.name);
  }
  return names;
}

std::vector<RecordingSoundBackend::Call> RecordingSoundBackend::callsOf(const std::string& call) const {
  std::vector<Call> out;
  for (const auto& c : calls_) {
    if (c.call == call) out.push_back(c);
  }
  return out;
}

bool RecordingSoundBackend::preloadEffect(const std::string& name, const std::string&) {
  record("preloadEffect", name);
  return true;
}
int RecordingSoundBackend::playEffect(const std::string& name, const std::string&, bool loop) {
  // Handles count up from 1, so the second effect gets 2. clear() empties the history but not this
  // counter, so effects started after a clear still get new handles.
  int handle = nextHandle_++;
  record("playEffect", name, handle, loop);
  return handle;
}
void RecordingSoundBackend::stopEffect(int handle) { record("stopEffect", "", handle); }
void RecordingSoundBackend::pauseEffect(int handle) { record("pauseEffect", "", handle); }
void RecordingSoundBackend::resumeEffect(int handle) { record("resumeEffect", "", handle); }
void RecordingSoundBackend::stopAllEffects() { record("stopAllEffects"); }
void RecordingSoundBackend::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingSoundBackend::resumeAllEffects() { record("resumeAllEffects"); }
void RecordingSoundBackend::unloadEffect(const std::string& name) { record("unloadEffect", name); }
void RecordingSoundBackend::setEffectsVolume(float volume) { record("setEffectsVolume", "", 0, false, volume); }
bool RecordingSoundBackend::preloadMusic(const std::string& name, const std::string&) {
  record("preloadMusic", name);
  return true;
}
bool RecordingSoundBackend::playMusic(const std::string& name, const std::string&, bool loop) {
  // Music has no handle, so its records carry 0, the value that no effect starts with.
  record("playMusic", name, 0, loop);
  return true;
}
void RecordingSoundBackend::stopMusic() { record("stopMusic"); }
void RecordingSoundBackend::pauseMusic() { record("pauseMusic"); }
void RecordingSoundBackend::resumeMusic() { record("resumeMusic"); }
void RecordingSoundBackend::setMusicVolume(float volume) { record("setMusicVolume", "", 0, false, volume); }

}  // namespace stage
