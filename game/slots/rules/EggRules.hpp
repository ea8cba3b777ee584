// The egg columns' rules (ATHENA's egg column, DRAGON FIRE's coin eggs): four slots beside the reel
// rows; every paid spin moves the eggs one slot down and sometimes drops a new egg in at the top; a
// bonus symbol in a row breaks the egg in that row's slot and pays it. The column of the game
// (game/bonus/BonusAthena) and velmora-sim both run these; the egg type is the caller's (it needs
// kind, from, slot and value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/util/Random.hpp"

namespace velmora::rules {

inline constexpr int32_t kEggMystery = 0;
inline constexpr int32_t kEggCoins = 1;
inline constexpr int32_t kEggFreeSpins = 2;

// The values an egg of a kind may hold at the player's level (chips, free spins, {0} for a mystery
// egg; empty for an unknown kind).
std::vector<int32_t> eggValues(int32_t kind, int level);
// How many values eggValues(kind, level) holds, without building the list.
std::size_t eggValueCount(int32_t kind, int level);
// ATHENA's kinds a new egg is drawn from: ten mystery entries, then one entry per free-spin value and
// one per chip value, each inserted at a place drawn from the list so far (one draw each).
std::vector<int32_t> eggKinds(Random& rng, int level);
// drawFrom(rng, eggKinds(rng, level)) without building the list: the same draws, the same kind.
int32_t drawEggKind(Random& rng, int level);
// DRAGON FIRE's kinds: one coin entry per chip value (no draw).
std::vector<int32_t> coinEggKinds(int level);
// Whether a new egg drops in this spin (one draw, one in six).
bool eggDrops(Random& rng);
// One entry of a list (one draw).
int32_t drawFrom(Random& rng, const std::vector<int32_t>& list);

struct EggPrize {
  int64_t coins = 0;
  int32_t spins = 0;
};
// What a broken egg pays: its chips or its free spins; a mystery egg draws free spins one time in
// ten, else chips (two draws).
EggPrize eggPrize(Random& rng, int32_t kind, int32_t value, int level);

// One paid spin's move: every egg one slot down; those that were in the last slot (3) go.
template <typename Egg>
void moveEggsDown(std::vector<Egg>& eggs) {
  for (auto it = eggs.begin(); it != eggs.end();) {
    if (it->slot < 4) {
      it->from = it->slot;
      it->slot += 1;
      ++it;
    } else {
      it = eggs.erase(it);
    }
  }
}

// Breaks the eggs in slot `row`, in their order, calling broken(egg) for each before it is paid,
// and adds what they pay to `prize`.
template <typename Egg, typename Broken>
void breakEggsInRow(std::vector<Egg>& eggs, int32_t row, Random& rng, int level, EggPrize& prize, Broken&& broken) {
  for (auto it = eggs.begin(); it != eggs.end();) {
    if (it->slot != row) {
      ++it;
      continue;
    }
    const Egg egg = *it;
    it = eggs.erase(it);
    broken(egg);
    const EggPrize p = eggPrize(rng, egg.kind, egg.value, level);
    prize.coins += p.coins;
    prize.spins += p.spins;
  }
}

}  // namespace velmora::rules
