#include "tools/sim/Arrangements.hpp"
#include "tools/sim/ChunkPlan.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace velmora::sim {
namespace {

TEST(ChunkPlan, JumpsAheadExactlyAsManyDrawsAsStepping) {
  for (long seed : {0L, 1L, 42L, -7L}) {
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{1000}, uint64_t{65537}}) {
      Lrand48 stepped;
      stepped.seed(seed);
      for (uint64_t i = 0; i < n; ++i) stepped.next();
      EXPECT_EQ(advanced(seed, n).state, stepped.state) << "seed " << seed << " n " << n;
    }
  }
}

TEST(ChunkPlan, CutsARunIntoFixedChunksWithAShorterLastOne) {
  ChunkPlan plan{1000, 300};
  EXPECT_EQ(plan.chunks(), 4u);
  EXPECT_EQ(plan.spinsOf(0), 300u);
  EXPECT_EQ(plan.spinsOf(3), 100u);
  EXPECT_EQ(plan.spinsOf(4), 0u);
  EXPECT_TRUE(plan.fits());
  EXPECT_TRUE((ChunkPlan{ChunkPlan::maxSpins(), ChunkPlan::kChunkSpins}.fits()));
  EXPECT_FALSE((ChunkPlan{ChunkPlan::maxSpins() + 1, ChunkPlan::kChunkSpins}.fits()));
}

TEST(ChunkPlan, ReachesATrillionSpinsPerSeed) {
  EXPECT_GE(ChunkPlan::maxSpins(), uint64_t{1000000000000});
  EXPECT_TRUE((ChunkPlan{1000000000000, ChunkPlan::kChunkSpins}.fits()));
}

TEST(ChunkPlan, StartsEveryChunkAtItsOwnPlaceInTheCycleOfTheLowBits) {
  // lrand48's low 24 state bits repeat every 2^24 draws and every room starts at a multiple of
  // 2^24: the chunks' starts must still fall on 2^24 different places of that cycle, all of them.
  std::vector<bool> seen(ChunkPlan::kLowCycle, false);
  for (uint64_t c = 0; c < ChunkPlan::kMaxChunks; ++c) {
    const uint64_t low = ChunkPlan::firstDraw(c) % ChunkPlan::kLowCycle;
    ASSERT_FALSE(seen[low]) << "chunk " << c << " starts at the low bits of an earlier chunk";
    seen[low] = true;
  }
  // So do their generators' states (the draw's place and the state's low bits go together).
  std::set<uint64_t> states;
  for (uint64_t c = 0; c < 64; ++c) states.insert(chunkGenerator(5, c).state & (ChunkPlan::kLowCycle - 1));
  EXPECT_EQ(states.size(), 64u);
}

TEST(ChunkPlan, GivesEveryChunkARoomOfItsOwn) {
  // Sorted by first draw, the rooms of all chunks follow one another without a gap or an overlap,
  // from the end of stride 0 to the end of the period.
  const uint64_t m = ChunkPlan::kStrides;
  const uint64_t room = ChunkPlan::kRoomDraws;
  EXPECT_EQ(ChunkPlan::roomStart(0), uint64_t{1} << 30);
  EXPECT_EQ(ChunkPlan::roomStart(m), (uint64_t{1} << 30) + room);  // second room of stride 1
  EXPECT_EQ(ChunkPlan::roomStart(2 * m), (uint64_t{1} << 30) + 2 * room);
  EXPECT_EQ(ChunkPlan::roomStart(15 * m + m - 1) + room, uint64_t{1} << 48);
  // Room j of stride s is chunk (s - 1) + j * M: every slot belongs to exactly one chunk.
  for (uint64_t s : {uint64_t{1}, uint64_t{2}, uint64_t{77777}, m}) {
    for (uint64_t j = 0; j < ChunkPlan::kRoomsPerStride; ++j) {
      EXPECT_EQ(ChunkPlan::roomStart((s - 1) + j * m), (s << 30) + j * room) << s << " " << j;
    }
  }
  // A chunk starts past its room's build area and may draw up to the room's end, which always
  // leaves more than a chunk of base-game spins can take.
  for (uint64_t c : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{1000}, m - 1, m, 15 * m + m - 1}) {
    EXPECT_GE(ChunkPlan::firstDraw(c), ChunkPlan::roomStart(c) + ChunkPlan::kBuildDraws) << c;
    EXPECT_EQ(ChunkPlan::firstDraw(c) + ChunkPlan::roomOf(c), ChunkPlan::roomStart(c) + room) << c;
    EXPECT_LE(kBaseSpinDrawBound * ChunkPlan::kChunkSpins, ChunkPlan::roomOf(c)) << c;
  }
  // Stride 0 holds the strip build and the overflow stretch, below every room.
  EXPECT_LE(ChunkPlan::kOverflowEnd, ChunkPlan::roomStart(0));
  EXPECT_EQ(chunkGenerator(1, 0).state, advanced(1, ChunkPlan::firstDraw(0)).state);
}

