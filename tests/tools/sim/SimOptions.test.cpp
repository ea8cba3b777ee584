/*
 * Feeds argument lists to the parser and checks either the fields it fills in or the text of its
 * refusal. A ParsedOptions holds options on success and an error otherwise, so the tests assert on
 * options before they read through it and print the error when that fails. Most cases go through
 * parse with a fixed list of machine names. The last test passes full machine entries and a
 * resolver instead, and also checks the usage text made from those entries.
 */
#include "tools/sim/SimOptions.hpp"

#include <gtest/gtest.h>

namespace velmora::sim {
namespace {

// The order matters: the refusal of an unknown machine lists these names as they stand here,
// followed by "or all".
const std::vector<std::string> kMachines = {"slotszeus", "slots1"};

// Uses the form of parseOptions that takes bare names and no resolver, so a machine has to be
// given exactly as listed.
ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args, kMachines); }

// Only the machine, seed and spins are given, so level 1, bet 1 and both flags off come from the
// parser.
TEST(SimOptions, ReadsReplayWithItsDefaults) {
  ParsedOptions p = parse({"replay", "--machine", "slotszeus", "--seed", "42", "--spins", "3"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->command, Command::Replay);
  EXPECT_EQ(p.options->machine, "slotszeus");
  EXPECT_EQ(p.options->seed, 42);
  EXPECT_EQ(p.options->spins, 3u);
  EXPECT_EQ(p.options->level, 1);
  EXPECT_EQ(p.options->bet, 1);
  EXPECT_FALSE(p.options->freeSpin);
  EXPECT_FALSE(p.options->freshInstall);

  // Mixes "--name=value" with "--name value", since both must work on one line. The value -3
  // starts with a dash and must still be read as a number. A replay accepts 0 spins, while rtp
  // refuses them in the table of bad lines.
  p = parse({"replay", "--machine=slots1", "--seed=-3", "--spins", "0", "--level", "7", "--bet", "20", "--free", "--fresh-install"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->seed, -3);
  EXPECT_EQ(p.options->level, 7);
  EXPECT_EQ(p.options->bet, 20);
  EXPECT_TRUE(p.options->freeSpin);
  EXPECT_TRUE(p.options->freshInstall);
}

TEST(SimOptions, ReadsRtpWithAllMachinesThreadsFormatAndPowersOfTen) {
  // A count may be written as a power of ten: 1e8 must come out as exactly 100000000. No seed is
  // given; rtp falls back to 1, whereas replay insists on one.
  ParsedOptions p = parse({"rtp", "--machine", "all", "--spins", "1e8", "--threads", "4", "--format", "json", "--path", "full"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->machine, "all");
  EXPECT_EQ(p.options->spins, 100000000u);
  EXPECT_EQ(p.options->threads, 4u);
  EXPECT_EQ(p.options->format, Format::Json);
  EXPECT_EQ(p.options->path, EvalPath::Full);
  EXPECT_EQ(p.options->seed, 1);

  // bench runs without a single option: the machine falls back to all and the spins to some count
  // above 0, whose size is left open here.
  p = parse({"bench"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->machine, "all");
  EXPECT_GT(p.options->spins, 0u);
}

TEST(SimOptions, ReadsTheCheckpointOptions) {
  // An interval of 0 is a valid value and must not be taken for a missing one. Without the option
  // the interval is 60. Both numbers are exact as doubles, so comparing with EXPECT_EQ is sound.
  ParsedOptions p = parse({"rtp", "--machine", "slots1", "--spins", "5", "--checkpoint", "run.ckpt", "--checkpoint-every=0"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->checkpoint, "run.ckpt");
  EXPECT_EQ(p.options->checkpointEvery, 0.0);
  EXPECT_EQ(p.options->stopAfterSaves, 0u);
  ParsedOptions d = parse({"rtp", "--machine", "slots1", "--spins", "5", "--checkpoint", "run.ckpt", "--stop-after-saves", "3"});
  ASSERT_TRUE(d.options) << d.error;
  EXPECT_EQ(d.options->checkpointEvery, 60.0);
  EXPECT_EQ(d.options->stopAfterSaves, 3u);
}

TEST(SimOptions, RefusesBadLinesNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    // A fragment that has to occur somewhere in the error, not the whole text, so wording around
    // it may change freely.
    std::string message;
  };
  // Each row is meant to meet one refusal, so the rest of its line is kept valid. The twenty nines
  // exceed the largest 64-bit count, about 1.8e19, and must be refused rather than wrapped.
  // Options are also checked against each other and against the command: --checkpoint is refused
  // with all machines and with replay.
  const Case cases[] = {
      {{}, "no command given"},
      {{"spin"}, "unknown command 'spin'"},
      {{"replay", "--seed", "1", "--spins", "1"}, "--machine is required"},
      {{"replay", "--machine", "all", "--seed", "1", "--spins", "1"}, "unknown machine 'all'"},
      {{"rtp", "--machine", "slots9", "--spins", "1"}, "unknown machine 'slots9'; one of slotszeus, slots1, or all"},
      {{"replay", "--machine", "slots1", "--spins", "1"}, "--seed is required"},
      {{"replay", "--machine", "slots1", "--seed", "1"}, "--spins is required"},
      {{"rtp", "--machine", "slots1", "--spins", "0"}, "--spins needs a whole number of at least 1, got '0'"},
      {{"rtp", "--machine", "slots1", "--spins", "12x"}, "--spins needs a whole number of at least 1, got '12x'"},
      {{"rtp", "--machine", "slots1", "--spins", "99999999999999999999"}, "--spins needs"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--level", "101"}, "--level needs a level from 1 to 100, got '101'"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--bet", "0"}, "--bet needs a line bet"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--threads", "0"}, "--threads needs"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--format", "xml"}, "--format needs md or json, got 'xml'"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--fresh-install"}, "option --fresh-install does not apply to rtp"},
      {{"rtp", "--machine", "slots1", "--spins"}, "option --spins needs a value"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--spins", "6"}, "option --spins is given twice"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--speed"}, "unknown option '--speed'"},
      {{"replay", "--machine", "slots1", "--seed", "1", "--spins", "1", "--free=yes"}, "option --free takes no value"},
      {{"rtp", "--machine", "all", "--spins", "5", "--checkpoint", "f"}, "--checkpoint needs one machine, not all"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--checkpoint="}, "--checkpoint needs a file name"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--checkpoint-every", "5"}, "--checkpoint-every needs --checkpoint"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--checkpoint", "f", "--checkpoint-every", "-1"},
       "--checkpoint-every needs seconds from 0 to 86400, got '-1'"},
      {{"rtp", "--machine", "slots1", "--spins", "5", "--stop-after-saves", "1"}, "--stop-after-saves needs --checkpoint"},
      {{"replay", "--machine", "slots1", "--seed", "1", "--spins", "1", "--checkpoint", "f"}, "does not apply to replay"},
  };
  for (const Case& c : cases) {
    ParsedOptions p = parse(c.args);
    // EXPECT rather than ASSERT lets the remaining rows run after one fails; the expected message
    // tells which row it was.
    EXPECT_FALSE(p.options) << c.message;
    EXPECT_NE(p.error.find(c.message), std::string::npos) << "got: " << p.error;
  }
}

TEST(SimOptions, TakesAMachineByAnyNameItsResolverKnows) {
  const std::vector<MachineEntry> machines = {{"slotszeus", "ZEUS", "zeus", "classic", 2, 10},
                                              {"slots1", "DRAGON FIRE", "dragon-fire", "extended", 1, 70}};
  // Returns an empty string for a name it does not know. That includes "all", which must still be
  // accepted for rtp below.
  const MachineResolver resolve = [](const std::string& n) -> std::string {
    return n == "zeus" ? "slotszeus" : n == "dragon-fire" ? "slots1" : n == "odd" ? "slots9" : "";
  };
  ParsedOptions p = parseOptions({"rtp", "--machine", "zeus", "--spins", "5"}, machines, resolve);
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->machine, "slotszeus");
  p = parseOptions({"replay", "--machine", "dragon-fire", "--seed", "1", "--spins", "5"}, machines, resolve);
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->machine, "slots1");
  p = parseOptions({"rtp", "--machine", "all", "--spins", "5"}, machines, resolve);
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->machine, "all");
  // A name the resolver maps to a machine the program does not have stays unknown.
  p = parseOptions({"rtp", "--machine", "odd", "--spins", "5"}, machines, resolve);
  EXPECT_FALSE(p.options);
  // The error repeats the name as typed, odd, and not slots9, to which the resolver turned it.
  // With full entries each machine is listed with its other name in brackets.
  EXPECT_NE(p.error.find("unknown machine 'odd'; one of slotszeus (zeus), slots1 (dragon-fire), or all"), std::string::npos) << p.error;
  const std::string usage = usageText(machines);
  // The match covers the padding between the columns and the line end, so a change of any column
  // width has to be made here too.
  EXPECT_NE(usage.find("  classic   2   slotszeus    ZEUS           zeus            10\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("  extended  1   slots1       DRAGON FIRE    dragon-fire     70\n"), std::string::npos) << usage;
}

}  // namespace
}  // namespace velmora::sim
