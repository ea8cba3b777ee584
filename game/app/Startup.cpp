/*
 * Turns the parsed options into the folders and seed of a run, with a default for each one left
 * out, and starts the log and the random generator. Seeding also logs the seed; logging it alone
 * serves a caller that seeds elsewhere.
 */
#include "game/app/Startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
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

long chooseSeed(const Options& options) {
  // Tests whether a seed was given, not its value, so a given 0 is kept.
  return options.seed ? *options.seed : static_cast<long>(std::time(nullptr));
}

bool startLogFile(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent and needs no folder. An error here is dropped because the
  // fopen below then fails and reports it.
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
