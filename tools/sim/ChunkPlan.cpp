#include "tools/sim/ChunkPlan.hpp"

namespace velmora::sim {

namespace {

constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
constexpr uint64_t kA = 0x5DEECE66DULL;
constexpr uint64_t kC = 0xBULL;

// The affine map x -> a*x + c (mod 2^48) of 2^i steps, for i = 0 .. 47.
struct Step {
  uint64_t a;
  uint64_t c;
};

struct PowerSteps {
  Step of[48];
  constexpr PowerSteps() : of{} {
    uint64_t a = kA;
    uint64_t c = kC;
    for (auto& s : of) {
      s = {a, c};
      c = (c * (a + 1)) & kMask;
      a = (a * a) & kMask;
    }
  }
};

constexpr PowerSteps kPowers;

}  // namespace

Lrand48 advanced(const Lrand48& g, uint64_t n) {
  Lrand48 out = g;
  n &= kMask;
  for (int i = 0; n != 0; ++i, n >>= 1) {
    if (n & 1) out.state = (out.state * kPowers.of[i].a + kPowers.of[i].c) & kMask;
  }
  return out;
}

Lrand48 advanced(long seed, uint64_t n) {
  Lrand48 g;
  g.seed(seed);
  return advanced(g, n);
}

uint64_t drawsBetween(const Lrand48& from, const Lrand48& to) {
  // The generator's period modulo 2^(i+1) is 2^(i+1) (a = 1 mod 4, c odd), so 2^i steps keep the
  // low i bits of a state and flip bit i. Walking from `from`, bit i of the distance is therefore
  // set exactly when bit i still differs after the lower bits have been matched.
  uint64_t x = from.state & kMask;
  const uint64_t target = to.state & kMask;
  uint64_t n = 0;
  for (int i = 0; i < 48; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if ((x ^ target) & bit) {
      x = (x * kPowers.of[i].a + kPowers.of[i].c) & kMask;
      n |= bit;
    }
  }
  return n;
}

}  // namespace velmora::sim
