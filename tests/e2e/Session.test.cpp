// The real game binary, headless, on small scripts: exit codes, log lines and screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/formats/Png.hpp"
#include "tests/e2e/Process.hpp"

namespace velmora::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kGame = VELMORA_GAME_BINARY;

// A fresh folder for one test (named after the test and the process, so that two builds can run
// the tests at once), removed afterwards.
class Session : public testing::Test {
 protected:
  // The folder is cleared first because a run that was cut short may have left one with the same
  // name, and its saves or logs would change the outcome.
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("velmora-e2e-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string writeScript(const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the program is started.
    std::ofstream(path("session.txt")) << text;
    return path("session.txt");
  }

  // Runs the program headless on a script with a fresh data folder and a log file: the engine demo
  // (whose buttons send bridge messages), or the game with demo = false.
  ProcessResult play(const std::string& scriptText, std::vector<std::string> extra = {}, bool demo = true) const {
    // The fixed seed makes runs repeatable. A second play in the same test uses the same data
    // folder and log path and overwrites the script, which lets a test look at what one run leaves
    // for the next.
    std::vector<std::string> args = {"--headless", "--seed", "7", "--data-dir", path("data"),
                                     "--script", writeScript(scriptText), "--log", path("log.txt"),
                                     "--shot-dir", path("shots")};
    if (demo) args.push_back("--demo");
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(kGame, args);
  }

  std::string log() const { return readText(path("log.txt")); }

  fs::path dir_;
};

// The number of distinct colours in a picture (stops counting at limit).
std::size_t distinctColours(const stage::Image& image, std::size_t limit = 64) {
  std::set<std::uint32_t> seen;
  for (std::size_t i = 0; i + 3 < image.pixels.size() && seen.size() < limit; i += 4) {
    // Packs the four bytes of a pixel into one key. The last byte is widened before its shift,
    // because a value of 128 or more shifted by 24 would not fit in a signed int. The loop
    // condition i + 3 < size keeps a cut-off last pixel from being read.
    seen.insert(static_cast<std::uint32_t>(image.pixels[i]) | (image.pixels[i + 1] << 8) |
                (image.pixels[i + 2] << 16) | (static_cast<std::uint32_t>(image.pixels[i + 3]) << 24));
  }
  return seen.size();
}

TEST_F(Session, PlaysTapsABridgeMessageAndAShotThenExitsCleanly) {
  ProcessResult r = play(
      "wait 0.5\n"
      "tap 480 320\n"
      "bridge recvUUID uuid=abc-123\n"
      "drag 100 100 300 100 0.2\n"
      "wait 0.2\n"
      "shot first.png\n"
      "quit\n");
  // Stops here on a hang, as the checks below would only add noise about a session that was
  // killed.
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string text = log();
  EXPECT_NE(text.find("seed 7"), std::string::npos) << text;
  // This line shows that the message entered the bridge; the next check shows that the demo acted
  // on it. Together they tell a delivery failure from a handling failure.
  EXPECT_NE(text.find("bridge< recvUUID uuid=abc-123"), std::string::npos) << text;
  EXPECT_NE(text.find("demo: device id abc-123"), std::string::npos) << "the game did not get the message";
  EXPECT_NE(text.find("shot> " + path("shots/first.png")), std::string::npos) << text;
  EXPECT_NE(text.find("headless: the session quit"), std::string::npos) << text;

  auto image = stage::readPngFile(path("shots/first.png"));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 1136);
  EXPECT_EQ(image->height, 640);
  // A readable file of the right size could still be one flat colour, so more than eight distinct
  // colours are asked for.
  EXPECT_GT(distinctColours(*image), 8u) << "the screenshot looks blank";
}