TEST(ChunkPlan, MeasuresTheDrawsBetweenTwoStates) {
  for (long seed : {0L, 1L, -7L}) {
    Lrand48 start;
    start.seed(seed);
    Lrand48 stepped = start;
    for (uint64_t n = 0; n < 3000; ++n) {
      ASSERT_EQ(drawsBetween(start, stepped), n) << "seed " << seed;
      stepped.next();
    }
    for (uint64_t n : {uint64_t{1} << 26, (uint64_t{1} << 26) + 1, uint64_t{123456789012345}, (uint64_t{1} << 48) - 1}) {
      EXPECT_EQ(drawsBetween(start, advanced(start, n)), n) << "seed " << seed << " n " << n;
    }
  }
}

TEST(ChunkPlan, StartsAPrivateRandomWhereTheChunkGeneratorStands) {
  // A chunk's Random draws what its Lrand48 would draw, and leaves the given state alone.
  Lrand48 g = chunkGenerator(9, 3);
  const Lrand48 start = g;
  Random r(start);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.draw(), g.next()) << "draw " << i;
  EXPECT_EQ(Random(start).below(1000), Lrand48(start).next() % 1000);
  // The process-wide generator is not touched.
  ::srand48(123);
  const long expected = ::lrand48();
  ::srand48(123);
  Random(start).draw();
  EXPECT_EQ(::lrand48(), expected);
}

TEST(ArrangementPlan, BuildsEachArrangementInTheBuildAreaOfItsFirstChunksRoom) {
  ArrangementPlan plan;
  const ChunkPlan run{10 * ChunkPlan::kChunkSpins + 5, ChunkPlan::kChunkSpins};
  EXPECT_EQ(plan.count(run), 11u);
  EXPECT_EQ(plan.arrangementOf(7), 7 / ArrangementPlan::kChunksPerArrangement);
  constexpr uint64_t kBuildBound = uint64_t{1} << 11;  // draws of one build: one per strip position
  std::set<uint64_t> lowBits;
  for (uint64_t a : {uint64_t{0}, uint64_t{1}, uint64_t{5}, uint64_t{1000}, ChunkPlan::kMaxChunks - 1}) {
    // The build lies in the head of its first chunk's room, which no chunk draws from and which
    // lies above the overflow stretch.
    const uint64_t firstChunk = a * ArrangementPlan::kChunksPerArrangement;
    const uint64_t start = ArrangementPlan::buildDraw(a);
    EXPECT_EQ(advanced(3, start).state, plan.generator(3, a).state);
    EXPECT_GE(start, ChunkPlan::roomStart(firstChunk)) << a;
    EXPECT_LE(start + kBuildBound, ChunkPlan::roomStart(firstChunk) + ChunkPlan::kBuildDraws) << a;
    EXPECT_LT(start + kBuildBound, ChunkPlan::firstDraw(firstChunk)) << a;
    EXPECT_GE(start, ChunkPlan::kOverflowEnd) << a;
    lowBits.insert(plan.generator(3, a).state & 0xFFFFFF);
  }
  EXPECT_EQ(lowBits.size(), 5u) << "builds start at different low bits of the state";
  // No build starts where any chunk starts in the cycle of the low bits.
  std::vector<bool> chunkStarts(ChunkPlan::kLowCycle, false);
  for (uint64_t c = 0; c < ChunkPlan::kMaxChunks; ++c) chunkStarts[ChunkPlan::startShift(c)] = true;
  for (uint64_t a = 0; a < ChunkPlan::kMaxChunks; ++a) {
    ASSERT_FALSE(chunkStarts[ArrangementPlan::buildShift(a)]) << "arrangement " << a;
  }
  ArrangementPlan one;
  one.many = false;
  EXPECT_EQ(one.count(run), 1u);
  EXPECT_EQ(one.arrangementOf(9), 0u);
  Lrand48 seeded;
  seeded.seed(3);
  EXPECT_EQ(one.generator(3, 4).state, seeded.state);
}

}  // namespace
}  // namespace velmora::sim
