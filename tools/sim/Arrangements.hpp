// Strip arrangements. A machine's strips are shuffled when it is built, and the game builds them
// again for every session and level change, so a player meets many arrangements. A run therefore
// builds the strips again at fixed points of the chunk plan: chunk c plays arrangement
// c / kChunksPerArrangement, whatever the thread count. Arrangement a takes its strip draws from the
// seed's lrand48 sequence inside the last kBuildReserve = 2^16 draws before its first chunk, at
// (a·K + 1)·2^30 − 2^16 + (a·40503 mod 2^15). A build takes one draw per strip position (fewer than
// 2^11), so it ends more than 2^14 draws before the chunk, and the chunk before uses far fewer than
// 2^30 − 2^16 draws: no build shares a draw with a spin or with another build. The shift by
// a·40503 mod 2^15 keeps the builds from starting at the same low bits of the generator's state (the
// low 24 bits of lrand48's state repeat every 2^24 draws, and 2^30 is a multiple of that), which
// would give every arrangement the same first draws modulo a power of two. With one arrangement the
// strips are built once from the first draws of srand48(S), as replay builds them.
#pragma once

#include <cstdint>

#include "game/util/Random.hpp"
#include "tools/sim/ChunkPlan.hpp"

namespace velmora::sim {

struct ArrangementPlan {
  static constexpr uint64_t kChunksPerArrangement = 1;
  static constexpr uint64_t kBuildReserve = uint64_t{1} << 16;

  bool many = true;  // false: one arrangement, built from the seed's first draws

  [[nodiscard]] uint64_t arrangementOf(uint64_t chunk) const { return many ? chunk / kChunksPerArrangement : 0; }
  [[nodiscard]] uint64_t count(const ChunkPlan& plan) const {
    const uint64_t chunks = plan.chunks();
    return !many ? (chunks ? 1 : 0) : (chunks + kChunksPerArrangement - 1) / kChunksPerArrangement;
  }
  // Where inside its reserve arrangement a's build starts.
  [[nodiscard]] static uint64_t buildShift(uint64_t a) { return (a * 40503) % (kBuildReserve / 2); }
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
