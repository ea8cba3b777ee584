// A sound backend that plays nothing and writes down every call, for tests that assert which sounds
// a scene played and when. Owned by Audio once installed; tests keep a plain pointer to read it.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/SoundBackend.hpp"

namespace stage {

class RecordingSoundBackend final : public SoundBackend {
 public:
  // One call as it reached the backend: "playEffect", "stopMusic", ...; name is the sound's name
  // (empty for calls about a handle or for all sounds); handle for effect calls; loop where it applies;
  // volume for the volume calls.
  struct Call {
    std::string call;
    std::string name;
    int handle = 0;
    bool loop = false;
    float volume = 0;
  };

  // Every call so far, in order.
  [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
  // The names of the effects and music played so far ("playEffect" and "playMusic" calls), in order.
  [[nodiscard]] std::vector<std::string> played() const;
  // The calls of one kind only.
  [[nodiscard]] std::vector<Call> callsOf(const std::string& call) const;
  // Forgets the calls so far.
  void clear() { calls_.clear(); }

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
  void record(std::string call, std::string name = {}, int handle = 0, bool loop = false, float volume = 0);

  std::vector<Call> calls_;
  int nextHandle_ = 1;
};

}  // namespace stage
