#include "game/slots/rules/EggRules.hpp"

#include <array>
#include <iterator>

namespace velmora::rules {

namespace {

// The chip values: a part that grows with the level, then the values every level has.
constexpr int32_t kCoinsFrom20[] = {25000, 22500, 20000, 17500, 15000, 12500, 10000};
constexpr int32_t kCoinsFrom10[] = {9000, 8000, 7500, 7000, 6000, 5000};
constexpr int32_t kCoinsFrom5[] = {4000, 3500, 3000, 2500, 2000, 1800, 1600, 1500, 1400, 1200, 1000};
constexpr int32_t kCoinsAlways[] = {900, 800, 700, 600, 500, 450, 400, 350, 300, 250, 200, 150, 100, 50};
constexpr int32_t kSpinsFrom10[] = {25, 20, 15, 12, 10, 7};
constexpr int32_t kSpinsBelow10[] = {10, 7};
constexpr int32_t kMysteryValues[] = {0};

struct Values {
  const int32_t* first = nullptr;  // the level's part (coins) or the whole list
  std::size_t firstCount = 0;
  const int32_t* rest = nullptr;   // the coins every level has
  std::size_t restCount = 0;
  [[nodiscard]] std::size_t size() const { return firstCount + restCount; }
};

template <std::size_t N>
Values whole(const int32_t (&list)[N]) {
  return Values{list, N, nullptr, 0};
}

Values valuesOf(int32_t kind, int level) {
  if (kind == kEggCoins) {
    Values v = level >= 20 ? whole(kCoinsFrom20) : level >= 10 ? whole(kCoinsFrom10) : level >= 5 ? whole(kCoinsFrom5) : Values{};
    v.rest = kCoinsAlways;
    v.restCount = std::size(kCoinsAlways);
    return v;
  }
  if (kind == kEggFreeSpins) return level >= 10 ? whole(kSpinsFrom10) : whole(kSpinsBelow10);
  if (kind == kEggMystery) return whole(kMysteryValues);
  return {};
}

// The draws of ATHENA's kind list: ten mystery entries, then one entry per free-spin value and one
// per chip value, each inserted at a place drawn from the list so far. Returns how many.
struct Insert {
  int32_t kind;
  std::size_t at;
};
constexpr std::size_t kMostInserts = std::size(kSpinsFrom10) + std::size(kCoinsFrom5) + std::size(kCoinsAlways);
constexpr std::size_t kMysteryEntries = 10;

std::size_t drawKindInserts(Random& rng, int level, std::array<Insert, kMostInserts>& out) {
  std::size_t n = 0;
  auto insert = [&](int32_t kind) {
    const auto at = static_cast<std::size_t>(rng.draw()) % (kMysteryEntries + n);
    out[n++] = Insert{kind, at};
  };
  for (std::size_t k = valuesOf(kEggFreeSpins, level).size(); k > 0; --k) insert(kEggFreeSpins);
  for (std::size_t k = valuesOf(kEggCoins, level).size(); k > 0; --k) insert(kEggCoins);
  return n;
}

}  // namespace

std::vector<int32_t> eggValues(int32_t kind, int level) {
  const Values v = valuesOf(kind, level);
  std::vector<int32_t> values(v.first, v.first + v.firstCount);
  values.insert(values.end(), v.rest, v.rest + v.restCount);
  return values;
}

std::size_t eggValueCount(int32_t kind, int level) { return valuesOf(kind, level).size(); }

std::vector<int32_t> eggKinds(Random& rng, int level) {
  std::array<Insert, kMostInserts> inserts;
  const std::size_t n = drawKindInserts(rng, level, inserts);
  std::vector<int32_t> types;
  types.reserve(kMysteryEntries + n);
  types.assign(kMysteryEntries, kEggMystery);
  for (std::size_t i = 0; i < n; ++i) types.insert(types.begin() + static_cast<std::ptrdiff_t>(inserts[i].at), inserts[i].kind);
  return types;
}

int32_t drawEggKind(Random& rng, int level) {
  std::array<Insert, kMostInserts> inserts;
  const std::size_t n = drawKindInserts(rng, level, inserts);
  // The entry drawn, followed back through the inserts: the one that put it there, or one of the
  // ten mystery entries.
  std::size_t at = static_cast<std::size_t>(rng.draw()) % (kMysteryEntries + n);
  for (std::size_t i = n; i-- > 0;) {
    if (at == inserts[i].at) return inserts[i].kind;
    if (at > inserts[i].at) --at;
  }
  return kEggMystery;
}

std::vector<int32_t> coinEggKinds(int level) { return std::vector<int32_t>(eggValueCount(kEggCoins, level), kEggCoins); }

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
