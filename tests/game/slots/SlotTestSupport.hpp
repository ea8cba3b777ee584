// Helpers of the slot mathematics tests: hand-made cells, an account at a chosen level, a log
// capture, and an independent copy of the generator to predict the draws a spin consumes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/common/DataCenterAccount.hpp"
#include "game/slots/common/SlotTypes.hpp"
#include "game/util/Random.hpp"
#include "tests/support/LogLines.hpp"

namespace velmora::slottest {

using testsupport::LogLines;

using slotmath::Symbol;

// An ordinary symbol, and a wild of the given number.
inline Symbol N(int id) { return Symbol{id, slotmath::SYMBOL_NORMAL}; }
inline Symbol W(int id) { return Symbol{id, slotmath::SYMBOL_WILD}; }

inline std::array<Symbol, slotmath::kReels> cells(std::initializer_list<Symbol> list) {
  std::array<Symbol, slotmath::kReels> out{};
  size_t i = 0;
  for (const Symbol& s : list) out[i++] = s;
  return out;
}

// A DataCenter over an in-memory store, at the start of the given level, with or without the
// scripted opening windows of a fresh install.
struct TestAccount {
  explicit TestAccount(int level = 1, bool freshInstall = false)
      : store(stage::KeyValueStore::inMemory()), center(*store), account(&center) {
    setLevel(level);
    if (!freshInstall) center.newInstallerSymbols.clear();
  }
  void setLevel(int level) { center.info.xp = level <= 1 ? 0 : center.levelThreshold(level - 1); }

  std::unique_ptr<stage::KeyValueStore> store;
  DataCenter center;
  slotmath::DataCenterAccount account;
};

// The draws a Random(seed) hands out, computed with a separate generator of the same algorithm.
class Draws {
 public:
  explicit Draws(long seed) { gen_.seed(seed); }
  long next() {
    ++used;
    return gen_.next();
  }
  int used = 0;

 private:
  Lrand48 gen_;
};

// The number of draws rng has consumed since it was seeded with seed (up to limit).
inline int drawsConsumed(Random& rng, long seed, int limit = 200) {
  const long probe = rng.draw();
  Lrand48 g;
  g.seed(seed);
  for (int i = 0; i < limit; ++i) {
    if (g.next() == probe) return i;
  }
  return -1;
}

}  // namespace velmora::slottest
