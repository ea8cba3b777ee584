#include "tools/sim/Arrangements.hpp"
#include "tools/sim/ChunkPlan.hpp"

#include <gtest/gtest.h>

#include <set>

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

TEST(ChunkPlan, KeepsTheChunksOfEarlierRunsWhereTheyWere) {
  // Runs of up to 2^18 - 1 chunks draw as they always did: chunk c from draw (c + 1) * 2^30.
  for (uint64_t c : {uint64_t{0}, uint64_t{1}, uint64_t{1000}, ChunkPlan::kStrides - 1}) {
    EXPECT_EQ(ChunkPlan::firstDraw(c), (c + 1) << 30) << c;
  }
  EXPECT_EQ(chunkGenerator(1, 0).state, advanced(1, uint64_t{1} << 30).state);
}

TEST(ChunkPlan, GivesEveryChunkARoomOfItsOwn) {
  // Sorted by first draw, the rooms of all chunks follow one another without a gap or an overlap,
  // from the end of stride 0 to the end of the period.
  const uint64_t m = ChunkPlan::kStrides;
  const uint64_t room = ChunkPlan::kRoomDraws;
  EXPECT_EQ(ChunkPlan::firstDraw(m), (uint64_t{1} << 30) + room);  // second room of stride 1
  EXPECT_EQ(ChunkPlan::firstDraw(2 * m), (uint64_t{1} << 30) + 2 * room);
  EXPECT_EQ(ChunkPlan::firstDraw(15 * m + m - 1) + room, uint64_t{1} << 48);
  // Room j of stride s is chunk (s - 1) + j * M: every slot belongs to exactly one chunk.
  for (uint64_t s : {uint64_t{1}, uint64_t{2}, uint64_t{77777}, m}) {
    for (uint64_t j = 0; j < ChunkPlan::kRoomsPerStride; ++j) {
      EXPECT_EQ(ChunkPlan::firstDraw((s - 1) + j * m), (s << 30) + j * room) << s << " " << j;
    }
  }
  // Stride 0 holds the strip build and the overflow stretch, below every room.
  EXPECT_LE(ChunkPlan::kOverflowEnd, ChunkPlan::firstDraw(0));
  // Base-game spins can never fill a room.
  EXPECT_LE(kBaseSpinDrawBound * ChunkPlan::kChunkSpins, room);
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

TEST(ArrangementPlan, BuildsEachArrangementJustBeforeItsFirstChunk) {
  ArrangementPlan plan;
  const ChunkPlan run{10 * ChunkPlan::kChunkSpins + 5, ChunkPlan::kChunkSpins};
  EXPECT_EQ(plan.count(run), 11u);
  EXPECT_EQ(plan.arrangementOf(7), 7 / ArrangementPlan::kChunksPerArrangement);
  std::set<uint64_t> lowBits;
  for (uint64_t a : {uint64_t{0}, uint64_t{1}, uint64_t{5}, uint64_t{1000}}) {
    // The build starts inside the reserve before the arrangement's first chunk, at least 2^24 draws
    // (far more than a build takes) before the chunk begins.
    const uint64_t firstChunk = a * ArrangementPlan::kChunksPerArrangement;
    const uint64_t shift = ArrangementPlan::buildShift(a);
    EXPECT_LT(shift, ArrangementPlan::kBuildReserve / 2);
    const uint64_t start = ((firstChunk + 1) << ChunkPlan::kStrideBits) - ArrangementPlan::kBuildReserve + shift;
    EXPECT_EQ(advanced(3, start).state, plan.generator(3, a).state);
    EXPECT_EQ(advanced(3, start + (ArrangementPlan::kBuildReserve - shift)).state, chunkGenerator(3, firstChunk).state) << a;
    EXPECT_GT(start, firstChunk << ChunkPlan::kStrideBits) << "after the chunk before starts";
    lowBits.insert(plan.generator(3, a).state & 0xFFFFFF);
  }
  EXPECT_EQ(lowBits.size(), 4u) << "builds start at different low bits of the state";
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
