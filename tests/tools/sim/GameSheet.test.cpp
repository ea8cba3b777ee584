// The full-game sheet (rtp --scope game): the same sheet on any number of threads, in both formats;
// the features' counts through the byte form of the gather and the checkpoint; a checkpoint of one
// scope or policy refused by another; the options that only the full game takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/tools/sim/SimProgram.hpp"
#include "tools/sim/GamePlayer.hpp"
#include "tools/sim/Wire.hpp"

namespace velmora::sim {
namespace {

using testing_support::Ended;
using testing_support::runCommand;
using testing_support::simBinary;

TEST(GameSheet, IsTheSameOnOneAndManyThreadsAndIsNotTheBaseSheet) {
  // 600,000 paid spins are three chunks; ZEUS has cascades, free spins, its board and the jackpots.
  for (const char* format : {"md", "json"}) {
    // The text opens with a space because it is put straight after the program's path. The thread
    // count is left out here and added per run, so it is the one thing that differs.
    const std::string run = std::string(" rtp --machine zeus --spins 600000 --seed 2 --no-progress --scope game --format ") + format;
    const Ended one = runCommand(simBinary() + run + " --threads 1");
    const Ended many = runCommand(simBinary() + run + " --threads 3");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, many.out) << format;
  }
  const Ended md = runCommand(simBinary() + " rtp --machine zeus --spins 600000 --seed 2 --no-progress --scope game");
  for (const char* row : {"| cascades |", "| free spins |", "| bonus |", "| jackpot |", "experience per paid spin",
                          "level reward amortised per paid spin", "boosters spent per paid spin"}) {
    EXPECT_NE(md.out.find(row), std::string::npos) << row << "\n" << md.out;
  }
  // Leaving the scope out must equal naming the base scope, and the base sheet must have no
  // cascades row. Without that last check, a scope option with no effect would go unnoticed.
  const Ended base = runCommand(simBinary() + " rtp --machine zeus --spins 600000 --seed 2 --no-progress");
  const Ended baseNamed = runCommand(simBinary() + " rtp --machine zeus --spins 600000 --seed 2 --no-progress --scope base");
  EXPECT_EQ(base.out, baseNamed.out);
  EXPECT_EQ(base.out.find("| cascades |"), std::string::npos);
}

TEST(GameSheet, ThePolicyChangesWhatThePlayerGetsAndBoostersAreCountedApart) {
  // The three runs share the seed, the spins and the threads, so a difference between their sheets
  // comes from the added option.
  const std::string run = " rtp --machine slots6 --spins 300000 --seed 5 --no-progress --scope game --threads 2 --format json";
  const Ended take = runCommand(simBinary() + run);
  const Ended risk = runCommand(simBinary() + run + " --risk risk");
  const Ended boosted = runCommand(simBinary() + run + " --booster 3");
  ASSERT_EQ(take.exitCode, 0) << take.err;
  EXPECT_NE(take.out, risk.out);
  // The comma after the 0 matters: without it, an average such as 0.5 would match as well.
  EXPECT_NE(take.out.find("\"boostersPerSpin\":0,"), std::string::npos) << take.out;
  // No comma here, since free spins use boosters too and can lift the average above 3, to 3.4 for
  // example.
  EXPECT_NE(boosted.out.find("\"boostersPerSpin\":3"), std::string::npos) << boosted.out;
  EXPECT_NE(boosted.out.find("\"booster\":3"), std::string::npos);
}

TEST(GameSheet, OptionsOfTheFullGameNeedItsScope) {
  // These cover a policy option without the game scope, an unknown scope, a booster of 1, and the
  // free option together with the game scope. Ten spins keep the test short should a line be
  // accepted.
  for (const char* line : {" rtp --machine zeus --spins 10 --risk risk", " rtp --machine zeus --spins 10 --scope all",
                           " rtp --machine zeus --spins 10 --scope game --booster 1",
                           " rtp --machine zeus --spins 10 --scope game --free"}) {
    const Ended e = runCommand(simBinary() + line);
    // Exit code 2 marks a command line that was refused, while the checkpoint test below expects 1
    // for a run that could not go on.
    EXPECT_EQ(e.exitCode, 2) << line;
  }
}

TEST(GameSheet, ACheckpointOfTheBaseGameIsRefusedByTheFullGame) {
  // The process id keeps test processes running side by side from sharing a file. A leftover under
  // the same name is removed first, since a run would try to resume from it.
  const std::string path = ::testing::TempDir() + "/game-" + std::to_string(::getpid()) + ".ckpt";
  std::remove(path.c_str());
  const std::string run = " rtp --machine slots2 --spins 300000 --seed 1 --no-progress --threads 2 --checkpoint " + path;
  // This run ends normally and leaves its checkpoint behind for the next command, which differs
  // from it only in scope.
  ASSERT_EQ(runCommand(simBinary() + run).exitCode, 0);
  const Ended game = runCommand(simBinary() + run + " --scope game");
  EXPECT_EQ(game.exitCode, 1);
  EXPECT_NE(game.err.find("scope"), std::string::npos) << game.err;
  // A refused run must print no sheet at all, so that a script reading the output cannot take a
  // partial one for a result.
  EXPECT_TRUE(game.out.empty());
  // The base-game file has to go before the full-game runs below use the same path, or they would
  // be refused as well.
  std::remove(path.c_str());
  // A full-game run killed after its first save resumes to the sheet of one that was not.
  const std::string gameRun = " rtp --machine slots2 --spins 800000 --seed 1 --no-progress --threads 2 --scope game";
  const Ended whole = runCommand(simBinary() + gameRun);
  const std::string kept = " --checkpoint " + path + " --checkpoint-every 0";
  // The run must end with a failure code after its first save. A zero here would mean it had
  // reached its end, leaving nothing to resume.
  EXPECT_NE(runCommand(simBinary() + gameRun + kept + " --stop-after-saves 1").exitCode, 0);
  const Ended resumed = runCommand(simBinary() + gameRun + kept);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
  // Starting again from the first spin would give the same sheet, so the message is what shows
  // that the checkpoint was really used.
  EXPECT_NE(resumed.err.find("resumed from"), std::string::npos) << resumed.err;
  EXPECT_EQ(resumed.out, whole.out);
  std::remove(path.c_str());
}

TEST(GameSheet, TheByteFormCarriesTheFeatures) {
  // The entries are set by hand to values that a careless byte form would damage: a negative win
  // and a sum of squares wider than 64 bits.
  ParAccumulator acc = gameAccumulator(2);
  acc.features[3].triggers = 7;
  acc.features[3].win = 1234;
  acc.features[7].win = -55;
  // 2^70 + 9 fills both halves of the 128-bit number, 64 in the upper and 9 in the lower, so
  // dropping or swapping a half breaks the comparison.
  acc.features[7].squares = (static_cast<Uint128>(1) << 70) + 9;
  acc.experience = 99;
  acc.boostersSpent = 12;
  WireWriter w;
  w.accumulator(acc);
  WireReader r(w.bytes());
  // The reader is given an empty accumulator of the same shape, against which the bytes are read.
  const ParAccumulator back = r.accumulator(gameAccumulator(2));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(back, acc);
  // A base-game shape refuses it.
  WireReader base(w.bytes());
  (void)base.accumulator(ParAccumulator(0, 100));
  // The refusal is reported through ok(), so the accumulator returned by the failed read is thrown
  // away.
  EXPECT_FALSE(base.ok());
}

}  // namespace
}  // namespace velmora::sim
