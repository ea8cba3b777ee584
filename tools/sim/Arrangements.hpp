// Strip arrangements. A machine's strips are shuffled when it is built, and the game builds them
// again for every session and level change, so a player meets many arrangements. A run therefore
// builds the strips again at fixed points of the chunk plan: chunk c plays arrangement
// c / kChunksPerArrangement, whatever the thread count. Arrangement a takes its strip draws from the
// build area of its first chunk's room (ChunkPlan: the room's first 2^25 draws, where no spin draws),
// starting at r(a·K) + e(a), e(a) = (a·10368889 + 2^23) mod 2^24. A build takes one draw per strip
// position (fewer than 2^11), so it ends before r(a·K) + 2^24 + 2^11 < r(a·K) + 2^25: inside the
// build area, away from every chunk's draws, from the overflow stretch (which lies below 2^30) and
// from every other build (each room holds at most one). The shift e(a) spreads the builds over the
// 2^24 draws after which the low 24 bits of lrand48's state repeat (every room starts at a multiple
// of that): builds at the same place of every room would all draw the same values modulo a power of
// two. The half cycle 2^23 keeps every build's first draw off the low bits any chunk starts from
// ((c + 1)·10368889 mod 2^24 equals e(a) only for c = a − 1 + 2^23 modulo 2^24, beyond the last
// chunk). With one arrangement the strips are built once from the first draws of srand48(S), as
// replay builds them.
#pragma once

#include <cstdint>

#include "game/util/Random.hpp"
#include "tools/sim/ChunkPlan.hpp"

namespace velmora::sim {

struct ArrangementPlan {
  static constexpr uint64_t kChunksPerArrangement = 1;

  bool many = true;  // false: one arrangement, built from the seed's first draws

  [[nodiscard]] uint64_t arrangementOf(uint64_t chunk) const { return many ? chunk / kChunksPerArrangement : 0; }
  [[nodiscard]] uint64_t count(const ChunkPlan& plan) const {
    const uint64_t chunks = plan.chunks();
    return !many ? (chunks ? 1 : 0) : (chunks + kChunksPerArrangement - 1) / kChunksPerArrangement;
  }
  // Where inside its build area arrangement a's build starts, e(a).
  [[nodiscard]] static uint64_t buildShift(uint64_t a) {
    return (a * ChunkPlan::kLowBitStep + ChunkPlan::kLowCycle / 2) % ChunkPlan::kLowCycle;
  }
  // The first draw of arrangement a's build.
  [[nodiscard]] static uint64_t buildDraw(uint64_t a) { return ChunkPlan::roomStart(a * kChunksPerArrangement) + buildShift(a); }
  // The generator the strips of arrangement a draw from.
  [[nodiscard]] Lrand48 generator(long seed, uint64_t a) const {
    if (!many) {
      Lrand48 g;
      g.seed(seed);
      return g;
    }
    return advanced(seed, buildDraw(a));
  }
};

}  // namespace velmora::sim
