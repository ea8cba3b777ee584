// The chunk plan's room rests on a bound of the draws one base-game spin takes. Every machine, on
// both evaluations, stays within it spin by spin; the most draws seen are far below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/FastMachine.hpp"
#include "tools/sim/Machines.hpp"

namespace velmora::sim {
namespace {

// Run for every machine of the registry (the simulator's list).
class DrawBoundOf : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryMachine, DrawBoundOf, testing::ValuesIn(machineNames()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

TEST_P(DrawBoundOf, NoBaseGameSpinTakesMoreDrawsThanTheBound) {
  const std::string& name = GetParam();
  SimAccount account(1, false);
  Random buildRng(3);
  auto logic = buildMachine(name, account, buildRng);
  ASSERT_TRUE(logic) << name;
  logic->setLogging(false);
  FastMachine fast(modelOf(*logic));
  Lrand48 g;
  g.seed(17);
  Random rng(g);
  slotmath::SpinResult result;
  uint64_t most = 0;
  uint64_t mostFull = 0;
  for (int i = 0; i < 20000; ++i) {
    const Lrand48 before = g;
    fast.spin(g, false);
    most = std::max(most, drawsBetween(before, g));
    if (i < 2000) {
      const Lrand48 start = rng.generator();
      logic->spin(1, slotmath::kLines, false, result, rng);
      mostFull = std::max(mostFull, drawsBetween(start, rng.generator()));
    }
  }
  EXPECT_LE(most, kBaseSpinDrawBound) << name;
  EXPECT_LE(mostFull, kBaseSpinDrawBound) << name;
  EXPECT_GE(most, 6u) << name << ": every paid spin draws five stops and at least one more";
}

TEST_P(DrawBoundOf, TheStripBuildEndsBeforeTheOverflowStretch) {
  const std::string& name = GetParam();
  // The build takes one draw per strip position, from draw 0 on.
  for (int level : {1, 9, 30, 51, 53, 100}) {
    SimAccount account(level, false);
    Random rng(1);
    auto logic = buildMachine(name, account, rng);
    uint64_t positions = 0;
    for (const auto& strip : modelOf(*logic).strips) positions += strip.size();
    EXPECT_LT(positions, ChunkPlan::kOverflowStart) << name << " level " << level;
    EXPECT_GT(positions, 0u) << name;
  }
}

}  // namespace
}  // namespace velmora::sim
