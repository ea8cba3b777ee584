// Background music and sound effects for the game. Sounds are named as the game names them, without
// extension ("sfx/button"); Audio adds ".mp3" (a name that already ends in ".mp3", ".ogg" or ".wav"
// is taken as it is) and finds the file through FileUtils' search paths. Every effect or music
// played is logged as "sound> NAME" (NAME without the ".mp3"), even when the file is missing or no
// audio device exists, so a session can be followed from its log. A missing file is logged once and
// never stops the game. One process-wide instance (shared()) lives until the process ends; the
// backend (SDL2_mixer by default, RecordingSoundBackend in tests) is owned by it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/SoundBackend.hpp"

namespace stage {

class Audio {
 public:
  // An effect id as playEffect() returns it; never 0 for a played effect.
  using EffectId = std::uint32_t;

  // Uses the given backend; none means the SDL2_mixer backend (which opens the device on first use).
  explicit Audio(std::unique_ptr<SoundBackend> backend = nullptr);
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The process-wide instance, created with the SDL2_mixer backend on first use.
  static Audio& shared();

  // Replaces the backend (a test installs a RecordingSoundBackend); the volumes carry over. Effect
  // ids handed out before are forgotten.
  void setBackend(std::unique_ptr<SoundBackend> backend);
  // The backend in use.
  [[nodiscard]] SoundBackend& backend() { return *backend_; }

  // The file a sound name stands for: the name plus ".mp3" unless it already has an audio extension.
  [[nodiscard]] static std::string fileNameFor(const std::string& name);

  // Loads a music ahead of playing it.
  void preloadBackgroundMusic(const std::string& name);
  // Plays a music in the background, looping by default, replacing the one playing.
  void playBackgroundMusic(const std::string& name, bool loop = true);
  // Stops the music; its data stays loaded.
  void stopBackgroundMusic();
  // Pauses and resumes the music (the game goes to the background and back).
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // True between playBackgroundMusic() and stopBackgroundMusic(), paused or not.
  [[nodiscard]] bool isBackgroundMusicPlaying() const { return musicPlaying_; }
  // The music volume, 0 to 1 (values outside are clamped).
  [[nodiscard]] float backgroundMusicVolume() const { return musicVolume_; }
  void setBackgroundMusicVolume(float volume);

  // Loads an effect ahead of playing it.
  void preloadEffect(const std::string& name);
  // Plays an effect once or looping; returns its id for stopEffect() and the like.
  EffectId playEffect(const std::string& name, bool loop = false);
  // Stops, pauses or resumes one effect; unknown or ended ids are ignored.
  void stopEffect(EffectId id);
  void pauseEffect(EffectId id);
  void resumeEffect(EffectId id);
  // The same for every effect.
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  // Frees a loaded effect.
  void unloadEffect(const std::string& name);
  // The effects volume, 0 to 1 (values outside are clamped).
  [[nodiscard]] float effectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume);

 private:
  // The file found for the name, or empty (logged once per name) when there is none.
  std::string resolve(const std::string& name);
  static std::string logName(const std::string& name);

  std::unique_ptr<SoundBackend> backend_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool musicPlaying_ = false;
  EffectId nextId_ = 1;
  std::map<EffectId, int> handles_;  // effect id -> backend handle, for the most recent effects
  std::set<std::string> reportedMissing_;
};

}  // namespace stage
