// velmora-sim rtp under mpirun: three processes on this machine print the sheet of one process with
// one thread, byte for byte; a run killed after a save resumes to it; a process that fails or runs
// another run ends the job without a sheet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/tools/sim/SimProgram.hpp"

namespace velmora::sim {
namespace {

using testing_support::Ended;
using testing_support::mpirun;
using testing_support::readAll;
using testing_support::runCommand;
using testing_support::simBinary;

// With the RNG checks, whose serial-correlation and runs figures join the chunks in chunk order.
const char* const kRun = " rtp --machine slots3 --spins 1500000 --seed 4 --no-progress --rng-checks";

TEST(Mpi, ThreeProcessesPrintTheSheetOfOneThread) {
  const Ended alone = runCommand(simBinary() + kRun + " --threads 1");
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  const Ended mpi = runCommand(mpirun("-np 3") + simBinary() + kRun + " --threads 1");
  ASSERT_EQ(mpi.exitCode, 0) << mpi.err;
  EXPECT_NE(mpi.err.find("MPI, 3 ranks"), std::string::npos) << mpi.err;
  EXPECT_EQ(mpi.out, alone.out);
  const Ended json = runCommand(mpirun("-np 3") + simBinary() + kRun + " --threads 2 --format json");
  const Ended jsonAlone = runCommand(simBinary() + kRun + " --threads 1 --format json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.out, jsonAlone.out);
}

// The full game: the ranks gather its feature counts, experience and boosters too.
TEST(Mpi, ThreeProcessesPrintTheFullGameSheetOfOneThread) {
  const std::string run = " rtp --machine slots1 --spins 600000 --seed 4 --no-progress --scope game --format json";
  const Ended alone = runCommand(simBinary() + run + " --threads 1");
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  ASSERT_NE(alone.out.find("\"fire spin\""), std::string::npos) << alone.out;
  const Ended mpi = runCommand(mpirun("-np 3") + simBinary() + run + " --threads 1");
  ASSERT_EQ(mpi.exitCode, 0) << mpi.err;
  EXPECT_EQ(mpi.out, alone.out);
}

TEST(Mpi, AJobKilledAfterASaveResumesToTheSameSheet) {
  const std::string path = ::testing::TempDir() + "/mpi-" + std::to_string(::getpid()) + ".ckpt";
  std::remove(path.c_str());
  const Ended alone = runCommand(simBinary() + kRun + " --threads 1");
  const std::string line = simBinary() + kRun + " --threads 1 --checkpoint " + path + " --checkpoint-every 0";
  const Ended killed = runCommand(mpirun("-np 2") + line + " --stop-after-saves 1");
  EXPECT_NE(killed.exitCode, 0);
  EXPECT_EQ(killed.out.find("## slots3"), std::string::npos);
  const Ended resumed = runCommand(mpirun("-np 3") + line);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
  EXPECT_NE(resumed.err.find("4 of 6 chunks were done"), std::string::npos) << resumed.err;
  EXPECT_EQ(resumed.out, alone.out);
  std::remove(path.c_str());
}

TEST(Mpi, AProcessOfAnotherRunEndsTheJobWithoutASheet) {
  const Ended e = runCommand(mpirun("-np 1") + simBinary() + kRun + " --threads 1 : -np 1 " + simBinary() + kRun +
                             " --threads 1 --level 2");
  EXPECT_NE(e.exitCode, 0);
  EXPECT_NE(e.err.find("rank 1 runs another program or another run than rank 0"), std::string::npos) << e.err;
  EXPECT_EQ(e.out, "");
}

TEST(Mpi, AProcessThatDiesEndsTheJobWithoutASheet) {
  // The second process ends at once without taking part.
  const Ended e = runCommand(mpirun("-np 1") + simBinary() + kRun + " --threads 1 : -np 1 false");
  EXPECT_NE(e.exitCode, 0);
  EXPECT_EQ(e.out.find("## slots3"), std::string::npos) << e.out;
}

}  // namespace
}  // namespace velmora::sim
