// The stop checks on the machines' own strips and draws: 10^7 stops a machine from one generator,
// as a session of the game draws them, and the stops of a chunked run of every machine, pass the
// whole family at 99 % after Holm's correction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/sim/SimProgram.hpp"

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

TEST(RngMachines, TheChunksOfARunPassEveryTestOnEveryMachine) {
  // Eight chunks of every machine: chunks that started at the same low bits of the generator's
  // state made slotszeus's reel 0 (128 positions, picked by those bits) stop alike in every chunk.
  const testing_support::Ended e = testing_support::runCommand(
      testing_support::simBinary() + " rtp --machine all --spins 2e6 --seed 3 --threads 4 --rng-checks --format json --no-progress");
  ASSERT_EQ(e.exitCode, 0) << e.err;
  int machines = 0;
  for (size_t at = e.out.find("{\"machine\":\""); at != std::string::npos; at = e.out.find("{\"machine\":\"", at + 1)) {
    ++machines;
    const size_t nameEnd = e.out.find('"', at + 12);
    const std::string name = e.out.substr(at + 12, nameEnd - at - 12);
    const size_t next = e.out.find("{\"machine\":\"", at + 1);
    const std::string sheet = e.out.substr(at, next == std::string::npos ? std::string::npos : next - at);
    int tests = 0;
    for (size_t h = sheet.find("\"holm\":"); h != std::string::npos; h = sheet.find("\"holm\":", h + 1)) {
      ++tests;
      const double holm = std::strtod(sheet.c_str() + h + 7, nullptr);
      const size_t open = sheet.rfind("{\"reel\":", h);
      EXPECT_GE(holm, 0.01) << name << ": " << sheet.substr(open, h - open);
    }
    EXPECT_EQ(tests, 15) << name;
  }
  EXPECT_EQ(machines, 11);
}

}  // namespace
}  // namespace velmora::sim
