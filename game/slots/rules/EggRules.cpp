#include "game/slots/rules/EggRules.hpp"

namespace velmora::rules {

std::vector<int32_t> eggValues(int32_t kind, int level) {
  if (kind == kEggCoins) {
    std::vector<int32_t> values;
    if (level >= 20) {
      values = {25000, 22500, 20000, 17500, 15000, 12500, 10000};
    } else if (level >= 10) {
      values = {9000, 8000, 7500, 7000, 6000, 5000};
    } else if (level >= 5) {
      values = {4000, 3500, 3000, 2500, 2000, 1800, 1600, 1500, 1400, 1200, 1000};
    }
    for (int32_t v : {900, 800, 700, 600, 500, 450, 400, 350, 300, 250, 200, 150, 100, 50}) values.push_back(v);
    return values;
  }
  if (kind == kEggFreeSpins) {
    if (level >= 10) return {25, 20, 15, 12, 10, 7};
    return {10, 7};
  }
  if (kind == kEggMystery) return {0};
  return {};
}

std::vector<int32_t> eggKinds(Random& rng, int level) {
  std::vector<int32_t> types(10, kEggMystery);
  auto insert = [&](int32_t kind) {
    const auto at = static_cast<std::size_t>(rng.draw()) % types.size();
    types.insert(types.begin() + static_cast<std::ptrdiff_t>(at), kind);
  };
  for (std::size_t n = eggValues(kEggFreeSpins, level).size(); n > 0; --n) insert(kEggFreeSpins);
  for (std::size_t n = eggValues(kEggCoins, level).size(); n > 0; --n) insert(kEggCoins);
  return types;
}

std::vector<int32_t> coinEggKinds(int level) { return std::vector<int32_t>(eggValues(kEggCoins, level).size(), kEggCoins); }

bool eggDrops(Random& rng) { return rng.draw() % 6 == 1; }

int32_t drawFrom(Random& rng, const std::vector<int32_t>& list) {
  return list[static_cast<std::size_t>(rng.draw()) % list.size()];
}

EggPrize eggPrize(Random& rng, int32_t kind, int32_t value, int level) {
  EggPrize p;
  if (kind == kEggCoins) {
    p.coins = value;
  } else if (kind == kEggFreeSpins) {
    p.spins = value;
  } else if (kind == kEggMystery) {
    if (rng.draw() % 10 == 1) {
      p.spins = drawFrom(rng, eggValues(kEggFreeSpins, level));
    } else {
      p.coins = drawFrom(rng, eggValues(kEggCoins, level));
    }
  }
  return p;
}

}  // namespace velmora::rules
