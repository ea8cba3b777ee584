// The journey's command line: its options and defaults, and the lines it refuses.
#include <gtest/gtest.h>

#include "tools/sim/SimOptions.hpp"

namespace velmora::sim {
namespace {

// Every parse in this file checks --machine against these two names. The word all is not among
// them and is still accepted, while nowhere is refused as unknown.
const std::vector<std::string> kMachines = {"slotszeus", "slots1"};

// The arguments start at the command, without a program name in front. The result holds either
// options or an error text, so the tests look at options before they read through it.
ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args, kMachines); }

TEST(JourneyOptions, ReadsTheJourneyWithItsDefaults) {
  // The count is given in exponent form: 1e3 must come out as exactly 1000 players. Only the two
  // required options are given, so the other values checked below are defaults.
  ParsedOptions p = parse({"journey", "--machine", "all", "--players", "1e3"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->command, Command::Journey);
  EXPECT_EQ(p.options->machine, "all");
  EXPECT_EQ(p.options->players, 1000u);
  EXPECT_EQ(p.options->seed, 1);
  EXPECT_EQ(p.options->spinsMax, 100000u);
  EXPECT_EQ(p.options->hourlyEvery, 600u);
  EXPECT_EQ(p.options->format, Format::Markdown);
  EXPECT_EQ(p.options->threads, 0u);
  EXPECT_TRUE(p.options->waitWhenOut);
  EXPECT_EQ(p.options->scope, Scope::Game);

  // The machine is written with an equals sign here and the other values as separate words, so
  // both spellings are covered. An hourly-every of 0 is a valid value, one above the -1 that the
  // refusals below reject.
  p = parse({"journey", "--machine=slots1", "--players", "7", "--seed", "9", "--threads", "3", "--spins-max", "5000",
             "--hourly-every", "0", "--plot", "j.png", "--format", "json", "--out", "stop", "--scope", "base"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->machine, "slots1");
  EXPECT_EQ(p.options->seed, 9);
  EXPECT_EQ(p.options->threads, 3u);
  EXPECT_EQ(p.options->spinsMax, 5000u);
  EXPECT_EQ(p.options->hourlyEvery, 0u);
  EXPECT_EQ(p.options->plot, "j.png");
  EXPECT_EQ(p.options->format, Format::Json);
  EXPECT_FALSE(p.options->waitWhenOut);
  EXPECT_EQ(p.options->scope, Scope::Base);
  // The format word text belongs to journey. The last case of the refusals shows rtp turning the
  // same word down, and another one shows journey turning md down.
  EXPECT_TRUE(parse({"journey", "--machine", "all", "--players", "2", "--format", "text"}).options);
}

TEST(JourneyOptions, RefusesBadLinesNamingTheOption) {
  // says is a fragment looked for anywhere in the error, so a case can name just the part of the
  // message it cares about.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The bad counts sit just outside their ranges: 0 and 4000001 players around 1 to 4000000, 0 and
  // 300001 spins around 1 to 300000. The full message is spelled out once for each range, and its
  // other end needs only the start of the text.
  const Case cases[] = {
      {{"journey", "--machine", "all"}, "--players is required"},
      {{"journey", "--players", "5"}, "--machine is required"},
      {{"journey", "--machine", "all", "--players", "0"}, "--players needs a count of players from 1 to 4000000"},
      {{"journey", "--machine", "all", "--players", "4000001"}, "--players needs"},
      {{"journey", "--machine", "all", "--players", "5", "--spins-max", "0"}, "--spins-max needs a count of spins from 1 to 300000"},
      {{"journey", "--machine", "all", "--players", "5", "--spins-max", "300001"}, "--spins-max needs"},
      {{"journey", "--machine", "all", "--players", "5", "--hourly-every", "-1"}, "--hourly-every needs"},
      {{"journey", "--machine", "all", "--players", "5", "--format", "md"}, "--format needs text or json"},
      {{"journey", "--machine", "all", "--players", "5", "--out", "later"}, "--out needs wait or stop"},
      {{"journey", "--machine", "all", "--players", "5", "--risk", "take"}, "option --risk does not apply to journey"},
      {{"journey", "--machine", "nowhere", "--players", "5"}, "unknown machine 'nowhere'"},
      {{"journey", "--machine", "all", "--players", "5", "--spins", "9"}, "option --spins does not apply to journey"},
      {{"rtp", "--machine", "all", "--spins", "9", "--players", "5"}, "option --players does not apply to rtp"},
      {{"rtp", "--machine", "all", "--spins", "9", "--format", "text"}, "--format needs md or json"},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = parse(c.args);
    // These are EXPECT checks, so one wrong case does not hide the cases after it, and the printed
    // text tells which one failed.
    EXPECT_FALSE(p.options) << c.says;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
  }
}

}  // namespace
}  // namespace velmora::sim
