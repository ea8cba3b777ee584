#include "game/app/Startup.hpp"

#include <cstdlib>
#include <ctime>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"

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

long chooseSeed(const Options& options) {
  return options.seed ? *options.seed : static_cast<long>(std::time(nullptr));
}

void seedRandom(long seed) {
  ::srand48(seed);
  stage::log("seed %ld", seed);
}

}  // namespace velmora::app
