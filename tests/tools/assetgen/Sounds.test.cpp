// Every generated sound decodes with the game's own sound service (SDL_mixer behind it), on the
// dummy audio driver when the machine has no sound card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/SdlSoundBackend.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "tools/assetgen/Manifest.hpp"

namespace fs = std::filesystem;

// Reads the same manifest the content is generated from, preloads each sound and tune outside the
// packs, and judges the result by the log lines the service writes. The driver variable is set
// without overwriting, so a driver chosen from outside stays in force.
TEST(Sounds, EveryEffectAndTuneDecodesWithTheGamesSoundService) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "assets/manifest");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = velmora::assetgen::parseManifest(text.str(), "assets/manifest");
  ASSERT_TRUE(parsed.errors.empty());

  stage::FileUtils::resetShared();
  stage::FileUtils::shared().setResourceRoot((fs::path(VELMORA_BINARY_DIR) / "assets").string());
  std::vector<std::string> complaints;
  bool open = true;
  // The lambda holds references to the two locals above, so it has to be removed before they go
  // out of scope. It outlives the inner block and therefore also hears what the sound service logs
  // while it shuts down.
  const int listener = stage::addLogListener([&](std::string_view line) {
    if (line.find("cannot load") != std::string_view::npos || line.find("missing file") != std::string_view::npos ||
        line.find("MP3 decoding is not available") != std::string_view::npos) {
      complaints.emplace_back(line);
    }
    if (line.find("the game goes on without sound") != std::string_view::npos) open = false;
  });
  {
    stage::Audio audio(std::make_unique<stage::SdlSoundBackend>());
    int tried = 0;
    for (const auto& e : parsed.manifest.entries) {
      if (e.pack >= 0) continue;  // pack sounds are checked by the pack tests
      if (e.kind == "sound") {
        audio.preloadEffect(e.path);
        ++tried;
      } else if (e.kind == "music") {
        audio.preloadBackgroundMusic(e.path);
        ++tried;
      }
    }
    // Guards against a pass with nothing tried, should the kinds or the filter stop matching.
    EXPECT_GT(tried, 60);
  }
  stage::removeLogListener(listener);
  // Checked before the complaints, because without an open device a failed load says nothing about
  // the files.
  if (!open) GTEST_SKIP() << "SDL could not open even its dummy audio driver here";
  for (const auto& c : complaints) ADD_FAILURE() << c;
}
