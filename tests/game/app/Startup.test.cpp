#include "game/app/Startup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/base/FileUtils.hpp"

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

}  // namespace
}  // namespace velmora::app
