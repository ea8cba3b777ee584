// The stop checks: the statistics on sequences whose faults are known, and a sound generator on the
// machines' own strips passing the whole family at 99 % after Holm's correction.
#include "tools/sim/RngChecks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/util/Random.hpp"

namespace velmora::sim {
namespace {

bool familyPasses(const std::vector<RngTest>& tests) {
  for (const RngTest& t : tests) {
    if (t.holm < 0.01) return false;
  }
  return true;
}

const RngTest& find(const std::vector<RngTest>& tests, int reel, const std::string& name) {
  for (const RngTest& t : tests) {
    if (t.reel == reel && t.test == name) return t;
  }
  static const RngTest none{};
  ADD_FAILURE() << "no " << name << " test on reel " << reel;
  return none;
}

TEST(RngChecks, DistributionFunctionsGiveTheTabulatedValues) {
  // Chi-square upper tails: 3.841 at 1 and 124.342 at 100 degrees of freedom are the 5 % points.
  EXPECT_NEAR(chiSquareUpper(3.841459, 1), 0.05, 1e-6);
  EXPECT_NEAR(chiSquareUpper(124.3421, 100), 0.05, 1e-5);
  EXPECT_NEAR(chiSquareUpper(18.307, 10), 0.05, 1e-4);
  EXPECT_NEAR(chiSquareUpper(2.0, 2), std::exp(-1.0), 1e-12);
  EXPECT_DOUBLE_EQ(chiSquareUpper(0, 5), 1.0);
  EXPECT_NEAR(normalTwoSided(1.959964), 0.05, 1e-6);
  EXPECT_NEAR(normalTwoSided(-2.575829), 0.01, 1e-6);
  EXPECT_DOUBLE_EQ(normalTwoSided(0), 1.0);
}

TEST(RngChecks, HolmMultipliesTheSmallestByTheNumberOfTestsAndKeepsTheOrder) {
  const std::vector<double> adjusted = holmAdjusted({0.04, 0.001, 0.03, 0.5});
  ASSERT_EQ(adjusted.size(), 4u);
  EXPECT_DOUBLE_EQ(adjusted[1], 0.004);  // 4 * 0.001
  EXPECT_DOUBLE_EQ(adjusted[2], 0.09);   // 3 * 0.03
  EXPECT_DOUBLE_EQ(adjusted[0], 0.09);   // 2 * 0.04 = 0.08, but never below the step before
  EXPECT_DOUBLE_EQ(adjusted[3], 0.5);
  EXPECT_DOUBLE_EQ(holmAdjusted({0.9, 0.8})[0], 1.0);
}

// Stops of `reels` strips of the given lengths drawn from lrand48 as the machines draw them.
std::vector<StopSequence> soundStops(const std::vector<int32_t>& lengths, uint64_t spins, long seed) {
  std::vector<StopSequence> reels;
  for (int32_t l : lengths) reels.emplace_back(l);
  Lrand48 g;
  g.seed(seed);
  for (uint64_t i = 0; i < spins; ++i) {
    for (StopSequence& s : reels) s.add(static_cast<int32_t>(g.next() % s.length));
  }
  return reels;
}

TEST(RngChecks, FindsABiasAStickyReelAndAnAlternatingReel) {
  const uint64_t n = 200000;
  std::vector<StopSequence> reels = soundStops({50, 51, 52, 53}, n, 3);
  EXPECT_TRUE(familyPasses(rngTests(reels)));
  // Reel 0: position 0 comes up a quarter more often than it should.
  // Reel 1: the reel stays where it was one spin in ten.
  // Reel 2: high and low alternate strictly.
  // Reel 3: the next stop is the last one plus 1 to 5.
  std::vector<StopSequence> faulty = {StopSequence(50), StopSequence(51), StopSequence(52), StopSequence(53)};
  Lrand48 g;
  g.seed(4);
  int32_t stuck = 0;
  int32_t walk = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const long d = g.next();
    faulty[0].add(g.next() % 200 == 0 ? 0 : static_cast<int32_t>(d % 50));
    if (g.next() % 10 != 0) stuck = static_cast<int32_t>(g.next() % 51);
    faulty[1].add(stuck);
    faulty[2].add(static_cast<int32_t>(i % 2 == 0 ? g.next() % 26 : 26 + g.next() % 26));
    walk = static_cast<int32_t>((walk + 1 + g.next() % 5) % 53);
    faulty[3].add(walk);
  }
  const std::vector<RngTest> tests = rngTests(faulty);
  EXPECT_FALSE(familyPasses(tests));
  EXPECT_LT(find(tests, 0, "chi-square").holm, 0.01);
  EXPECT_GE(find(tests, 0, "serial correlation").holm, 0.01);
  EXPECT_LT(find(tests, 1, "serial correlation").holm, 0.01);
  EXPECT_LT(find(tests, 1, "runs").holm, 0.01);
  EXPECT_LT(find(tests, 2, "runs").holm, 0.01);
  EXPECT_GE(find(tests, 2, "chi-square").holm, 0.01);
  EXPECT_LT(find(tests, 3, "serial correlation").holm, 0.01);
}

TEST(RngChecks, JoinsSequencesAsIfTheStopsHadComeInOneRun) {
  std::vector<StopSequence> whole = soundStops({7}, 1000, 9);
  StopSequence left(7);
  StopSequence right(7);
  Lrand48 g;
  g.seed(9);
  for (int i = 0; i < 1000; ++i) (i < 377 ? left : right).add(static_cast<int32_t>(g.next() % 7));
  left.append(right);
  EXPECT_EQ(left, whole[0]);
  StopSequence empty(7);
  empty.append(whole[0]);
  EXPECT_EQ(empty, whole[0]);
}

}  // namespace
}  // namespace velmora::sim
