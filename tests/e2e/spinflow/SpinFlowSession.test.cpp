// The spin flow played by the real game binary, headless on its virtual clock, from a fresh install
// (3,000 chips, 5 boosters; the first window of machine 1 is the new installer's, worth 550 line
// bets at line bet 1): choosing 10x with only 5 boosters, home and the end of the session while the
// reels turn. Afterwards the store file holds the fair balance. The extended generation ends by the
// back key while its reels turn and keeps what waiting for the result would have kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/Process.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The lobby, then the play button of the first classic machine's card.
constexpr const char* kIntoMachineOne = "wait 5\ntap 305.86 109\nwait 1.5\n";
// The boost button, the 10x button of the chooser, a tap beside the chooser that closes it.
constexpr const char* kChooseTenTimes = "tap 171 28\nwait 0.5\ntap 174 310.5\nwait 0.3\ntap 600 400\nwait 0.5\n";
constexpr const char* kSpin = "tap 869 76.5\n";
constexpr const char* kCloseStore = "tap 779.5 532.5\nwait 0.5\n";
constexpr const char* kHome = "tap 809 604\n";

// From the classic lobby's loading to its right end, the arrow to the extended lobby, the first card.
constexpr const char* kIntoExtendedOne =
    "wait 5\n"
    "drag 1040 400 -80 400 0.2\nwait 0.7\n"
    "drag 1040 400 -80 400 0.2\nwait 0.7\n"
    "drag 1040 400 -80 400 0.2\nwait 0.7\n"
    "drag 1040 400 -80 400 0.2\nwait 1.5\n"
    "tap 980 320\nwait 6\n"
    "tap 262 209\nwait 5\n";

int count(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
  return n;
}

class SpinFlowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("velmora-spinflow-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root / "data");
  }
  void TearDown() override { fs::remove_all(root); }

  // Plays a script (in a 960 x 640 frame, or the default 1136 x 640 one for the extended route).
  std::string play(const std::string& script, const std::string& seed = "3", const fs::path& data = {},
                   bool defaultFrame = false) {
    const fs::path dir = data.empty() ? root / "data" : data;
    const fs::path file = root / "script.txt";
    std::ofstream(file) << script;
    const fs::path log = root / "log.txt";
    std::vector<std::string> args = {"--headless", "--data-dir", dir.string(), "--seed", seed, "--script",
                                     file.string(), "--log", log.string()};
    if (!defaultFrame) args.insert(args.end(), {"--window", "960x640"});
    e2e::ProcessResult r = e2e::runProgram(VELMORA_GAME_BINARY, args, 90);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return e2e::readText(log.string());
  }
  std::string sql(const std::string& statement, const fs::path& data = {}) {
    const fs::path dir = data.empty() ? root / "data" : data;
    const std::string cmd = "sqlite3 '" + (dir / "velmora.sqlite").string() + "' \"" + statement + "\"";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
      ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // A number field of the stored account record ("CHIPS", "BOOSTERS"); -1 when absent.
  std::int64_t field(const std::string& name, const fs::path& data = {}) {
    const std::string record = sql("select value from kv where key = 'USER_INFO'", data);
    const std::string key = "\"" + name + "\":\"";
    const auto at = record.find(key);
    if (at == std::string::npos) return -1;
    return std::stoll(record.substr(at + key.size()));
  }
  // Puts the stored record at a balance and an experience.
  void setRecord(std::int64_t chips, std::int64_t xp, const fs::path& data) {
    std::string record = sql("select value from kv where key = 'USER_INFO'", data);
    for (auto [name, value] : {std::pair<std::string, std::int64_t>{"CHIPS", chips}, {"XP", xp}}) {
      const std::string key = "\"" + name + "\":\"";
      const auto from = record.find(key);
      ASSERT_NE(from, std::string::npos) << record;
      const auto start = from + key.size();
      record.replace(start, record.find('"', start) - start, std::to_string(value));
    }
    std::string escaped;
    for (char c : record) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    sql("update kv set value = '" + escaped + "' where key = 'USER_INFO'", data);
  }

  fs::path root;
};

TEST_F(SpinFlowSession, TenTimesWithFiveBoostersSpinsAtOneAndAChoiceWhileTheReelsTurnPaysNothingMore) {
  const std::string log =
      play(std::string(kIntoMachineOne) + kChooseTenTimes + kSpin + "wait 0.6\n" + kCloseStore + kChooseTenTimes +
           "wait 10\nquit\n");
  EXPECT_EQ(count(log, ">> symbols from new installers:"), 1);
  EXPECT_EQ(count(log, "\nwin:550\n"), 1) << log;
  EXPECT_EQ(count(log, "win:5500"), 0);
  EXPECT_EQ(field("CHIPS"), 3000 - 50 + 550);
  EXPECT_EQ(field("BOOSTERS"), 5);
}

