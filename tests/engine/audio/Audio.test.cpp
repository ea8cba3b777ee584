/*
 * Tests the sound layer at two depths: stage::Audio over a backend that records calls instead of
 * playing, and over the SDL backend under a driver name set in the environment. Where a test
 * inspects the backend, it keeps a raw pointer before moving the unique_ptr into the Audio, so
 * that pointer is good only while the Audio holds that backend. Tests that need files declare a
 * SoundFolder first, so that sound names resolve under its temporary folder. A LogLines object
 * declared before the first sound collects the log lines that are counted at the end.
 */
#include "engine/audio/Audio.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/audio/SdlSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "tests/support/LogLines.hpp"

namespace {
using velmora::testsupport::LogLines;
namespace fs = std::filesystem;
using Recording = stage::RecordingSoundBackend;

// A resource root in a fresh temporary folder, installed in the shared FileUtils for the test.
class SoundFolder {
 public:
  SoundFolder() {
    std::string tmpl = (fs::temp_directory_path() / "velmora-audio-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs the writable buffer of a
    // std::string and not a literal.
    root_ = ::mkdtemp(tmpl.data());
    stage::FileUtils::resetShared();
    stage::FileUtils::shared().setResourceRoot(root_.string());
  }
  ~SoundFolder() {
    // The shared FileUtils is reset before the folder goes, so that later tests do not search a
    // root that no longer exists.
    stage::FileUtils::resetShared();
    std::error_code ec;
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    fs::remove_all(root_, ec);
  }
  SoundFolder(const SoundFolder&) = delete;
  SoundFolder& operator=(const SoundFolder&) = delete;

  // Writes a short 8-bit mono WAV tone.
  void addTone(const std::string& file) const {
    // An output stream does not create folders, and names such as "sfx/button.mp3" carry one.
    fs::create_directories((root_ / file).parent_path());
    const uint32_t samples = 800;
    std::string data;
    // A square wave: the level flips after 10 samples, so a period is 20 samples, or 400 Hz at
    // 8000 samples a second. The levels 56 and 200 lie 72 below and above 128, the silent level of
    // unsigned 8-bit sound.
    for (uint32_t i = 0; i < samples; ++i) data.push_back(static_cast<char>((i / 10) % 2 ? 200 : 56));
    // WAV numbers are little-endian, lowest byte first: 800 (0x320) becomes the bytes 20 03 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data header make 36, so 800 samples give 836.
    std::string wav = "RIFF" + u32(36 + samples) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
                      u32(8000) + u16(1) + u16(8) + "data" + u32(samples) + data;
    std::ofstream(root_ / file, std::ios::binary) << wav;
  }

 private:
  fs::path root_;
};

TEST(Audio, RecordsAndLogsEveryPlayedSoundAndReportsAMissingFileOnce) {
  SoundFolder folder;
  folder.addTone("sfx/button.mp3");
  auto backend = std::make_unique<Recording>();
  Recording* rec = backend.get();
  stage::Audio audio(std::move(backend));
  LogLines logs;

  audio.playEffect("sfx/button");
  audio.playBackgroundMusic("sfx/bgm_lobby");  // no such file
  audio.playBackgroundMusic("sfx/bgm_lobby", false);
  audio.playEffect("wm/sfx/coins_get2.mp3", true);  // a full name is accepted and logged without ".mp3"

  // The backend records names as the caller gave them, also for files that are missing; the log
  // lines checked below drop the ".mp3" instead.
  EXPECT_EQ(rec->played(), (std::vector<std::string>{"sfx/button", "sfx/bgm_lobby", "sfx/bgm_lobby",
                                                     "wm/sfx/coins_get2.mp3"}));
  auto music = rec->callsOf("playMusic");
  ASSERT_EQ(music.size(), 2u);
  EXPECT_TRUE(music[0].loop);
  EXPECT_FALSE(music[1].loop);
  // Music calls are filtered out, so index 1 is the second effect, the looping coins sound.
  EXPECT_TRUE(rec->callsOf("playEffect")[1].loop);
  EXPECT_EQ(logs.starting("sound> "), (std::vector<std::string>{"sound> sfx/button", "sound> sfx/bgm_lobby",
                                                                 "sound> sfx/bgm_lobby", "sound> wm/sfx/coins_get2"}));
  // The missing music was played twice but is reported once.
  EXPECT_EQ(logs.count("sound: missing file sfx/bgm_lobby.mp3"), 1);
  EXPECT_EQ(logs.count("missing file"), 2);  // the pack sound is missing too
  // The music counts as playing once asked for, even though its file is missing.
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(Audio, StopsTheEffectAnIdNamesAndIgnoresStaleIds) {
  auto backend = std::make_unique<Recording>();
  Recording* rec = backend.get();
  stage::Audio audio(std::move(backend));
  // The test sets up no such file; an id must come back all the same.
  auto first = audio.playEffect("sfx/reel_stop");
  auto second = audio.playEffect("sfx/reel_stop");
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  // Drops the two playEffect calls, so that the indexes below start at the pause.
  rec->clear();
  audio.pauseEffect(second);
  audio.resumeEffect(second);
  audio.stopEffect(first);
  audio.stopEffect(first);  // already stopped
  audio.stopEffect(12345);  // never handed out
  // Five calls went in and three reach the backend: the repeated stop and the unknown id end
  // inside Audio.
  ASSERT_EQ(rec->calls().size(), 3u);
  EXPECT_EQ(rec->calls()[0].call, "pauseEffect");
  EXPECT_EQ(rec->calls()[1].call, "resumeEffect");
  EXPECT_EQ(rec->calls()[2].call, "stopEffect");
  EXPECT_EQ(rec->calls()[2].handle, 1);  // the backend handle of the first effect
  // The pause named the second id, so it must arrive with the second handle; Audio translates its
  // own ids to those of the backend.
  EXPECT_EQ(rec->calls()[0].handle, 2);
}

TEST(Audio, ClampsVolumesAndCarriesThemToANewBackend) {
  stage::Audio audio(std::make_unique<Recording>());
  audio.setEffectsVolume(0.0f);
  audio.setBackgroundMusicVolume(1.5f);
  EXPECT_EQ(audio.effectsVolume(), 0.0f);
  EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
  audio.setBackgroundMusicVolume(-2.0f);
  EXPECT_EQ(audio.backgroundMusicVolume(), 0.0f);

  auto backend = std::make_unique<Recording>();
  Recording* rec = backend.get();
  audio.setBackend(std::move(backend));
  // Installing a backend passes it both current volumes at once; otherwise it would play at its
  // own defaults until the next volume change.
  ASSERT_EQ(rec->calls().size(), 2u);
  EXPECT_EQ(rec->callsOf("setMusicVolume").at(0).volume, 0.0f);
  EXPECT_EQ(rec->callsOf("setEffectsVolume").at(0).volume, 0.0f);
}

TEST(Audio, AddsMp3ToNamesWithoutAnAudioExtension) {
  // The last row is the tricky one: "sfx/v1.2" has a dot, but "2" is no audio extension, so ".mp3"
  // is still appended.
  const std::pair<const char*, const char*> cases[] = {
      {"sfx/button", "sfx/button.mp3"},   {"wm/sfx/button", "wm/sfx/button.mp3"},
      {"sfx/a.mp3", "sfx/a.mp3"},         {"sfx/a.ogg", "sfx/a.ogg"},
      {"sfx/a.wav", "sfx/a.wav"},         {"sfx/v1.2", "sfx/v1.2.mp3"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(stage::Audio::fileNameFor(name), file) << name;
}

TEST(SdlSoundBackend, PlaysThroughTheDummyDriverAndSaysOnceThatNothingIsHeard) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundFolder folder;
  folder.addTone("sfx/beep.mp3");  // effects are recognised by their content
  folder.addTone("sfx/bgm.wav");   // music by its extension: the name carries it
  LogLines logs;
  {
    // The driver variable is set before the backend exists, because SDL reads it when its audio
    // starts. The inner block destroys the Audio before the log is counted, so lines from shutting
    // down are included.
    auto backend = std::make_unique<stage::SdlSoundBackend>();
    stage::SdlSoundBackend* sdl = backend.get();
    stage::Audio audio(std::move(backend));
    audio.preloadEffect("sfx/beep");
    ASSERT_TRUE(sdl->deviceOpen());
    auto id = audio.playEffect("sfx/beep", true);
    audio.pauseEffect(id);
    audio.resumeEffect(id);
    audio.stopEffect(id);
    audio.playEffect("sfx/beep");
    audio.unloadEffect("sfx/beep");  // stops it where it plays
    audio.playEffect("sfx/beep");    // loads it again
    audio.playEffect("sfx/none");
    audio.preloadBackgroundMusic("sfx/bgm.wav");
    audio.playBackgroundMusic("sfx/bgm.wav");
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(0.5f);
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("sfx/bgm.wav", false);
    audio.stopAllEffects();
  }
  EXPECT_EQ(logs.count("driver dummy"), 1);
  EXPECT_EQ(logs.count("sound: missing file sfx/none.mp3"), 1);
  EXPECT_EQ(logs.count("cannot load"), 0);
  // Four effects (beep three times, none once) and two music starts; preloading writes no "sound>"
  // line.
  EXPECT_EQ(logs.starting("sound> ").size(), 6u);
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlSoundBackend, GoesOnSilentlyWhenNoDeviceOpens) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SoundFolder folder;
  folder.addTone("sfx/beep.mp3");
  LogLines logs;
  {
    auto backend = std::make_unique<stage::SdlSoundBackend>();
    stage::SdlSoundBackend* sdl = backend.get();
    stage::Audio audio(std::move(backend));
    // Three rounds, so that a message repeated at each attempt would show in the counts: one
    // device message, but two sounds a round, six in all.
    for (int i = 0; i < 3; ++i) {
      audio.preloadEffect("sfx/beep");
      // Whatever id comes back without a device must be accepted by stopEffect.
      audio.stopEffect(audio.playEffect("sfx/beep"));
      audio.playBackgroundMusic("sfx/beep");
      audio.pauseBackgroundMusic();
    }
    EXPECT_FALSE(sdl->deviceOpen());
  }
  EXPECT_EQ(logs.count("no audio device"), 1);
  EXPECT_EQ(logs.starting("sound> ").size(), 6u);
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
