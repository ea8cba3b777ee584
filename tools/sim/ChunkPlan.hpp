// How a run of N spins is cut into chunks and which generator each chunk draws from. The cut does
// not depend on the number of threads, so any thread count gives the same spins and the same sheet.
//
// Seeding: every chunk draws from the one lrand48 sequence that srand48(S) starts. The machine's
// strips are built from its first draws (as `velmora-sim replay` and the game do); chunk c starts at
// draw (c + 1) * 2^30 of that sequence (the generator jumped ahead, not stepped). A chunk of 2^18
// spins takes at most about 2^18 * 20 draws, far fewer than 2^30, so no two chunks ever share a
// draw, and up to 2^18 - 1 chunks fit into the 2^48 period.
#pragma once

#include <cstdint>

#include "game/util/Random.hpp"

namespace velmora::sim {

struct ChunkPlan {
  static constexpr uint64_t kChunkSpins = uint64_t{1} << 18;
  static constexpr int kStrideBits = 30;
  static constexpr uint64_t kMaxChunks = (uint64_t{1} << (48 - kStrideBits)) - 1;

  uint64_t spins = 0;
  uint64_t chunkSpins = kChunkSpins;

  [[nodiscard]] uint64_t chunks() const { return chunkSpins == 0 ? 0 : (spins + chunkSpins - 1) / chunkSpins; }
  // Spins of chunk c (the last one may be shorter).
  [[nodiscard]] uint64_t spinsOf(uint64_t c) const {
    uint64_t begin = c * chunkSpins;
    return begin >= spins ? 0 : (spins - begin < chunkSpins ? spins - begin : chunkSpins);
  }
  // True when the run fits into the generator's period without overlap.
  [[nodiscard]] bool fits() const { return chunkSpins > 0 && chunks() <= kMaxChunks && chunkSpins <= kChunkSpins; }
};

// The generator srand48(seed) gives, advanced by n draws (in O(log n) steps).
Lrand48 advanced(long seed, uint64_t n);

// The generator of chunk c of a run seeded with S.
inline Lrand48 chunkGenerator(long seed, uint64_t chunk) {
  return advanced(seed, (chunk + 1) << ChunkPlan::kStrideBits);
}

}  // namespace velmora::sim
