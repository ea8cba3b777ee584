// The game half of the headless stage (StageHarness): a fresh account over a fresh in-memory store,
// the clock of the day held by the test, the process-wide generator seeded, and the player's level.
#pragma once

#include <cstdint>

#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "tests/support/StageHarness.hpp"

namespace velmora::testsupport {

class SceneHarness : public StageHarness {
 protected:
  void TearDown() override;

  // A fresh account over the test's own store (store_, made if there is none yet), or over the
  // process-wide store.
  void freshAccountOnOwnStore();
  static void freshAccountOnSharedStore();
  // No account: the next one is made, on first use, over the process-wide store.
  static void dropAccount();
  // The account plays no first-install script (no scripted bonus kinds, no scripted windows).
  static void skipInstallerScripts();
  // Chips and boosters to play with.
  static void give(int64_t chips, int64_t boosters);
  // The experience at the start of a level.
  static void setLevel(int level);
  // The time of day the game reads (Util's time source) is the variable's value.
  void holdClock(const int64_t& now);
  // Seeds the process-wide generator.
  static void seed(long value);

  static DataCenter& center() { return *DataCenter::sharedCenter(); }
  static DataCenter& account() { return *DataCenter::sharedCenter(); }
  static stage::KeyValueStore& store() { return stage::KeyValueStore::shared(); }

 private:
  bool clockHeld_ = false;
};

}  // namespace velmora::testsupport
