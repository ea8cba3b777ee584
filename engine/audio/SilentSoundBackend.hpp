// A sound backend that plays nothing and keeps nothing: for headless runs, where Audio still logs
// every sound ("sound> NAME") but no history of the calls may grow with the length of the run.
// Effects get handles above 0 as from a real backend. Main thread only.
#pragma once

#include <string>

#include "engine/audio/SoundBackend.hpp"

namespace stage {

class SilentSoundBackend final : public SoundBackend {
 public:
  bool preloadEffect(const std::string&, const std::string&) override { return true; }
  int playEffect(const std::string&, const std::string&, bool) override {
    if (nextHandle_ <= 0) nextHandle_ = 1;  // wraps past INT_MAX back to 1 (never 0: nothing plays)
    return nextHandle_++;
  }
  void stopEffect(int) override {}
  void pauseEffect(int) override {}
  void resumeEffect(int) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void unloadEffect(const std::string&) override {}
  void setEffectsVolume(float) override {}
  bool preloadMusic(const std::string&, const std::string&) override { return true; }
  bool playMusic(const std::string&, const std::string&, bool) override { return true; }
  void stopMusic() override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void setMusicVolume(float) override {}

 private:
  int nextHandle_ = 1;
};

}  // namespace stage
