// velmora-sim replay, run as the program: one JSON line per spin on stdout, logs elsewhere, the same
// lines for the same seed, the scripted opening windows only with --fresh-install.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/FastMachine.hpp"
#include "tools/sim/Machines.hpp"

namespace velmora::sim {
namespace {

// The status is the value pclose returns, where 0 means a normal exit with code 0. It stays -1,
// with no lines, when the command could not be started.
struct ProgramRun {
  int status = -1;
  std::vector<std::string> lines;
};

ProgramRun runSim(const std::string& args) {
  // Only stdout reaches the pipe; stderr is dropped, so log text cannot mix with the lines that
  // are compared.
  const std::string cmd = std::string(VELMORA_BINARY_DIR) + "/tools/sim/velmora-sim " + args + " 2>/dev/null";
  ProgramRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string current;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) current.append(buf, n);
  // The pipe is read to its end before it is closed. Closing it earlier could cut the program off
  // in the middle of its output and change the status.
  r.status = ::pclose(p);
  std::istringstream in(current);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

// What the program writes to stderr.
std::string stderrOfSim(const std::string& args) {
  // The order of the redirections matters: stderr is first pointed at the pipe, then stdout alone
  // is thrown away. The other way round, both would be lost.
  const std::string cmd = std::string(VELMORA_BINARY_DIR) + "/tools/sim/velmora-sim " + args + " 2>&1 >/dev/null";
  std::string text;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "(cannot run velmora-sim)";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  ::pclose(p);
  return text;
}

// Cuts out the text between the window key and the stops key, brackets included; 9 is the length
// of the window key with its quotes and colon. A line lacking either key gives an empty string.
std::string windowOf(const std::string& line) {
  const size_t a = line.find("\"window\":");
  const size_t b = line.find(",\"stops\"");
  return a == std::string::npos || b == std::string::npos ? std::string() : line.substr(a + 9, b - a - 9);
}

// A scripted text "a,b,...,t" as the replay writes a window: [[a..e],[f..j],[k..o],[p..t]].
std::string asWindow(const std::string& text) {
  std::string out = "[[";
  int i = 0;
  std::istringstream in(text);
  for (std::string n; std::getline(in, n, ','); ++i) {
    if (i > 0) out += (i % 5 == 0) ? "],[" : ",";
    // Going through a number drops spaces and leading zeros, so the text has the form of a JSON
    // number. Each fifth number opens a new row: 1,2,3,4,5,6 becomes [[1,2,3,4,5],[6]].
    out += std::to_string(std::stoi(n));
  }
  return out + "]]";
}

TEST(Replay, KeepsTheGamesLogLinesOffTheConsoleUnlessAskedForThem) {
  for (const char* args : {"replay --machine slotsaethra --seed 3 --spins 50", "rtp --machine slotszeus --spins 2000 --no-progress",
                           "bench --machine slots1 --spins 2000"}) {
    const std::string quiet = stderrOfSim(args);
    EXPECT_EQ(quiet.find(">> use decrypt"), std::string::npos) << args << ":\n" << quiet;
    EXPECT_EQ(quiet.find("threehold"), std::string::npos) << args << ":\n" << quiet;
    EXPECT_EQ(quiet.find("can not place"), std::string::npos) << args << ":\n" << quiet;
  }
  // For replay the demand is stricter than the searches above: stderr must be empty.
  EXPECT_EQ(stderrOfSim("replay --machine slotsaethra --seed 3 --spins 50"), "");
  // The same run with --verbose does print such lines, which shows that the searches above look
  // for text the game really writes.
  const std::string verbose = stderrOfSim("replay --machine slotsaethra --seed 3 --spins 50 --verbose");
  EXPECT_NE(verbose.find(">> use decrypt1"), std::string::npos) << verbose;
  EXPECT_NE(verbose.find("slots threehold:"), std::string::npos) << verbose;
}

TEST(Replay, PrintsTheSameLinesForTheSameSeed) {
  const ProgramRun a = runSim("replay --machine slots3 --seed 12 --spins 40");
  const ProgramRun b = runSim("replay --machine slots3 --seed 12 --spins 40");
  ASSERT_EQ(a.status, 0);
  // The count is checked before the first and last lines are read by index, which would be out of
  // bounds in a shorter result.
  ASSERT_EQ(a.lines.size(), 40u);
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.lines[0].rfind("{\"spin\":0,\"window\":[[", 0), 0u) << a.lines[0];
  EXPECT_EQ(a.lines[39].rfind("{\"spin\":39,", 0), 0u);
  // Another seed must give other lines, or equal output for equal seeds would prove nothing.
  EXPECT_NE(runSim("replay --machine slots3 --seed 13 --spins 40").lines, a.lines);
}

TEST(Replay, SeedsOnceThenBuildsTheStripsAndSpinsFromTheSameSequence) {
  // The same spins follow from srand48(S), the strip build's L draws per reel, then the spins.
  for (const char* name : {"slotszeus", "slots2"}) {
    const ProgramRun run = runSim(std::string("replay --machine ") + name + " --seed 31 --spins 300 --bet 5");
    ASSERT_EQ(run.lines.size(), 300u);
    SimAccount account(1, false);
    Random rng(31);
    auto logic = buildMachine(name, account, rng);
    const MachineModel model = modelOf(*logic);
    // Building takes one draw for each strip position, so five strips of 150 positions would use
    // 750 draws. Moving a generator seeded with 31 on by that total puts it where the program's
    // own stands before its first spin.
    uint64_t stripDraws = 0;
    for (const auto& strip : model.strips) stripDraws += strip.size();
    Lrand48 g = advanced(31, stripDraws);
    FastMachine fast(model);
    for (size_t i = 0; i < run.lines.size(); ++i) {
      // The generator runs on from spin to spin, so one draw too many or too few would shift the
      // lines after it. That is why the first difference ends the test. The 5 passed to recordOf
      // repeats the --bet of the command line, and i the spin number in the line.
      const FastSpin& s = fast.spin(g, false);
      ASSERT_EQ(run.lines[i], replayLine(recordOf(fast, s, 5, static_cast<int64_t>(i)))) << name << " spin " << i;
    }
  }
}

TEST(Replay, ShowsTheScriptedOpeningWindowsOnlyOnAFreshInstall) {
  SimAccount fresh(1, true);
  // The expected windows come from the account data itself and not from a copy in the test.
  const std::vector<std::string> scripted = fresh.center().newInstallerSymbols;
  ASSERT_EQ(scripted.size(), 4u);
  const ProgramRun run = runSim("replay --machine slotsaethra --seed 8 --spins 6 --fresh-install");
  ASSERT_EQ(run.lines.size(), 6u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(windowOf(run.lines[i]), asWindow(scripted[i])) << i;
  // The fifth spin must not start the script over from its first window.
  EXPECT_NE(windowOf(run.lines[4]), asWindow(scripted[0]));

  // The same seed without the flag shows none of the scripted windows at their places, so the flag
  // brings them and not the draws.
  const ProgramRun plain = runSim("replay --machine slotsaethra --seed 8 --spins 4");
  ASSERT_EQ(plain.lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NE(windowOf(plain.lines[i]), asWindow(scripted[i])) << i;
}

TEST(Replay, BuildsTheStripsOfTheGivenLevelAndSpinsFreeWhenAsked) {
  const ProgramRun level1 = runSim("replay --machine slotsaethra --seed 2 --spins 20");
  const ProgramRun level9 = runSim("replay --machine slotsaethra --seed 2 --spins 20 --level 9");
  ASSERT_EQ(level9.lines.size(), 20u);
  EXPECT_NE(level1.lines, level9.lines);  // strips of 150 and 99 positions
  const ProgramRun free = runSim("replay --machine slotszeus --seed 2 --spins 200 --free");
  ASSERT_EQ(free.lines.size(), 200u);
  // The five zero fields are searched as one piece, so their order in the line is checked along
  // with their values. Free spins must leave them at zero over the whole run.
  for (const std::string& line : free.lines) {
    EXPECT_NE(line.find("\"bonus\":0,\"scatter\":0,\"exp\":0,\"puzzle\":0,\"fst\":0"), std::string::npos) << line;
  }
}

TEST(Replay, RefusesAnUnknownMachineWithUsage) {
  const ProgramRun run = runSim("replay --machine slots9 --seed 1 --spins 1");
  // A refused machine gives a failing status and nothing on stdout, so a reader of the JSON lines
  // never gets a half result.
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(run.lines.empty());
}

}  // namespace
}  // namespace velmora::sim

namespace velmora::sim {
namespace {

// Puts the newline back after each line, the last included, so a sheet can be searched and printed
// as one text.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(RtpProgram, PrintsTheSameSheetForOneAndManyThreads) {
  // 300,000 spins are two chunks, so several threads really share the run.
  for (const char* format : {"md", "json"}) {
    const std::string args = std::string("rtp --machine slots4 --spins 300000 --seed 3 --no-progress --format ") + format;
    const ProgramRun one = runSim(args + " --threads 1");
    const ProgramRun many = runSim(args + " --threads 2");
    ASSERT_EQ(one.status, 0);
    // Two failed runs would both be empty and compare as equal, so the first must have printed
    // something.
    ASSERT_FALSE(one.lines.empty());
    EXPECT_EQ(joined(one.lines), joined(many.lines)) << format;
  }
  const ProgramRun md = runSim("rtp --machine slots4 --spins 300000 --seed 3 --no-progress");
  const std::string sheet = joined(md.lines);
  // The sheet is checked for its title, the grouping of thousands in the spin count and a scatter
  // row. A run with seed 4 must then differ from it.
  EXPECT_NE(sheet.find("## slots4"), std::string::npos);
  EXPECT_NE(sheet.find("| spins | 300,000 |"), std::string::npos);
  EXPECT_NE(sheet.find("| scatter | 3 |"), std::string::npos) << sheet;
  EXPECT_NE(runSim("rtp --machine slots4 --spins 300000 --seed 4 --no-progress").lines, md.lines);
}

}  // namespace
}  // namespace velmora::sim

