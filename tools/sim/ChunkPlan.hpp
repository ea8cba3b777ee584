// How a run of N spins is cut into chunks and which stretch of the generator each chunk draws from.
// The cut does not depend on the number of threads or processes, so any split of the chunks gives the
// same spins and the same sheet.
//
// Every chunk draws from the one lrand48 sequence that srand48(S) starts; draw i is the i-th value
// after srand48(S) (i from 0). The sequence has period 2^48 and is laid out as follows:
//
//   * draws [0, 2^30), stride 0: the machine's strips are built from its first draws (as
//     `velmora-sim replay` and the game do); [2^24, 2^30) is the overflow stretch (below);
//   * strides 1 .. 2^18 - 1, each of 2^30 draws, are cut into 16 rooms of 2^26 draws;
//   * chunk c gets room (c div M) of stride (c mod M) + 1, M = 2^18 - 1, which begins at draw
//     r(c) = ((c mod M) + 1) * 2^30 + (c div M) * 2^26;
//   * the first half of a room, [r(c), r(c) + 2^25), is kept for the strip build of an arrangement
//     (Arrangements.hpp) and no spin draws there;
//   * chunk c starts at draw r(c) + 2^25 + d(c), d(c) = (c + 1) * 10,368,889 mod 2^24, and may
//     take the draws up to the room's end, 2^25 - d(c) > 2^24 of them.
//
// The shift d(c) is there because lrand48's low 24 state bits repeat every 2^24 draws and r(c) is a
// multiple of 2^24: chunks that all started at their room's first draw would all start from the
// same low bits, and a reel whose stop is read from those bits alone (a strip of 128 positions)
// would stop alike in every chunk. 10,368,889 is odd (near 0.618 * 2^24), so d(c) differs for all
// 2^24 > 16 M chunk numbers and spreads the chunks' starts evenly over that cycle.
//
// 16 M chunks of 2^18 spins make 1.0995e12 spins per seed. Rooms never overlap one another nor
// stride 0, so two chunks share a draw only if one of them takes more than its room; the driver
// measures every chunk's draws exactly (drawsBetween) and a chunk that would spill over is played
// again from the overflow stretch (see SpinRunner), so no sheet ever counts a draw twice, however
// long a spin's chain grows.
#pragma once

#include <cstdint>

#include "game/util/Random.hpp"

namespace velmora::sim {

struct ChunkPlan {
  static constexpr uint64_t kChunkSpins = uint64_t{1} << 18;
  static constexpr int kStrideBits = 30;
  static constexpr int kRoomBits = 26;
  static constexpr uint64_t kStrides = (uint64_t{1} << (48 - kStrideBits)) - 1;  // M: strides 1 .. M
  static constexpr uint64_t kRoomsPerStride = uint64_t{1} << (kStrideBits - kRoomBits);
  static constexpr uint64_t kMaxChunks = kStrides * kRoomsPerStride;
  static constexpr uint64_t kRoomDraws = uint64_t{1} << kRoomBits;
  static constexpr uint64_t kOverflowStart = uint64_t{1} << 24;
  static constexpr uint64_t kOverflowEnd = uint64_t{1} << kStrideBits;
  static constexpr uint64_t kBuildDraws = uint64_t{1} << 25;    // the build area at a room's head
  static constexpr uint64_t kLowCycle = uint64_t{1} << 24;      // the low state bits' period
  static constexpr uint64_t kLowBitStep = 10368889;             // odd, near 0.618 * 2^24

  uint64_t spins = 0;
  uint64_t chunkSpins = kChunkSpins;

  [[nodiscard]] uint64_t chunks() const { return chunkSpins == 0 ? 0 : (spins + chunkSpins - 1) / chunkSpins; }
  // Spins of chunk c (the last one may be shorter).
  [[nodiscard]] uint64_t spinsOf(uint64_t c) const {
    uint64_t begin = c * chunkSpins;
    return begin >= spins ? 0 : (spins - begin < chunkSpins ? spins - begin : chunkSpins);
  }
  // True when the run's chunks all have rooms of their own.
  [[nodiscard]] bool fits() const { return chunkSpins > 0 && chunks() <= kMaxChunks && chunkSpins <= kChunkSpins; }
  // The most spins one seed gives.
  static constexpr uint64_t maxSpins() { return kMaxChunks * kChunkSpins; }

  // The first draw of chunk c's room, r(c).
  static constexpr uint64_t roomStart(uint64_t chunk) {
    return ((chunk % kStrides) + 1) << kStrideBits | (chunk / kStrides) << kRoomBits;
  }
  // Where in the cycle of the low state bits chunk c starts, d(c).
  static constexpr uint64_t startShift(uint64_t chunk) { return ((chunk + 1) * kLowBitStep) % kLowCycle; }
  // The first draw of chunk c.
  static constexpr uint64_t firstDraw(uint64_t chunk) { return roomStart(chunk) + kBuildDraws + startShift(chunk); }
  // The draws chunk c may take before it reaches the end of its room.
  static constexpr uint64_t roomOf(uint64_t chunk) { return kRoomDraws - kBuildDraws - startShift(chunk); }
};

// The generator srand48(seed) gives, advanced by n draws (in O(log n) steps).
Lrand48 advanced(long seed, uint64_t n);
// The state g advanced by n draws.
Lrand48 advanced(const Lrand48& g, uint64_t n);

// How many draws lead from state `from` to state `to` (0 to 2^48 - 1): the one n with
// advanced(from, n).state == to.state. The generator runs through all 2^48 states, so n exists.
uint64_t drawsBetween(const Lrand48& from, const Lrand48& to);

// The generator of chunk c of a run seeded with S.
inline Lrand48 chunkGenerator(long seed, uint64_t chunk) { return advanced(seed, ChunkPlan::firstDraw(chunk)); }

// The most draws one base-game spin can take: the five stops, the gate draw of the extended
// machines, a and b, one symbol-gate draw, and at most two draws for each of at most 20 placed cells.
inline constexpr uint64_t kBaseSpinDrawBound = 5 + 1 + 2 + 1 + 2 * 20;
static_assert(ChunkPlan::kChunkSpins * kBaseSpinDrawBound <= ChunkPlan::kRoomDraws - ChunkPlan::kBuildDraws - ChunkPlan::kLowCycle,
              "a chunk of base-game spins must fit the smallest room a chunk gets");
static_assert(ChunkPlan::roomStart(ChunkPlan::kMaxChunks - 1) + ChunkPlan::kRoomDraws == uint64_t{1} << 48,
              "the last room ends at the end of the period");
static_assert(ChunkPlan::kMaxChunks <= ChunkPlan::kLowCycle, "every chunk starts at another place of the low bits' cycle");

}  // namespace velmora::sim
