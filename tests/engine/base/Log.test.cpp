/*
 * Checks the log's four outlets and rules: listeners, levels guessed from the text of a line, the
 * console, and log files with rotation. The log settings are shared by the whole process, so tests
 * that change them set them back before they end. Console output is caught by pointing file
 * descriptor 2 at a file for a while, and the files are then read back and compared whole.
 */
#include "engine/base/Log.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Log, DeliversFormattedLinesToListenersUntilRemoved) {
  std::vector<std::string> lines;
  // The listener writes to a local vector, so it has to be removed before the test returns.
  int id = stage::addLogListener([&](std::string_view line) { lines.emplace_back(line); });
  stage::log(">> read:%s %d", "abc", 7);
  // Long enough to show a line cut by a fixed formatting buffer; it must arrive whole.
  std::string longText(3000, 'x');
  stage::log("%s", longText.c_str());
  stage::removeLogListener(id);
  stage::log("not seen");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], ">> read:abc 7");
  EXPECT_EQ(lines[1], longText);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing log fails the comparison with its
// expected lines.
std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// While it lives, what the process writes to stderr goes to a file.
class StderrToFile {
 public:
  explicit StderrToFile(const fs::path& path) : path_(path) {
    // Text still buffered belongs to the old stderr and is flushed before the switch.
    std::fflush(stderr);
    // Keeps a second descriptor for the old stderr, which dup2 is about to replace on number 2.
    saved_ = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~StderrToFile() { restore(); }
  // Ends the capture before reading, so that the file is complete; later output goes to the real
  // stderr again.
  std::string text() {
    restore();
    return readAll(path_);
  }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;

 private:
  // Runs from text() and again from the destructor; the -1 in saved_ turns the second call into
  // nothing. The flush comes before dup2, or the last captured text would land on the real stderr.
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  fs::path path_;
  int saved_ = -1;
};

TEST(Log, CountsTheLinesThatSaySomethingWentWrongAsWarnings) {
  struct Case {
    const char* line;
    stage::LogLevel level;
  };
  // "can not" alone does not make a warning: "can not get version file content" is one, while "can
  // not place scatter any more" is ordinary game output.
  const Case cases[] = {
      {"store: cannot write /x/velmora.sqlite: the folder is read-only", stage::LogLevel::Warning},
      {"can not get version file content, error code is 404", stage::LogLevel::Warning},
      {"shot> FAILED /tmp/a.png", stage::LogLevel::Warning},
      {">> lost entry refused: every amount must be a non-negative decimal number", stage::LogLevel::Warning},
      {"store: unknown journal mode X, using WAL", stage::LogLevel::Warning},
      {"sound: no audio device (none); the game goes on without sound", stage::LogLevel::Warning},
      {"bridge: dropped a malformed incoming message (no name)", stage::LogLevel::Warning},
      {">> HandleMessage:recvUUID", stage::LogLevel::Info},
      {"bridge< purchase sku=com.velmora.demo.chips", stage::LogLevel::Info},
      {"sound> sfx/bg1", stage::LogLevel::Info},
      {">> use decrypt1", stage::LogLevel::Info},
      {"slots threehold:20", stage::LogLevel::Info},
      {"can not place scatter any more", stage::LogLevel::Info},
      {"can not place BONUS any more", stage::LogLevel::Info},
  };
  for (const Case& c : cases) EXPECT_EQ(stage::levelOf(c.line), c.level) << c.line;
}

TEST(Log, ShowsOnTheConsoleOnlyTheLinesAtItsLevelAndWritesEveryLineToTheFiles) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path dir = fs::path(testing::TempDir()) / ("velmora-log-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_TRUE(stage::setLogFile((dir / "given.log").string()));
  ASSERT_TRUE(stage::setRotatingLogFile((dir / "velmora.log").string(), 3));
  stage::setConsoleLevel(stage::LogLevel::Notice);
  std::string console;
  {
    StderrToFile capture(dir / "stderr.txt");
    stage::log("sound> sfx/bg1");
    stage::logAt(stage::LogLevel::Notice, "velmora: the save is here");
    stage::log("store: cannot write here");
    stage::logAt(stage::LogLevel::Error, "velmora: stopped");
    console = capture.text();
  }
  // The settings go back before the checks, and the empty names end the logging to files before
  // they are read and removed.
  stage::setConsoleLevel(stage::LogLevel::Info);
  stage::setLogFile("");
  stage::setRotatingLogFile("", 0);
  // The sound line is Info, below Notice, and stays off the console. "cannot write" was logged
  // without a level, but its wording makes it a warning, so it is shown.
  EXPECT_EQ(console, "velmora: the save is here\nstore: cannot write here\nvelmora: stopped\n");
  const std::string every = "sound> sfx/bg1\nvelmora: the save is here\nstore: cannot write here\nvelmora: stopped\n";
  EXPECT_EQ(readAll(dir / "given.log"), every);
  EXPECT_EQ(readAll(dir / "velmora.log"), every);
  fs::remove_all(dir);
}

TEST(Log, KeepsThePreviousRunsLogsBesideTheNewOne) {
  const fs::path dir = fs::path(testing::TempDir()) / ("velmora-rotate-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "velmora.log").string();
  // Opening the log stands for a program start: older files move up one number. After five runs
  // with three kept, run 5 is current, runs 4 to 2 are .1 to .3, and run 1 is gone.
  for (int run = 1; run <= 5; ++run) {
    ASSERT_TRUE(stage::setRotatingLogFile(path, 3));
    stage::log("run %d", run);
  }
  stage::setRotatingLogFile("", 0);
  EXPECT_EQ(readAll(path), "run 5\n");
  EXPECT_EQ(readAll(path + ".1"), "run 4\n");
  EXPECT_EQ(readAll(path + ".2"), "run 3\n");
  EXPECT_EQ(readAll(path + ".3"), "run 2\n");
  EXPECT_FALSE(fs::exists(path + ".4")) << "only the last three runs are kept";
  // A missing folder makes the call fail.
  EXPECT_FALSE(stage::setRotatingLogFile((dir / "no" / "such" / "velmora.log").string(), 3));
  fs::remove_all(dir);
}

}  // namespace
