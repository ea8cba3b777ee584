/*
 * Checks how script text becomes a list of commands, through parseScript() for text in memory and
 * loadScript() for a file. Both return the commands together with an optional error. An error
 * starts with the source name and the line number, and the commands are then empty, so a caller
 * never gets the first half of a broken script. The error has to be looked at before the commands
 * are used.
 */
#include "game/app/Script.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace velmora::app {
namespace {

using Kind = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommandWithItsArgumentsAndLine) {
  const std::string text =
      "# a session\n"
      "\n"
      "wait 1.5\n"
      "tap 480 320\n"
      "hold 10 20 0.5\n"
      "drag 1 2 3 4 0.25\r\n"
      "key back\n"
      "  shot out/a.png  \n"
      "bridge purchase sku=com.velmora.chips1 note=\"two words\" q=\"a\\\"b\"\n"
      "bridge recvUUID\n"
      "quit\n";
  auto parsed = parseScript(text, "s.txt");
  ASSERT_FALSE(parsed.error) << *parsed.error;
  const auto& c = parsed.commands;
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
  EXPECT_EQ(c[1].kind, Kind::Tap);
  EXPECT_FLOAT_EQ(c[1].x1, 480);
  EXPECT_FLOAT_EQ(c[1].y1, 320);
  EXPECT_EQ(c[2].kind, Kind::Hold);
  EXPECT_DOUBLE_EQ(c[2].seconds, 0.5);
  EXPECT_EQ(c[3].kind, Kind::Drag);
  EXPECT_FLOAT_EQ(c[3].x2, 3);
  EXPECT_FLOAT_EQ(c[3].y2, 4);
  EXPECT_DOUBLE_EQ(c[3].seconds, 0.25);
  EXPECT_EQ(c[4].kind, Kind::Key);
  EXPECT_EQ(c[5].kind, Kind::Shot);
  EXPECT_EQ(c[5].text, "out/a.png");
  EXPECT_EQ(c[6].kind, Kind::Bridge);
  EXPECT_EQ(c[6].text, "purchase");
  EXPECT_EQ(c[6].params.at("sku"), "com.velmora.chips1");
  EXPECT_EQ(c[6].params.at("note"), "two words");
  // Without the C++ escapes the script says q="a\"b": a backslash keeps the inner quote from
  // ending the value.
  EXPECT_EQ(c[6].params.at("q"), "a\"b");
  EXPECT_TRUE(c[7].params.empty());
  EXPECT_EQ(c[8].kind, Kind::Quit);
  EXPECT_EQ(c[8].line, 11);
}

TEST(Script, NamesTheFileAndLineOfTheFirstError) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Some rows guard against easy slips: "nan" is refused although strtod() would take it, and "key
  // back" refuses the seconds other keys accept, since back is a single press.
  const Case cases[] = {
      {"wait 1\njump 3\n", "s.txt:2: unknown command 'jump'"},
      {"tap 1\n", "s.txt:1: 'tap' takes 2 arguments"},
      {"\n\ntap 1 y\n", "s.txt:3: y 'y' is not a number"},
      {"wait -1\n", "s.txt:1: seconds '-1' must not be negative"},
      {"wait nan\n", "s.txt:1: seconds 'nan' is not a number"},
      {"hold 1 2\n", "s.txt:1: 'hold' takes 3 arguments"},
      {"drag 1 2 3 4\n", "s.txt:1: 'drag' takes 5 arguments"},
      {"key home\n", "s.txt:1: unknown key 'home'"},
      {"key\n", "s.txt:1: 'key' takes 1 or 2 arguments"},
      {"key space 1 2\n", "s.txt:1: 'key' takes 1 or 2 arguments"},
      {"key space -1\n", "s.txt:1: seconds '-1' must not be negative"},
      {"key back 1\n", "s.txt:1: 'key back' takes no seconds"},
      {"shot a.jpg\n", "s.txt:1: screenshot file 'a.jpg' must end in .png"},
      {"bridge\n", "s.txt:1: 'bridge' needs a message name"},
      {"bridge buy sku\n", "s.txt:1: bridge parameter 'sku' is not key=value"},
      {"bridge buy =x\n", "s.txt:1: bridge parameter '=x' is not key=value"},
      {"bridge buy a=\"open\n", "s.txt:1: a quoted value is not closed"},
      {"quit now\n", "s.txt:1: 'quit' takes 0 arguments"},
  };
  for (const auto& c : cases) {
    auto parsed = parseScript(c.text, "s.txt");
    ASSERT_TRUE(parsed.error) << c.text;
    // rfind() with position 0 tests for a prefix, so a message may go on after the expected words.
    EXPECT_EQ(parsed.error->rfind(c.error, 0), 0u) << "got: " << *parsed.error;
    // In the first row "wait 1" is valid, yet it is dropped along with the bad line after it.
    EXPECT_TRUE(parsed.commands.empty());
  }
}

TEST(Script, ReportsAMissingFileByItsPath) {
  auto parsed = loadScript("/nonexistent/session.txt");
  ASSERT_TRUE(parsed.error);
  EXPECT_NE(parsed.error->find("/nonexistent/session.txt"), std::string::npos);
}

TEST(Script, LoadsAFileAndNamesItInErrors) {
  const std::string path = testing::TempDir() + "script_test_session-" + std::to_string(getpid()) + ".txt";
  {
    // The inner block closes the stream, so the text is on disk before loadScript() reads it.
    std::ofstream out(path);
    out << "wait 0.1\nshot x.png\nwait zero\n";
  }
  auto parsed = loadScript(path);
  // Deleted before the checks, because a failed ASSERT leaves the test at once and would leave the
  // file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(parsed.error);
  EXPECT_EQ(*parsed.error, path + ":3: seconds 'zero' is not a number");
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

TEST(Script, ReadsEveryDesktopKeyWithAnOptionalHold) {
  const ParsedScript s = parseScript("key space\nkey enter 1.5\nkey plus\nkey kp-minus\nkey f11\nkey m\nkey back\n", "s.txt");
  ASSERT_FALSE(s.error) << *s.error;
  ASSERT_EQ(s.commands.size(), 7u);
  for (const ScriptCommand& c : s.commands) EXPECT_EQ(c.kind, ScriptCommand::Kind::Key);
  EXPECT_EQ(s.commands[0].text, "space");
  // Without a hold time the seconds stay 0, which the player turns into a press of one frame.
  EXPECT_EQ(s.commands[0].seconds, 0);
  EXPECT_EQ(s.commands[1].text, "enter");
  EXPECT_EQ(s.commands[1].seconds, 1.5);
  EXPECT_EQ(s.commands[6].text, "back");
}

}  // namespace
}  // namespace velmora::app
