// Strip arrangements. A machine's strips are shuffled when it is built, and the game builds them
// again for every session and level change, so a player meets many arrangements. A run therefore
// builds the strips again at fixed points of the chunk plan: chunk c plays arrangement
// c / kChunksPerArrangement, whatever the thread count. Arrangement a takes its strip draws from the
// seed's lrand48 sequence inside the last kBuildReserve = 2^25 draws before its first chunk, at
// (a·K + 1)·2^30 − 2^25 + (a·10368889 mod 2^24). A build takes one draw per strip position (fewer
// than 2^11), so it ends more than 2^24 − 2^11 draws before the chunk, and the chunk before uses far
// fewer than 2^30 − 2^25 draws: no build shares a draw with a spin or with another build. The shift
// a·10368889 mod 2^24 (an odd number near 0.618·2^24) spreads the builds over the 2^24 draws after
// which the low 24 bits of lrand48's state repeat (2^30 is a multiple of that): builds at the same
// place before every chunk would all draw the same values modulo a power of two, and builds close
// together would draw nearly the same. With one arrangement the strips are built once from the
// first draws of srand48(S), as replay builds them.
#pragma once

#include <cstdint>

#include "game/util/Random.hpp"
#include "tools/sim/ChunkPlan.hpp"

namespace velmora::sim {

struct ArrangementPlan {
  static constexpr uint64_t kChunksPerArrangement = 1;
  static constexpr uint64_t kBuildReserve = uint64_t{1} << 25;

  bool many = true;  // false: one arrangement, built from the seed's first draws

  [[nodiscard]] uint64_t arrangementOf(uint64_t chunk) const { return many ? chunk / kChunksPerArrangement : 0; }
  [[nodiscard]] uint64_t count(const ChunkPlan& plan) const {
    const uint64_t chunks = plan.chunks();
    return !many ? (chunks ? 1 : 0) : (chunks + kChunksPerArrangement - 1) / kChunksPerArrangement;
  }
  // Where inside its reserve arrangement a's build starts.
  [[nodiscard]] static uint64_t buildShift(uint64_t a) { return (a * 10368889) % (kBuildReserve / 2); }
  // The generator the strips of arrangement a draw from.
  [[nodiscard]] Lrand48 generator(long seed, uint64_t a) const {
    if (!many) {
      Lrand48 g;
      g.seed(seed);
      return g;
    }
    return advanced(seed, ((a * kChunksPerArrangement + 1) << ChunkPlan::kStrideBits) - kBuildReserve + buildShift(a));
  }
};

}  // namespace velmora::sim
