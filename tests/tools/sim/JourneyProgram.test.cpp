// velmora-sim journey as a program: the report, its JSON form and its plot, and the same report at
// any thread count.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/tools/sim/SimProgram.hpp"

namespace velmora::sim {
namespace {

using testing_support::Ended;
using testing_support::readAll;
using testing_support::runCommand;
using testing_support::simBinary;

// The leading space separates the arguments from the program path they are appended to. The thread
// count is left out, as each run adds its own.
const char* const kRun = " journey --machine all --players 30 --spins-max 2000 --seed 3";

TEST(JourneyProgram, PrintsTheTablesAndTheSameReportAtAnyThreadCount) {
  const Ended one = runCommand(simBinary() + kRun + " --threads 1");
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_NE(one.out.find("## Spins to reach each level that opens a machine"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("| 10 | ZEUS |"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("## Chips over time"), std::string::npos) << one.out;
  // At spin 0 nobody has played yet: 30 of 30 players are in, so 100.0 %, and the low, middle and
  // high chip figures are all the same 3000 at level 1. The JSON test below expects the same row
  // with its keys.
  EXPECT_NE(one.out.find("| 0 | 100.0 % | 3000 | 3000 | 3000 | 1 |"), std::string::npos) << one.out;
  EXPECT_NE(one.err.find("journey> 30 players"), std::string::npos) << one.err;
  const Ended four = runCommand(simBinary() + kRun + " --threads 4");
  ASSERT_EQ(four.exitCode, 0) << four.err;
  // Only stdout is compared between the runs; the line about the players goes to stderr.
  EXPECT_EQ(four.out, one.out);
}

TEST(JourneyProgram, WritesJsonAndThePlot) {
  // The process id keeps test processes running at the same time from sharing a plot file.
  // Removing the path first means that a file left by an earlier run cannot satisfy the checks.
  const std::string plot = ::testing::TempDir() + "/journey-" + std::to_string(::getpid()) + ".png";
  std::remove(plot.c_str());
  const Ended e = runCommand(simBinary() + kRun + " --threads 2 --format json --plot " + plot);
  ASSERT_EQ(e.exitCode, 0) << e.err;
  // rfind from position 0 asks whether the output starts with this text. The 600 is the default of
  // --hourly-every, which the command line does not set.
  EXPECT_EQ(e.out.rfind("{\"players\":30,\"seed\":3,\"machine\":\"all\",\"spinsMax\":2000,\"hourlyEvery\":600,", 0), 0u) << e.out;
  EXPECT_NE(e.out.find("\"levels\":[{\"level\":10,"), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("\"chips\":[{\"spins\":0,\"playing\":30,\"p10\":3000,\"median\":3000,\"p90\":3000,\"levelMedian\":1}"),
            std::string::npos)
      << e.out;
  const std::string png = readAll(plot);
  // The size must be checked first, because substr throws when the string is empty. A PNG file
  // starts with one non-letter byte, so its letters are at positions 1 to 3.
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  std::remove(plot.c_str());
  const Ended bad = runCommand(simBinary() + " journey --machine all --players 3 --plot /nonexistent-folder/j.png");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("--plot"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace velmora::sim
