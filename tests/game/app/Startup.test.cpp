#include "game/app/Startup.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"

namespace velmora::app {
namespace {

TEST(Startup, FindsTheBuildsAssetsAndTheUsersDataFolderUnlessToldOtherwise) {
  Options o;
  EXPECT_EQ(builtAssetsDir(), std::string(VELMORA_BINARY_DIR) + "/assets");
  EXPECT_EQ(resourceRoot(o), builtAssetsDir());
  EXPECT_EQ(writableFolder(o), stage::FileUtils::defaultWritablePath());
  o.assetsDir = "/elsewhere/assets";
  o.dataDir = "/tmp/velmora-data";
  EXPECT_EQ(resourceRoot(o), "/elsewhere/assets");
  EXPECT_EQ(writableFolder(o), "/tmp/velmora-data");
}

TEST(Startup, ReplaysTheRandomSequenceFromAGivenSeedAndElseUsesTheClock) {
  Options o;
  o.seed = 42;
  EXPECT_EQ(chooseSeed(o), 42);
  seedRandom(chooseSeed(o));
  const long first = ::lrand48();
  const long second = ::lrand48();
  seedRandom(42);
  EXPECT_EQ(::lrand48(), first);
  EXPECT_EQ(::lrand48(), second);

  o.seed.reset();
  const long before = static_cast<long>(std::time(nullptr));
  const long chosen = chooseSeed(o);
  EXPECT_GE(chosen, before);
  EXPECT_LE(chosen, static_cast<long>(std::time(nullptr)));
}

TEST(Startup, StartsANewLogFileEachRunInAFolderMadeForIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("velmora-startlog-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "logs" / "run.txt";
  auto text = [&file] {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };

  ASSERT_TRUE(startLogFile(file.string()));
  stage::log("first run");
  stage::setLogFile("");
  EXPECT_NE(text().find("first run"), std::string::npos) << text();

  ASSERT_TRUE(startLogFile(file.string()));
  stage::log("second run");
  stage::setLogFile("");
  EXPECT_EQ(text().find("first run"), std::string::npos) << "the earlier run's lines are still there: " << text();
  EXPECT_NE(text().find("second run"), std::string::npos) << text();

  EXPECT_FALSE(startLogFile((dir / "logs").string())) << "a folder is no log file";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora::app
