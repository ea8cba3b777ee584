/*
 * Puts the game's process-wide state, meaning the account, time source and random generator, under
 * a test's control, and takes the account and clock away again in TearDown.
 */
#include "tests/support/SceneHarness.hpp"

#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora::testsupport {

void SceneHarness::TearDown() {
  stopDirector();
  if (clockHeld_) Util::setTimeSource({});
  clockHeld_ = false;
  // The account goes before the base class drops store_, which it may have been built over.
  DataCenter::replaceShared(nullptr);
  StageHarness::TearDown();
}

void SceneHarness::freshAccountOnOwnStore() {
  // A second call builds the new account over the same store.
  if (!store_) freshOwnStore();
  DataCenter::replaceShared(std::make_unique<DataCenter>(*store_));
}

void SceneHarness::freshAccountOnSharedStore() {
  DataCenter::replaceShared(std::make_unique<DataCenter>(stage::KeyValueStore::shared()));
}

void SceneHarness::dropAccount() { DataCenter::replaceShared(nullptr); }

void SceneHarness::skipInstallerScripts() {
  center().newInstallerBonusTypes.clear();
  center().newInstallerSymbols.clear();
}

void SceneHarness::give(int64_t chips, int64_t boosters) {
  center().info.chips = chips;
  center().info.boosters = boosters;
}

// Level 5 takes levelThreshold(4); level 1 and below take 0.
void SceneHarness::setLevel(int level) { center().info.xp = level <= 1 ? 0 : center().levelThreshold(level - 1); }

void SceneHarness::holdClock(const int64_t& now) {
  // Held by reference: changing the variable moves the clock, and it must outlive every read of
  // the time.
  Util::setTimeSource([&now] { return now; });
  clockHeld_ = true;
}

void SceneHarness::seed(long value) { Random::seedProcess(value); }

}  // namespace velmora::testsupport
