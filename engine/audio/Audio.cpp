/*
 * Turns sound names into files and passes play, stop, pause and volume requests on to a
 * replaceable backend. Playing and preloading both look the file up through resolve(); a preload
 * ends there if nothing is found, while a play still reaches the backend with an empty path.
 * Callers hold effect ids issued here, and handles_ maps them to the backend's own handles. The
 * clamped volumes are kept here too, so a new backend can be given them.
 */
#include "engine/audio/Audio.hpp"

#include <algorithm>

#include "engine/audio/SdlSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"

namespace stage {
namespace {

constexpr const char* kDefaultExtension = ".mp3";
constexpr std::size_t kRememberedEffects = 256;  // ids older than this many plays are forgotten

bool endsWith(const std::string& s, const char* suffix) {
  // The length is compared first, as the subtraction would wrap around for a name shorter than the
  // suffix.
  std::string_view sv(s), suf(suffix);
  return sv.size() >= suf.size() && sv.substr(sv.size() - suf.size()) == suf;
}

float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

Audio::Audio(std::unique_ptr<SoundBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<SdlSoundBackend>();
}

Audio& Audio::shared() {
  static Audio* audio = new Audio();  // never destroyed: sounds may be stopped during teardown
  return *audio;
}

void Audio::setBackend(std::unique_ptr<SoundBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<SdlSoundBackend>();
  // The old handles mean nothing to the new backend. nextId_ is not reset, so new effects do not
  // start again at ids already handed out.
  handles_.clear();
  musicPlaying_ = false;
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

std::string Audio::fileNameFor(const std::string& name) {
  for (const char* ext : {".mp3", ".ogg", ".wav"}) {
    if (endsWith(name, ext)) return name;
  }
  return name + kDefaultExtension;
}

std::string Audio::logName(const std::string& name) {
  return endsWith(name, kDefaultExtension) ? name.substr(0, name.size() - 4) : name;
}

std::string Audio::resolve(const std::string& name) {
  std::string file = fileNameFor(name);
  std::string full = FileUtils::shared().fullPathForFilename(file);
  // insert() reports true only for a name not yet in the set, which limits the log to one line per
  // file.
  if (full.empty() && reportedMissing_.insert(file).second) {
    log("sound: missing file %s", file.c_str());
  }
  return full;
}

void Audio::preloadBackgroundMusic(const std::string& name) {
  std::string file = resolve(name);
  if (!file.empty()) backend_->preloadMusic(name, file);
}

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
  log("sound> %s", logName(name).c_str());
  backend_->playMusic(name, resolve(name), loop);
  // Set even when no file was found: the flag follows the request, not the sound.
  musicPlaying_ = true;
}

void Audio::stopBackgroundMusic() {
  backend_->stopMusic();
  musicPlaying_ = false;
}

void Audio::pauseBackgroundMusic() { backend_->pauseMusic(); }
void Audio::resumeBackgroundMusic() { backend_->resumeMusic(); }

void Audio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setMusicVolume(musicVolume_);
}

void Audio::preloadEffect(const std::string& name) {
  std::string file = resolve(name);
  if (!file.empty()) backend_->preloadEffect(name, file);
}

Audio::EffectId Audio::playEffect(const std::string& name, bool loop) {
  log("sound> %s", logName(name).c_str());
  int handle = backend_->playEffect(name, resolve(name), loop);
  // An id is used up even if the backend returns no handle; later calls with it find no entry and
  // do nothing. Zero is skipped when the counter wraps.
  EffectId id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  if (handle > 0) {
    // The map is ordered by id, so the lowest goes first: with 256 entries held, adding id 257
    // drops id 1. A dropped effect is not stopped, but its id no longer reaches it.
    handles_[id] = handle;
    while (handles_.size() > kRememberedEffects) handles_.erase(handles_.begin());
  }
  return id;
}

void Audio::stopEffect(EffectId id) {
  auto it = handles_.find(id);
  if (it == handles_.end()) return;
  backend_->stopEffect(it->second);
  handles_.erase(it);
}

void Audio::pauseEffect(EffectId id) {
  auto it = handles_.find(id);
  // The entry stays, unlike in stopEffect(), so that resumeEffect() can still find the handle.
  if (it != handles_.end()) backend_->pauseEffect(it->second);
}

void Audio::resumeEffect(EffectId id) {
  auto it = handles_.find(id);
  if (it != handles_.end()) backend_->resumeEffect(it->second);
}

void Audio::stopAllEffects() {
  backend_->stopAllEffects();
  handles_.clear();
}
void Audio::pauseAllEffects() { backend_->pauseAllEffects(); }
void Audio::resumeAllEffects() { backend_->resumeAllEffects(); }

void Audio::unloadEffect(const std::string& name) { backend_->unloadEffect(name); }

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace stage
