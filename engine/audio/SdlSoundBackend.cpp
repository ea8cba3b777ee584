/*
 * Plays effects and music through SDL_mixer, opening the audio device on the first preload or
 * play. state_ moves once from Untried to Open or Silent, and the calls that act on the mixer
 * check it or a table that is filled only while open. Loaded data is cached by name in effects_
 * and musics_, which own it until it is freed. Playing effects are tracked both ways, handle to
 * channel and channel to handle, and the two tables must change together.
 */
#include "engine/audio/SdlSoundBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/base/Log.hpp"

namespace stage {
namespace {

// The number of effects that can sound at once. With all 32 channels busy, one more playEffect()
// returns 0.
constexpr int kChannels = 32;

// Scales 0 to 1 onto the mixer's 0 to 128. Rounding to nearest makes 0.7 (89.6) come out as 90
// rather than 89. There is no clamping here.
int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

}  // namespace

// Playback is halted before the chunks and musics are freed, and both are freed before the mixer
// closes. In the other two states there is nothing to undo, as deviceOpen() takes back its own
// steps when it fails.
SdlSoundBackend::~SdlSoundBackend() {
  if (state_ != State::Open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
  for (auto& [name, m] : musics_) Mix_FreeMusic(m);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundBackend::deviceOpen() {
  if (state_ != State::Untried) return state_ == State::Open;
  // Set before the first attempt, so each early return below leaves the backend Silent. Later
  // calls then return at once, without trying again or logging again.
  state_ = State::Silent;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("sound: no audio device (%s); the game goes on without sound", SDL_GetError());
    return false;
  }
  // Missing MP3 support is only logged: the device can still open and play other formats.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    log("sound: MP3 decoding is not available (%s)", Mix_GetError());
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log("sound: no audio device (%s); the game goes on without sound", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    log("sound: no audio device (driver dummy); sounds are decoded but not heard");
  }
  state_ = State::Open;
  Mix_AllocateChannels(kChannels);
  channelOwner_.assign(kChannels, 0);
  // Volumes set before the device opened were only stored, so they are applied here. This must
  // follow Mix_AllocateChannels, since channel -1 addresses just the channels that exist at that
  // moment.
  Mix_Volume(-1, mixVolume(effectsVolume_));
  Mix_VolumeMusic(mixVolume(musicVolume_));
  return true;
}

void SdlSoundBackend::reportLoadFailure(const std::string& file) {
  // insert() reports true only for a file not yet in the set, so a broken sound played in a loop
  // logs one line.
  if (reportedFiles_.insert(file).second) log("sound: cannot load %s: %s", file.c_str(), Mix_GetError());
}

// A cached name wins and file is then not looked at. A failed load is not cached, so the next call
// tries the disk again. The pointer stays owned by effects_, and callers must not free it.
Mix_Chunk* SdlSoundBackend::effect(const std::string& name, const std::string& file) {
  auto it = effects_.find(name);
  if (it != effects_.end()) return it->second;
  if (file.empty()) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    reportLoadFailure(file);
    return nullptr;
  }
  Mix_VolumeChunk(chunk, MIX_MAX_VOLUME);
  effects_.emplace(name, chunk);
  return chunk;
}

_Mix_Music* SdlSoundBackend::music(const std::string& name, const std::string& file) {
  auto it = musics_.find(name);
  if (it != musics_.end()) return it->second;
  if (file.empty()) return nullptr;
  Mix_Music* m = Mix_LoadMUS(file.c_str());
  if (!m) {
    reportLoadFailure(file);
    return nullptr;
  }
  musics_.emplace(name, m);
  return m;
}

bool SdlSoundBackend::preloadEffect(const std::string& name, const std::string& file) {
  return deviceOpen() && effect(name, file) != nullptr;
}

int SdlSoundBackend::playEffect(const std::string& name, const std::string& file, bool loop) {
  if (!deviceOpen()) return 0;
  Mix_Chunk* chunk = effect(name, file);
  if (!chunk) return 0;
  // For chunks the last argument counts extra repeats: 0 plays once and -1 repeats without end.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return 0;  // all channels busy
  int handle = nextHandle_++;
  // Nothing here is told when an effect ends, so its handle stays in the tables until its channel
  // is reused. If handle 5 ended on channel 3 and handle 9 now gets that channel, 5 is dropped,
  // and a late stopEffect(5) cannot stop 9.
  if (int previous = channelOwner_[static_cast<size_t>(channel)]; previous != 0) channelOfHandle_.erase(previous);
  channelOwner_[static_cast<size_t>(channel)] = handle;
  channelOfHandle_[handle] = channel;
  return handle;
}

int SdlSoundBackend::channelOf(int handle) const {
  auto it = channelOfHandle_.find(handle);
  return it == channelOfHandle_.end() ? -1 : it->second;
}

void SdlSoundBackend::stopEffect(int handle) {
  int channel = channelOf(handle);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channelOwner_[static_cast<size_t>(channel)] = 0;
  channelOfHandle_.erase(handle);
}

void SdlSoundBackend::pauseEffect(int handle) {
  if (int channel = channelOf(handle); channel >= 0) Mix_Pause(channel);
}

void SdlSoundBackend::resumeEffect(int handle) {
  if (int channel = channelOf(handle); channel >= 0) Mix_Resume(channel);
}

void SdlSoundBackend::stopAllEffects() {
  if (state_ != State::Open) return;
  Mix_HaltChannel(-1);
  channelOwner_.assign(channelOwner_.size(), 0);
  channelOfHandle_.clear();
}

void SdlSoundBackend::pauseAllEffects() {
  if (state_ == State::Open) Mix_Pause(-1);
}

void SdlSoundBackend::resumeAllEffects() {
  if (state_ == State::Open) Mix_Resume(-1);
}

void SdlSoundBackend::unloadEffect(const std::string& name) {
  auto it = effects_.find(name);
  if (it == effects_.end()) return;
  for (int channel = 0; channel < static_cast<int>(channelOwner_.size()); ++channel) {
    // A channel can still report the chunk it played last, hence the extra check that it is
    // playing. A paused channel counts as playing, so it is halted too before the chunk's memory
    // goes away.
    if (Mix_GetChunk(channel) == it->second && Mix_Playing(channel)) {
      Mix_HaltChannel(channel);
      // The handle is read from channelOwner_, so this must come before the entry is zeroed.
      channelOfHandle_.erase(channelOwner_[static_cast<size_t>(channel)]);
      channelOwner_[static_cast<size_t>(channel)] = 0;
    }
  }
  Mix_FreeChunk(it->second);
  effects_.erase(it);
}

void SdlSoundBackend::setEffectsVolume(float volume) {
  // Kept even while no device is open, because deviceOpen() applies it later.
  effectsVolume_ = volume;
  if (state_ == State::Open) Mix_Volume(-1, mixVolume(volume));
}

bool SdlSoundBackend::preloadMusic(const std::string& name, const std::string& file) {
  return deviceOpen() && music(name, file) != nullptr;
}

bool SdlSoundBackend::playMusic(const std::string& name, const std::string& file, bool loop) {
  if (!deviceOpen()) return false;
  Mix_Music* m = music(name, file);
  if (!m) {
    Mix_HaltMusic();  // the request replaces whatever played before, even when it cannot play
    return false;
  }
  // For music the count is the number of times to play, so once is 1 here, not 0 as for effects.
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
    reportLoadFailure(file);
    return false;
  }
  return true;
}

void SdlSoundBackend::stopMusic() {
  if (state_ == State::Open) Mix_HaltMusic();
}

void SdlSoundBackend::pauseMusic() {
  if (state_ == State::Open) Mix_PauseMusic();
}

void SdlSoundBackend::resumeMusic() {
  if (state_ == State::Open) Mix_ResumeMusic();
}

void SdlSoundBackend::setMusicVolume(float volume) {
  musicVolume_ = volume;
  if (state_ == State::Open) Mix_VolumeMusic(mixVolume(volume));
}

}  // namespace stage