TEST_F(Session, AnswersABuyThroughTheSandboxStoreAfterOneSecond) {
  // The demo's buy button sends "buy"; the store answers with "purchase" one second later.
  ProcessResult r = play("tap 380 70\nwait 0.9\nshot before.png\nwait 0.2\nquit\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string text = log();
  const auto buy = text.find("bridge> buy sku=com.velmora.demo.chips");
  const auto before = text.find("shot> ");
  const auto answer = text.find("bridge< purchase sku=com.velmora.demo.chips");
  ASSERT_NE(buy, std::string::npos) << text;
  ASSERT_NE(answer, std::string::npos) << text;
  // The position of the shot needs no check of its own: if its line is missing, before is npos,
  // the largest value, and the next comparison fails.
  EXPECT_LT(buy, before);
  EXPECT_LT(before, answer) << "answered before one second had passed";
}

TEST_F(Session, DeclinesPurchasesWhenTheStoreIsSetToDecline) {
  // Waiting 1.5 s goes past the one second the store takes to answer, so a missing purchase line
  // means it was declined and not merely late. The script has no quit, and running out of lines
  // must also give exit code 0.
  ProcessResult r = play("tap 380 70\nwait 1.5\n", {"--store", "decline"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string text = log();
  EXPECT_NE(text.find("store> declined sku=com.velmora.demo.chips"), std::string::npos) << text;
  EXPECT_EQ(text.find("bridge< purchase"), std::string::npos) << text;
}

TEST_F(Session, EndsTheApplicationOnTheBackKey) {
  // The lines after the back key are there to not happen: if the session went on, never.png would
  // exist at the end.
  ProcessResult r = play("wait 0.1\nkey back\nwait 10\nshot never.png\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(log().find("headless: the game ended"), std::string::npos) << log();
  EXPECT_FALSE(fs::exists(path("shots/never.png")));
}

TEST_F(Session, ScalesTheScreenshotWithTheWindowSize) {
  ProcessResult r = play("shot small.png\n", {"--window", "480x320"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  auto image = stage::readPngFile(path("shots/small.png"));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 480);
  EXPECT_EQ(image->height, 320);
  // The limit is lower than for the full-size shots, as a smaller picture may keep fewer distinct
  // colours.
  EXPECT_GT(distinctColours(*image), 4u);
}

TEST_F(Session, RefusesABadScriptWithItsLineAndABadOptionWithUsage) {
  ProcessResult bad = play("wait 1\ntap here 3\n");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("session.txt:2: x 'here' is not a number"), std::string::npos) << bad.err;

  // Calls runProgram directly, because play would add a script and other options around the one
  // being tested.
  ProcessResult option = runProgram(kGame, {"--headless", "--frobnicate"});
  EXPECT_EQ(option.exitCode, 2);
  EXPECT_NE(option.err.find("unknown option '--frobnicate'"), std::string::npos) << option.err;
  EXPECT_NE(option.err.find("usage:"), std::string::npos);
}

// Checks the "screenshot: PATH" lines of a demo session; returns how many there were.
int checkPrintedShots(const ProcessResult& r) {
  int printed = 0;
  std::size_t at = 0;
  while ((at = r.out.find("screenshot: ", at)) != std::string::npos) {
    // Steps over the 12 characters of "screenshot: " to the start of the path, which also makes
    // the next search begin after this match.
    at += 12;
    // If the last line has no newline, find returns npos and the length becomes huge, which substr
    // cuts to the end of the text.
    const std::string file = r.out.substr(at, r.out.find('\n', at) - at);
    auto image = stage::readPngFile(file);
    EXPECT_TRUE(image.ok()) << image.error();
    if (!image.ok()) continue;
    EXPECT_EQ(image->width, 1136);
    EXPECT_EQ(image->height, 640);
    EXPECT_GT(distinctColours(*image), 8u) << file << " looks blank";
    ++printed;
  }
  return printed;
}

TEST_F(Session, TakesServerAddressesFromTheCommandLineThenTheSettingsFileAndRefusesOthers) {
  fs::create_directories(path("data"));
  // The file sets both servers and the command line only the first, so one run shows both rules:
  // the option wins for the configuration, and the file still supplies the pack server. The
  // expected log text also shows a "/" added where the given address had none.
  std::ofstream(path("data/settings")) << "# test servers\nconfig-base = http://127.0.0.1:9/from-file/\n"
                                          "pack-server = file:///srv/velmora-packs\n";
  ProcessResult r = play("quit\n", {"--config-base", "http://127.0.0.1:9/from-line"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(log().find("configuration from http://127.0.0.1:9/from-line/com.velmora.tovalo, default pack server "
                       "file:///srv/velmora-packs/"),
            std::string::npos)
      << log();

  // A damaged file is named in the log and the build's own folders serve.
  std::ofstream(path("data/settings")) << "pack-server = ftp://old.example.com/\n";
  r = play("quit\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string text = log();
  EXPECT_NE(text.find("settings: " + path("data/settings") + " line 1: pack-server"), std::string::npos) << text;
  EXPECT_NE(text.find("/config/com.velmora.tovalo, default pack server file://"), std::string::npos) << text;
  EXPECT_EQ(text.find("from-line"), std::string::npos) << "the log of the run before is still there";

  // The same kind of bad address is fatal on the command line, with status 2, whereas in the
  // settings file it is logged and the run goes on.
  r = runProgram(kGame, {"--headless", "--demo-session", "--pack-server", "ftp://old.example.com/"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--pack-server: 'ftp://old.example.com/' is not an http:// or https:// address"),
            std::string::npos)
      << r.err;
}

TEST_F(Session, RunsTheEngineDemoSessionAndPrintsItsScreenshots) {
  // With --verbose the log lines are expected on stderr, so the purchase is looked for in r.err
  // and no --log file is given.
  ProcessResult r = runProgram(kGame, {"--headless", "--demo", "--demo-session", "--shot-dir", path("demo"),
                                       "--data-dir", path("data"), "--verbose"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(checkPrintedShots(r), 3) << r.out;
  EXPECT_NE(r.err.find("bridge< purchase sku=com.velmora.demo.chips"), std::string::npos) << r.err;
}

TEST_F(Session, ShowsThePlayerOnlyWhereTheSaveAndTheLogAreAndLogsEveryLineInTheDataFolder) {
  ProcessResult r = runProgram(kGame, {"--headless", "--demo-session", "--shot-dir", path("demo"), "--data-dir",
                                       path("data")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string data = fs::path(path("data")).string() + "/";
  // Compares the whole of stderr, so any additional line printed without --verbose fails the test.
  EXPECT_EQ(r.err, "velmora: the save is " + data + "velmora.sqlite, the log " + data + "velmora.log\n");
  // Read before the second run, which moves this log to velmora.log.1; the copy kept here is what
  // the moved file must match exactly.
  const std::string logged = readText(data + "velmora.log");
  for (const char* line : {">> HandleMessage:recvUUID", "sound> ", "shot> ", "seed ", "velmora: the save is "}) {
    EXPECT_NE(logged.find(line), std::string::npos) << line << " is missing from the log in the data folder";
  }
  // The next run keeps this one's log beside its own.
  ProcessResult again = runProgram(kGame, {"--headless", "--demo-session", "--shot-dir", path("demo"), "--data-dir",
                                           path("data")});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(readText(data + "velmora.log.1"), logged);
}

TEST_F(Session, EndsWithStatusTwoBeforeAnyWindowWhenTheDataFolderCannotBeUsed) {
  std::ofstream(path("plain")) << "a file, not a folder\n";
  // Three ways for a folder to be unusable: it cannot be created under /proc, the path is a plain
  // file, or its parent is a plain file.
  for (const std::string& folder : {std::string("/proc/x"), path("plain"), path("plain") + "/below"}) {
    // The log is placed outside the data folder, which is unusable here. The dummy driver lets a
    // wrongly opened window work without a display, so the check on the log would notice it, and
    // --quit-after would end that run.
    ProcessResult r = runProgram(kGame, {"--quit-after", "5", "--data-dir", folder, "--log", path("log.txt")}, 30,
                                 {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 2) << folder << ": " << r.err;
    EXPECT_NE(r.err.find("velmora: the data folder " + folder + " cannot be used: "), std::string::npos) << r.err;
    // If the program stopped before creating a log, log() gives "" and the check still holds.
    EXPECT_EQ(log().find("window:"), std::string::npos) << "a window opened for " << folder << ":\n" << log();
  }
}

TEST_F(Session, RunsTheGameSessionFromAFreshInstallIntoTheLobby) {
  // Without --demo this runs the game itself, on a data folder that does not exist yet, as after a
  // fresh install.
  ProcessResult r = runProgram(kGame, {"--headless", "--demo-session", "--shot-dir", path("demo"), "--data-dir",
                                       path("data"), "--log", path("log.txt")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(checkPrintedShots(r), 3) << r.out;
  const std::string text = log();
  EXPECT_NE(text.find(">> HandleMessage:recvUUID"), std::string::npos) << "the game did not get the device id";
  EXPECT_NE(text.find("design resolution 1136.00 x 640.00"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(path("data/velmora.sqlite"))) << "the key-value store is not in the writable folder";
}

TEST_F(Session, RunsTheWindowLoopUntilTheGivenTimeIsUp) {
  // SDL's dummy video driver gives a window without a display.
  ProcessResult r = runProgram(kGame, {"--quit-after", "1", "--data-dir", path("data"), "--log", path("log.txt")},
                               30, {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string text = log();
  EXPECT_NE(text.find("window: 1.0 s are up"), std::string::npos) << text;
  const auto at = text.find("window: closing after ");
  // Must stop the test when the line is missing: npos + 22 wraps round to 21, and stoi would then
  // read from an unrelated place.
  ASSERT_NE(at, std::string::npos) << text;
  // 22 is the length of "window: closing after ", so stoi starts at the number and stops at the
  // first character that is not a digit. The limit of 10 for a one-second run is loose enough for
  // a slow machine.
  EXPECT_GT(std::stoi(text.substr(at + 22)), 10) << "the window loop hardly ran";
  EXPECT_EQ(text.find("to the background"), std::string::npos) << "opening the window is no trip to the background";
}

}  // namespace
}  // namespace velmora::e2e
