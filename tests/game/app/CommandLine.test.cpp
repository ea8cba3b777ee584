/*
 * Checks the command line parser from the outside: a test hands parseCommandLine a list of
 * arguments without the program name and looks at the value it returns. An accepted list fills
 * options, and a refused one leaves it empty and puts a message in error that quotes the offending
 * argument or names the rule it broke. The tests share no state, so they can run in any order.
 */
#include "game/app/CommandLine.hpp"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(CommandLine, DefaultsToAWindowOf1136By640WithNothingElseSet) {
  auto parsed = parseCommandLine(std::vector<std::string>{});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const Options& o = *parsed.options;
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.demo);
  // The seed is an optional value, so this checks that none was given, which a seed of 0 would not
  // satisfy.
  EXPECT_FALSE(o.seed);
  EXPECT_EQ(o.windowWidth, 1136);
  EXPECT_EQ(o.windowHeight, 640);
  EXPECT_TRUE(o.dataDir.empty());
  EXPECT_FALSE(o.storeDeclines);
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  // Values come both as a following argument and after an equals sign; -42 still has to be read as
  // a number and not as another option.
  auto parsed = parseCommandLine(std::vector<std::string>{
      "--headless", "--data-dir", "/tmp/d", "--seed=-42", "--script", "s.txt", "--log=l.txt",
      "--window", "960x640", "--shot-dir", "shots", "--assets=/a", "--store", "decline"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const Options& o = *parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  ASSERT_TRUE(o.seed);
  EXPECT_EQ(*o.seed, -42);
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.logFile, "l.txt");
  EXPECT_EQ(o.windowWidth, 960);
  EXPECT_EQ(o.windowHeight, 640);
  EXPECT_EQ(o.shotDir, "shots");
  EXPECT_EQ(o.assetsDir, "/a");
  EXPECT_TRUE(o.storeDeclines);
}

TEST(CommandLine, ReadsTheDemoSessionAsScriptsPlayRunsIt) {
  auto parsed = parseCommandLine(
      std::vector<std::string>{"--headless", "--demo-session", "--shot-dir", "/tmp/x"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->demoSession);
  EXPECT_EQ(parsed.options->shotDir, "/tmp/x");
}

TEST(CommandLine, ReadsTheMachineToShowAndRefusesItWithTheDemos) {
  auto parsed = parseCommandLine(std::vector<std::string>{"--headless", "--machine", "slotshera"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->machine, "slotshera");
  EXPECT_EQ(parseCommandLine(std::vector<std::string>{"--machine=slots1"}).options->machine, "slots1");
  EXPECT_FALSE(parseCommandLine(std::vector<std::string>{"--machine"}).options);
  // --headless is present here, so the refusal comes from the pair of --demo-session and
  // --machine, not from the rule that a demo session needs --headless.
  EXPECT_FALSE(parseCommandLine(std::vector<std::string>{"--headless", "--demo-session", "--machine", "slots1"}).options);
}

TEST(CommandLine, ReadsTheServerAddressesAsBasesEndingInASlash) {
  auto parsed = parseCommandLine(std::vector<std::string>{"--config-base", "https://cfg.example.com/velmora",
                                                          "--pack-server=file:///srv/packs/"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  // The slash is added where it is missing and not doubled where it is there, so a relative name
  // can be appended to either base directly.
  EXPECT_EQ(parsed.options->configBase, "https://cfg.example.com/velmora/");
  EXPECT_EQ(parsed.options->packServer, "file:///srv/packs/");
  const std::string usage = usageText("velmora");
  EXPECT_NE(usage.find("--config-base URL"), std::string::npos);
  EXPECT_NE(usage.find("--pack-server URL"), std::string::npos);
}

TEST(CommandLine, RejectsBadArgumentsWithAMessageNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // A row pairs a list that must be refused with text the message must hold. The long seed lies
  // beyond the 64-bit range, and --data-dir= counts as a missing value.
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"stray"}, "stray"},
      {{"--seed"}, "--seed"},
      {{"--seed", "12abc"}, "12abc"},
      {{"--seed", "99999999999999999999999"}, "99999999999999999999999"},
      {{"--window", "1136"}, "1136"},
      {{"--window", "0x640"}, "0x640"},
      {{"--window", "-5x640"}, "-5x640"},
      {{"--window", "axb"}, "axb"},
      {{"--data-dir"}, "--data-dir"},
      {{"--data-dir="}, "--data-dir"},
      {{"--headless=yes"}, "--headless"},
      {{"--store", "maybe"}, "maybe"},
      {{"--script", "s.txt"}, "--headless"},
      {{"--demo-session"}, "--headless"},
      {{"--headless", "--demo-session", "--script", "s"}, "exclude"},
      {{"--config-base"}, "--config-base"},
      {{"--config-base", "ftp://cfg.example.com/"}, "ftp://cfg.example.com/"},
      {{"--pack-server=packs.example.com"}, "packs.example.com"},
      {{"--pack-server", "file://relative/packs"}, "absolute"},
  };
  for (const auto& c : cases) {
    auto parsed = parseCommandLine(c.args);
    EXPECT_FALSE(parsed.options) << c.args[0];
    EXPECT_NE(parsed.error.find(c.mentions), std::string::npos)
        << "error '" << parsed.error << "' should mention " << c.mentions;
  }
}

}  // namespace
}  // namespace velmora::app
