#include "tools/sim/ChunkPlan.hpp"

namespace velmora::sim {

Lrand48 advanced(long seed, uint64_t n) {
  constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
  // The step x -> a*x + c; compose it with itself by squaring: (A, C) after 2^i steps.
  uint64_t a = 0x5DEECE66DULL;
  uint64_t c = 0xBULL;
  uint64_t totalA = 1;
  uint64_t totalC = 0;
  while (n != 0) {
    if (n & 1) {
      totalA = (totalA * a) & kMask;
      totalC = (totalC * a + c) & kMask;
    }
    c = (c * (a + 1)) & kMask;
    a = (a * a) & kMask;
    n >>= 1;
  }
  Lrand48 g;
  g.seed(seed);
  g.state = (g.state * totalA + totalC) & kMask;
  return g;
}

}  // namespace velmora::sim