TEST_F(SpinFlowSession, HomeWhileTheReelsTurnIsLockedAndTheSpinIsPaid) {
  const std::string log = play(std::string(kIntoMachineOne) + kChooseTenTimes + kSpin + "wait 0.6\n" + kCloseStore +
                               kHome + "wait 12\n" + kHome + "wait 2\nquit\n");
  // The lobby was built at the start and again only after the second home (once the spin's win and
  // its big-win dialog had been shown).
  EXPECT_EQ(count(log, "bg factor:"), 2);
  const auto win = log.find("\nwin:550\n");
  const auto lobby = log.rfind("bg factor:");
  ASSERT_NE(win, std::string::npos) << log;
  EXPECT_LT(win, lobby);
  EXPECT_EQ(field("CHIPS"), 3000 - 50 + 550);
  EXPECT_EQ(field("BOOSTERS"), 5);
}

TEST_F(SpinFlowSession, TheSessionEndingWhileTheReelsTurnCreditsTheEvaluatedWin) {
  const std::string log = play(std::string(kIntoMachineOne) + kSpin + "wait 1.5\nquit\n");
  EXPECT_EQ(count(log, "\nwin:550\n"), 0);
  EXPECT_EQ(count(log, ">> settled the spin under way, win:550"), 1) << log;
  EXPECT_EQ(field("CHIPS"), 3000 - 50 + 550);
}

TEST_F(SpinFlowSession, ATerminationSignalWhileTheReelsTurnEndsTheSessionAsQuitDoes) {
  // The script would wait for a day of virtual time; SIGTERM arrives once the reels have started.
  const fs::path file = root / "script.txt";
  std::ofstream(file) << std::string(kIntoMachineOne) + kSpin + "wait 86400\nquit\n";
  const fs::path logFile = root / "log.txt";
  bool sent = false;
  e2e::ProcessResult r = e2e::runProgram(
      VELMORA_GAME_BINARY,
      {"--headless", "--data-dir", (root / "data").string(), "--seed", "3", "--script", file.string(), "--log",
       logFile.string(), "--window", "960x640"},
      90, {}, [&](int pid) {
        if (!sent && e2e::readText(logFile.string()).find("sound> sfx/spin1") != std::string::npos) {
          ::kill(pid, SIGTERM);
          sent = true;
        }
      });
  ASSERT_TRUE(sent);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.err;
  const std::string log = e2e::readText(logFile.string());
  EXPECT_EQ(count(log, "headless: stopped by signal 15"), 1) << log;
  // Stopped mid-spin (the usual case) the win is settled; stopped later it was paid. Either way:
  EXPECT_EQ(count(log, ">> settled the spin under way, win:550") + count(log, "\nwin:550\n"), 1) << log;
  EXPECT_EQ(field("CHIPS"), 3000 - 50 + 550);
}

TEST_F(SpinFlowSession, TheBackKeyWhileExtendedReelsTurnKeepsWhatTheResultWouldHavePaid) {
  // Two installs at level 70 with 1,000,000 chips play the same spin (same seed): one waits for the
  // result, the other presses back 1.5 s after the press.
  constexpr std::int64_t kChips = 1000000;
  constexpr std::int64_t kXp = 9600000;
  constexpr std::int64_t kStake = 50 * 10000;
  const fs::path waited = root / "waited";
  const fs::path ended = root / "ended";
  for (const fs::path& data : {waited, ended}) {
    play("wait 1\nquit\n", "9", data);
    setRecord(kChips, kXp, data);
    ASSERT_EQ(field("CHIPS", data), kChips);
  }
  const std::string full = play(std::string(kIntoExtendedOne) + "tap 867.5 92.5\nwait 6\nquit\n", "9", waited, true);
  ASSERT_EQ(count(full, "onSpinOver"), 1) << full;
  const std::int64_t paid = field("CHIPS", waited);
  ASSERT_GT(paid, kChips - kStake);  // this seed's spin wins

  const std::string back = play(std::string(kIntoExtendedOne) + "tap 867.5 92.5\nwait 1.5\nkey back\nwait 1\nquit\n",
                                "9", ended, true);
  EXPECT_EQ(count(back, "onWin"), 0);
  EXPECT_EQ(count(back, "headless: the game ended"), 1);
  EXPECT_EQ(count(back, ">> settled the spin under way, win:" + std::to_string(paid - kChips + kStake)), 1) << back;
  EXPECT_EQ(field("CHIPS", ended), paid);
}

}  // namespace
}  // namespace velmora