namespace velmora::sim {
namespace {

TEST(MachineNamesInTheProgram, OnScreenNamesRunTheSameMachineAsTheirNamespaces) {
  const ProgramRun byNamespace = runSim("replay --machine slotsaethra --seed 5 --spins 30");
  // The full line count shows that the run worked, so the names below are compared with real
  // output and not with another empty result.
  ASSERT_EQ(byNamespace.lines.size(), 30u);
  EXPECT_EQ(runSim("replay --machine athena --seed 5 --spins 30").lines, byNamespace.lines);
  EXPECT_EQ(runSim("replay --machine ATHENA --seed 5 --spins 30").lines, byNamespace.lines);
  EXPECT_EQ(runSim("replay --machine dragon-fire --seed 5 --spins 10").lines,
            runSim("replay --machine slots1 --seed 5 --spins 10").lines);
  // A shortened name is refused; case may differ, but the name must be complete.
  EXPECT_NE(runSim("replay --machine athen --seed 5 --spins 1").status, 0);
  // Only ATHENA reads the scripted windows of a fresh install.
  for (const char* m : {"zeus", "slots6", "slots3"}) {
    const std::string args = std::string("replay --machine ") + m + " --seed 5 --spins 300";
    EXPECT_EQ(runSim(args + " --fresh-install").lines, runSim(args).lines) << m;
  }
}

TEST(MachineNamesInTheProgram, HelpListsEveryMachineAndTheSheetNamesItsSymbols) {
  const std::string help = joined(runSim("help").lines);
  // The rows are searched with their padding, so the column widths of the help are checked too.
  // They pair a namespace with its title and with the lower-case, hyphenated name accepted by
  // --machine.
  for (const char* row : {"classic   1   slotsaethra  ATHENA         athena          1",
                          "classic   2   slotszeus    ZEUS           zeus            10",
                          "classic   7   slots7       POSEIDON       poseidon        60",
                          "extended  2   slots2       NIGHT FORTUNE  night-fortune   80",
                          "extended  4   slots4       MAGIC TOWER    magic-tower     100"}) {
    EXPECT_NE(help.find(row), std::string::npos) << row << "\n" << help;
  }
  const std::string sheet = joined(runSim("rtp --machine zeus --spins 1000 --threads 1 --no-progress").lines);
  EXPECT_NE(sheet.find("## slotszeus (ZEUS)"), std::string::npos) << sheet;
  // Symbols as the pay table shows them: ranks by their letter, pictures by their name.
  EXPECT_NE(sheet.find("| 1 J | ordinary | 2 | 2 |"), std::string::npos) << sheet;
  // The text stops after the count and the pay, which come from the pay table. The hits that
  // follow in the row depend on the spins drawn.
  EXPECT_NE(sheet.find("| 6 EAGLE | ordinary | 3 | 5 |"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("| 11 ZEUS | ordinary | 5 | 200 |"), std::string::npos) << sheet;
  const std::string json = joined(runSim("rtp --machine slots1 --spins 1000 --threads 1 --no-progress --format json").lines);
  EXPECT_NE(json.find("\"title\":\"DRAGON FIRE\""), std::string::npos) << json;
  // The JSON form keeps the number and the name of a symbol in separate fields, where the Markdown
  // table writes them in one cell.
  EXPECT_NE(json.find("\"symbol\":11,\"name\":\"WILD\""), std::string::npos) << json;
}

}  // namespace
}  // namespace velmora::sim
