#include "game/app/Startup.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/MainQueue.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/util/Random.hpp"

#ifndef VELMORA_ASSETS_DIR
#define VELMORA_ASSETS_DIR "assets"
#endif

namespace velmora::app {

std::string builtAssetsDir() { return VELMORA_ASSETS_DIR; }

std::string resourceRoot(const Options& options) {
  return options.assetsDir.empty() ? builtAssetsDir() : options.assetsDir;
}

std::string writableFolder(const Options& options) {
  return options.dataDir.empty() ? stage::FileUtils::defaultWritablePath() : options.dataDir;
}

std::string unusableFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (fs::exists(folder, ec)) return "it is not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "it cannot be created (" + ec.message() + ")";
  }
  // A file made and removed again: the only sure test that the save can be written there.
  std::string probe = (fs::path(folder) / ".velmora-write-check-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::string("nothing can be written in it (") + std::strerror(errno) + ")";
  const bool written = ::write(fd, "ok\n", 3) == 3 && ::fsync(fd) == 0;
  const int writeError = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!written) return std::string("nothing can be written in it (") + std::strerror(writeError) + ")";
  return {};
}

void tellThePlayerWhenTheSaveFails() {
  auto told = std::make_shared<bool>(false);
  stage::KeyValueStore::setWriteFailureHandler([told](const std::string& path, const std::string& why) {
    if (*told) return;
    *told = true;
    const std::string text = "The save file " + path + " cannot be written (" + why +
                             ").\nYou can play on; the game saves again as soon as the file can be written, "
                             "and until then what you win now is lost when the game ends.";
    // Shown from the frame loop, not from inside the flush that failed.
    stage::MainQueue::shared().post([text] { stage::MessageBox::show(kUnsavedTitle, text); });
  });
}

long chooseSeed(const Options& options) {
  return options.seed ? *options.seed : static_cast<long>(std::time(nullptr));
}

bool startLogFile(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  // The log appends to what it opens: empty the file first.
  std::FILE* fresh = std::fopen(path.c_str(), "w");
  if (fresh == nullptr) return false;
  std::fclose(fresh);
  return stage::setLogFile(path);
}

void logSeed(long seed) { stage::log("seed %ld", seed); }

void seedRandom(long seed) {
  Random::seedProcess(seed);
  logSeed(seed);
}

}  // namespace velmora::app
