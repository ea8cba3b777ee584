// The stop checks on the machines' own strips and draws: 10^7 stops a machine from one generator,
// as a session of the game draws them, pass the whole family at 99 % after Holm's correction.
#include <gtest/gtest.h>

#include "tools/sim/FastMachine.hpp"
#include "tools/sim/Machines.hpp"
#include "tools/sim/RngChecks.hpp"

namespace velmora::sim {
namespace {

std::vector<StopSequence> sessionStops(const std::string& name, uint64_t spins, long seed) {
  SimAccount account(1, false);
  Random build(seed);
  FastMachine machine(modelOf(*buildMachine(name, account, build)));
  std::vector<StopSequence> reels;
  for (int r = 0; r < 5; ++r) reels.emplace_back(static_cast<int32_t>(machine.model().strips[static_cast<size_t>(r)].size()));
  Lrand48 g;
  g.seed(seed + 1);
  for (uint64_t i = 0; i < spins; ++i) {
    machine.spin(g, false);
    for (int r = 0; r < 5; ++r) reels[static_cast<size_t>(r)].add(machine.lastStops()[static_cast<size_t>(r)]);
  }
  return reels;
}

TEST(RngMachines, TenMillionStopsOfASessionPassEveryTestAtNinetyNinePercent) {
  // slotszeus has a reel of 128 positions (the low bits of the generator alone pick its stop);
  // slots3 has the longest strips.
  std::vector<StopSequence> all;
  for (const char* name : {"slotszeus", "slots3"}) {
    std::vector<StopSequence> reels = sessionStops(name, 2000000, 17);
    uint64_t stops = 0;
    for (const StopSequence& s : reels) stops += s.n;
    EXPECT_EQ(stops, 10000000u) << name;
    all.insert(all.end(), reels.begin(), reels.end());
  }
  const std::vector<RngTest> tests = rngTests(all);
  ASSERT_EQ(tests.size(), 30u);
  for (const RngTest& t : tests) {
    EXPECT_GE(t.holm, 0.01) << "reel " << t.reel << " " << t.test << ": statistic " << t.statistic << ", p " << t.p;
  }
}

}  // namespace
}  // namespace velmora::sim
