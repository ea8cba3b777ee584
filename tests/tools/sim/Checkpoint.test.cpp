// velmora-sim rtp --checkpoint, run as the program: a run killed after a save resumes to the sheet of
// an uninterrupted run; a file of another run or a damaged one is refused and no sheet is printed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/tools/sim/SimProgram.hpp"

namespace velmora::sim {
namespace {

using testing_support::Ended;
using testing_support::readAll;
using testing_support::runCommand;
using testing_support::simBinary;

// Machine, seed and spin count are fixed here, so sheets from runs that differ only in threads or
// checkpoint options can be compared as whole strings.
std::string rtpLine(const std::string& extra) {
  return simBinary() + " rtp --machine slotszeus --spins 2000000 --seed 9 --no-progress --rng-checks " + extra;
}

// The process id keeps test processes running at the same time off each other's files; the name
// does the same for the tests within one process.
std::string checkpointPath(const char* name) {
  return ::testing::TempDir() + "/" + name + "-" + std::to_string(::getpid()) + ".ckpt";
}

TEST(Checkpoint, AKilledRunResumesToTheSheetOfAnUninterruptedOne) {
  const std::string path = checkpointPath("killed");
  // A leftover file at this path could be resumed from or refused, so each test starts by removing
  // it.
  std::remove(path.c_str());
  const Ended whole = runCommand(rtpLine("--threads 1"));
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  ASSERT_NE(whole.out.find("## slotszeus"), std::string::npos);

  // Rounds of four chunks on two threads, a save after each; the process kills itself after the first.
  const std::string line = rtpLine("--threads 2 --checkpoint " + path + " --checkpoint-every 0");
  // The stop option is added to this command alone; the same line without it later finishes the
  // run.
  const Ended killed = runCommand(line + " --stop-after-saves 1");
  // 137 is the shell's way to report a process ended by signal 9.
  EXPECT_EQ(killed.exitCode, 128 + 9) << killed.err;
  EXPECT_EQ(killed.out.find("## slotszeus"), std::string::npos) << "a killed run printed a sheet";
  ASSERT_FALSE(readAll(path).empty());

  const Ended resumed = runCommand(line);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
  // One saved round is four chunks. Without this check the test would also pass if the program
  // ignored the file and ran everything again, since the sheet would be the same.
  EXPECT_NE(resumed.err.find("resumed from " + path + ": 4 of 8 chunks were done"), std::string::npos) << resumed.err;
  // The reference ran on one thread without a checkpoint, so equality also shows that the thread
  // count leaves the sheet unchanged.
  EXPECT_EQ(resumed.out, whole.out);
  std::remove(path.c_str());
}

TEST(Checkpoint, RefusesTheFileOfAnotherRunOrADamagedOne) {
  const std::string path = checkpointPath("refused");
  std::remove(path.c_str());
  // The seed is left out because each command below appends its own.
  const std::string small = simBinary() + " rtp --machine slotszeus --spins 300000 --threads 1 --no-progress --checkpoint " + path;
  ASSERT_EQ(runCommand(small + " --seed 9").exitCode, 0);
  const std::string good = readAll(path);

  struct Case {
    const char* what;
    std::string args;
    const char* says;
  };
  // Each case departs in one setting from the run that wrote the file, so the message must name
  // that setting.
  const Case others[] = {
      {"seed", " --seed 10", "seed: the file has 9, this run 10"},
      {"level", " --seed 9 --level 2", "level: the file has 1, this run 2"},
      {"policy", " --seed 9 --bet 2", "policy: the file has paid spins, line bet 1, path fast, this run paid spins, line bet 2"},
  };
  for (const Case& c : others) {
    const Ended e = runCommand(small + c.args);
    EXPECT_EQ(e.exitCode, 1) << c.what;
    EXPECT_NE(e.err.find(c.says), std::string::npos) << c.what << ": " << e.err;
    EXPECT_EQ(e.out.find("## slotszeus"), std::string::npos) << c.what;
  }
  const Ended machine = runCommand(simBinary() + " rtp --machine slotshera --spins 300000 --seed 9 --no-progress --checkpoint " + path);
  EXPECT_EQ(machine.exitCode, 1);
  EXPECT_NE(machine.err.find("machine: the file has slotszeus, this run slotshera"), std::string::npos) << machine.err;

  // Flipping one bit a third of the way in keeps the length, so the damage has to be noticed from
  // the content.
  std::string damaged = good;
  damaged[damaged.size() / 3] = static_cast<char>(damaged[damaged.size() / 3] ^ 0x10);
  {
    // The inner scope closes the stream, which flushes the bytes before the program opens the
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << damaged;
  }
  // These are the arguments that wrote the file, so only the damage can cause the refusal.
  const Ended bad = runCommand(small + " --seed 9");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("damaged"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out.find("## slotszeus"), std::string::npos);
  EXPECT_EQ(readAll(path), damaged) << "a refused file is left as it was";
  std::remove(path.c_str());
}

}  // namespace
}  // namespace velmora::sim
