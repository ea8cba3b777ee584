// The extended generation played by the real game binary from outside: a player at level 70 (the
// first extended machine's level) goes from the classic lobby's right arrow through the pack check
// to the extended lobby, opens machine 1 through its loading scene, spins once and taps home; the
// log follows every step and the store file keeps the balance the spin left.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/formats/Png.hpp"
#include "tests/e2e/Process.hpp"
#include "tests/game/lobby/PackTestSupport.hpp"

namespace velmora {
namespace {

using namespace packtest;

// From the classic lobby's loading to its right end, then the arrow to the extended lobby.
constexpr const char* kToExtendedLobby =
    "wait 5\n"
    "drag 1040 400 -80 400 0.2\nwait 0.7\n"
    "drag 1040 400 -80 400 0.2\nwait 0.7\n"
    "drag 1040 400 -80 400 0.2\nwait 0.7\n"
    "drag 1040 400 -80 400 0.2\nwait 1.5\n"
    "tap 980 320\n";

constexpr std::int64_t kStartChips = 1000000;
constexpr std::int64_t kStartXp = 9600000;  // level 70: past the end of level 69 (9,500,000)
constexpr std::int64_t kTopTotalBet = 50 * 10000;  // 50 lines at the top of the bet ladder

class ExtendedSession : public ::testing::Test {
 protected:
  std::string play(const std::string& script, const std::string& name) {
    const fs::path file = temp.path() / (name + ".txt");
    writeFile(file, script);
    const fs::path logFile = temp.path() / (name + ".log");
    e2e::ProcessResult r = e2e::runProgram(
        VELMORA_GAME_BINARY,
        {"--headless", "--data-dir", (temp.path() / "data").string(), "--seed", "7", "--script", file.string(),
         "--shot-dir", (temp.path() / "shots").string(), "--log", logFile.string()},
        60);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return e2e::readText(logFile.string());
  }
  // Runs an SQL statement on the store file; returns what sqlite3 prints, without the last newline.
  std::string sql(const std::string& statement) {
    const std::string cmd = "sqlite3 " + quoted(temp.path() / "data" / "velmora.sqlite") + " \"" + statement + "\"";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
      ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // A number field of the stored account record ("CHIPS", "XP"); -1 when absent.
  std::int64_t recordField(const std::string& field) {
    const std::string record = sql("select value from kv where key = 'USER_INFO'");
    const std::string key = "\"" + field + "\":\"";
    const auto at = record.find(key);
    if (at == std::string::npos) return -1;
    return std::stoll(record.substr(at + key.size()));
  }
  // The share of a screenshot's pixels that belong to the missing-picture checker (pure magenta).
  double missingShare(const std::string& shot) {
    auto image = stage::readPngFile((temp.path() / "shots" / shot).string());
    EXPECT_TRUE(image.ok()) << shot;
    if (!image.ok()) return 1;
    std::size_t magenta = 0;
    const std::size_t pixels = image->pixels.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint8_t* p = &image->pixels[i * 4];
      magenta += p[0] == 255 && p[1] == 0 && p[2] == 255 ? 1 : 0;
    }
    return static_cast<double>(magenta) / static_cast<double>(pixels);
  }
  // Sets a number field of an account record's text; false when the record has no such field.
  static bool setField(std::string& record, const std::string& field, std::int64_t value) {
    const std::string key = "\"" + field + "\":\"";
    const auto start = record.find(key);
    if (start == std::string::npos) return false;
    const auto from = start + key.size();
    const auto end = record.find('"', from);
    if (end == std::string::npos) return false;
    record.replace(from, end - from, std::to_string(value));
    return true;
  }
  // Where text first appears in log at or after from (npos when it does not).
  static std::size_t at(const std::string& log, const std::string& text, std::size_t from = 0) {
    return log.find(text, from);
  }

  TempFolder temp;
};

TEST_F(ExtendedSession, ClassicLobbyToExtendedMachineOneSpinAndHomeKeepsTheBalance) {
  // A first start makes the store; the account is then put at level 70 with a known balance.
  play("wait 1\nquit\n", "install");
  std::string record = sql("select value from kv where key = 'USER_INFO'");
  ASSERT_TRUE(setField(record, "CHIPS", kStartChips)) << record;
  ASSERT_TRUE(setField(record, "XP", kStartXp)) << record;
  std::string escaped;
  for (char c : record) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
  sql("update kv set value = '" + escaped + "' where key = 'USER_INFO'");
  ASSERT_EQ(recordField("CHIPS"), kStartChips);

  const std::string log = play(std::string(kToExtendedLobby) +
                                   "wait 6\nshot extended_lobby.png\n"
                                   "tap 262 209\n"  // the play button of the first card (the landscape starts at the screen edge)
                                   "wait 5\nshot extended_game1.png\n"
                                   "tap 867.5 92.5\n"  // spin
                                   "wait 6\nshot extended_game1_spun.png\n"
                                   "tap 81 593.5\n"  // home
                                   "wait 2\nshot extended_home.png\nquit\n",
                               "session");

  // Classic lobby, the pack check, the extended lobby.
  const auto classic = at(log, "sound> sfx/bg1");
  const auto check = at(log, "key of cur ver code:ver-tql-2-cur", classic);
  const auto lobby = at(log, "sound> wm/sfx/bg2", check);
  ASSERT_NE(classic, std::string::npos) << log;
  ASSERT_NE(check, std::string::npos) << log;
  ASSERT_NE(lobby, std::string::npos) << log;
  // Machine 1 through its loading scene (no download of its own), one paid spin that ends as an
  // ordinary spin, then home: the extended lobby is built again with its music.
  const auto tap = at(log, "tap game:1", lobby);
  const auto spin = at(log, "sound> wm/sfx/spin1", tap);
  const auto over = at(log, "onSpinOver", spin);
  const auto home = at(log, "sound> wm/sfx/bg2", over);
  ASSERT_NE(tap, std::string::npos) << log.substr(lobby);
  ASSERT_NE(spin, std::string::npos) << log.substr(tap);
  ASSERT_NE(over, std::string::npos) << log.substr(spin);
  ASSERT_NE(home, std::string::npos) << log.substr(over);
  EXPECT_EQ(at(log, "ver-wm-1"), std::string::npos);
  EXPECT_NE(at(log, "bg factor:", over), std::string::npos);
  EXPECT_EQ(at(log, "onFreeSpin"), std::string::npos);
  EXPECT_EQ(at(log, "missing picture"), std::string::npos) << log;
  EXPECT_EQ(at(log, "missing file"), std::string::npos);

  // The stake went out and any win came back: the balance lies within one top stake of the start
  // and moved; a paid spin earns experience.
  const std::int64_t chips = recordField("CHIPS");
  EXPECT_NE(chips, kStartChips);
  EXPECT_GE(chips, kStartChips - kTopTotalBet);
  EXPECT_GT(recordField("XP"), kStartXp);

  for (const char* shot : {"extended_lobby.png", "extended_game1.png", "extended_game1_spun.png", "extended_home.png"}) {
    EXPECT_LT(missingShare(shot), 0.001) << shot;
  }
}

}  // namespace
}  // namespace velmora
