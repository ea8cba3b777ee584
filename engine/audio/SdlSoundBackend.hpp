// The SDL2_mixer sound backend. It opens the audio device on the first call that needs it; when no
// device can be opened (or the driver is SDL's "dummy") it logs that once and goes on silently.
// Loaded effects and music stay in memory until unloaded or until the backend is destroyed, which
// also closes the device. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundBackend.hpp"

struct Mix_Chunk;
struct _Mix_Music;

namespace stage {

class SdlSoundBackend final : public SoundBackend {
 public:
  SdlSoundBackend() = default;
  ~SdlSoundBackend() override;

  // True once the device is open (opening it when that has not been tried yet).
  bool deviceOpen();

  bool preloadEffect(const std::string& name, const std::string& file) override;
  int playEffect(const std::string& name, const std::string& file, bool loop) override;
  void stopEffect(int handle) override;
  void pauseEffect(int handle) override;
  void resumeEffect(int handle) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void unloadEffect(const std::string& name) override;
  void setEffectsVolume(float volume) override;
  bool preloadMusic(const std::string& name, const std::string& file) override;
  bool playMusic(const std::string& name, const std::string& file, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float volume) override;

 private:
  enum class State { Untried, Open, Silent };

  Mix_Chunk* effect(const std::string& name, const std::string& file);
  _Mix_Music* music(const std::string& name, const std::string& file);
  int channelOf(int handle) const;  // -1 when the handle's effect no longer owns a channel
  void reportLoadFailure(const std::string& file);

  State state_ = State::Untried;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  std::map<std::string, Mix_Chunk*> effects_;
  std::map<std::string, _Mix_Music*> musics_;
  std::vector<int> channelOwner_;  // handle playing on each channel (0: none)
  std::map<int, int> channelOfHandle_;
  int nextHandle_ = 1;
  std::set<std::string> reportedFiles_;
};

}  // namespace stage
