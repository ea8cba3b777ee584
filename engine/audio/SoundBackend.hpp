// What plays sounds for Audio: the SDL2_mixer backend in the game, a recording backend in tests.
// Audio resolves names to files and keeps the effect ids; a backend only loads and plays. Each
// call carries the sound's name (as the game gave it) and its resolved file. Main thread only.
#pragma once

#include <string>

namespace stage {

class SoundBackend {
 public:
  SoundBackend() = default;
  SoundBackend(const SoundBackend&) = delete;
  SoundBackend& operator=(const SoundBackend&) = delete;
  virtual ~SoundBackend() = default;

  // Loads an effect ahead of its first play; false when the file cannot be loaded.
  virtual bool preloadEffect(const std::string& name, const std::string& file) = 0;
  // Starts an effect (loading it when needed); returns a handle above 0, or 0 when nothing plays.
  virtual int playEffect(const std::string& name, const std::string& file, bool loop) = 0;
  // Stops, pauses or resumes the effect started with that handle; ignored when it has ended.
  virtual void stopEffect(int handle) = 0;
  virtual void pauseEffect(int handle) = 0;
  virtual void resumeEffect(int handle) = 0;
  // The same for every effect.
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  // Frees a loaded effect (stopping it where it plays).
  virtual void unloadEffect(const std::string& name) = 0;
  // Volume of all effects, 0 to 1.
  virtual void setEffectsVolume(float volume) = 0;

  // Loads a music ahead of its first play; false when the file cannot be loaded.
  virtual bool preloadMusic(const std::string& name, const std::string& file) = 0;
  // Starts the background music (replacing the one playing), once or looping; false when it cannot.
  virtual bool playMusic(const std::string& name, const std::string& file, bool loop) = 0;
  // Stops the music; its data stays loaded for the next play.
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // Volume of the music, 0 to 1.
  virtual void setMusicVolume(float volume) = 0;
};

}  // namespace stage
