// velmora-sim journey under mpirun: three processes print the report of one process, byte for byte;
// a process of another journey ends the job without a report.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/sim/SimProgram.hpp"

namespace velmora::sim {
namespace {

using testing_support::Ended;
using testing_support::mpirun;
using testing_support::runCommand;
using testing_support::simBinary;

const char* const kRun = " journey --machine all --players 40 --spins-max 3000 --seed 5";

TEST(JourneyMpi, ThreeProcessesPrintTheReportOfOneThread) {
  const Ended alone = runCommand(simBinary() + kRun + " --threads 1");
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  const Ended mpi = runCommand(mpirun("-np 3") + simBinary() + kRun + " --threads 2");
  ASSERT_EQ(mpi.exitCode, 0) << mpi.err;
  EXPECT_NE(mpi.err.find("MPI, 3 ranks"), std::string::npos) << mpi.err;
  EXPECT_EQ(mpi.out, alone.out);
  const Ended json = runCommand(mpirun("-np 3") + simBinary() + kRun + " --threads 1 --format json");
  const Ended jsonAlone = runCommand(simBinary() + kRun + " --threads 3 --format json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.out, jsonAlone.out);
}

TEST(JourneyMpi, AProcessOfAnotherJourneyEndsTheJobWithoutAReport) {
  const Ended e = runCommand(mpirun("-np 1") + simBinary() + kRun + " --threads 1 : -np 1 " + simBinary() + kRun +
                             " --threads 1 --hourly-every 41");
  EXPECT_NE(e.exitCode, 0);
  EXPECT_NE(e.err.find("rank 1 runs another journey than rank 0"), std::string::npos) << e.err;
  EXPECT_EQ(e.out, "");
}

}  // namespace
}  // namespace velmora::sim
