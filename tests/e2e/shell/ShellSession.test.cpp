// A fresh install played headless by the real game binary: the configuration scene, the classic
// lobby with its hourly bonus, a locked and an open machine, the way back home, the arrow to the
// extended lobby; then what the key-value store file holds, and the rating counter over later starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/formats/Png.hpp"
#include "tests/e2e/Process.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class ShellSession : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("velmora-shell-e2e-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "shots");
  }
  void TearDown() override { fs::remove_all(root); }

  // Plays a script; returns the log.
  std::string play(const std::string& script, const std::string& name, const std::vector<std::string>& env = {}) {
    fs::path file = root / (name + ".txt");
    std::ofstream(file) << script;
    fs::path log = root / (name + ".log");
    e2e::ProcessResult r = e2e::runProgram(
        VELMORA_GAME_BINARY, {"--headless", "--data-dir", (root / "data").string(), "--seed", "11", "--script",
                              file.string(), "--shot-dir", (root / "shots").string(), "--log", log.string()},
        60, env);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return e2e::readText(log.string());
  }
  // One value of the store file, as the sqlite3 command prints it ("" when absent).
  std::string stored(const std::string& key) {
    std::string cmd = "sqlite3 '" + (root / "data" / "velmora.sqlite").string() +
                      "' \"select kind || '|' || value from kv where key = '" + key + "'\"";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
      ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // The colour at a point of a screenshot (origin top left).
  std::array<int, 3> pixel(const std::string& shot, int x, int y) {
    auto image = stage::readPngFile((root / "shots" / shot).string());
    EXPECT_TRUE(image.ok()) << shot;
    if (!image.ok()) return {0, 0, 0};
    const std::uint8_t* p = image.value().at(x, y);
    return {p[0], p[1], p[2]};
  }
  static bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

  fs::path root;
};

TEST_F(ShellSession, FreshInstallReachesTheLobbiesAndKeepsItsRecord) {
  const std::string log = play(
      "shot shell_config.png\n"
      "wait 5\n"  // the document and the pictures load in real time while the frames run
      "shot shell_lobby_left.png\n"
      "tap 937.5 30.5\n"   // the hourly bonus (ready on a fresh install)
      "wait 1\n"
      "shot shell_bonus.png\n"
      "tap 863 111\n"      // machine 2, locked at level 1
      "wait 0.5\n"
      "shot shell_locked.png\n"
      "tap 500 600\n"      // outside the notice: it closes
      "wait 0.5\n"
      "tap 217.86 109\n"   // machine 1
      "wait 1\n"
      "shot shell_game1.png\n"
      "tap 809 604\n"      // home
      "wait 1\n"
      "drag 1040 400 -80 400 0.2\nwait 0.7\n"
      "drag 1040 400 -80 400 0.2\nwait 0.7\n"
      "drag 1040 400 -80 400 0.2\nwait 0.7\n"
      "drag 1040 400 -80 400 0.2\nwait 1.5\n"
      "shot shell_lobby_right.png\n"
      "tap 980 320\n"      // the right arrow
      "wait 3\n"
      "shot shell_extended.png\n"
      "quit\n",
      "session");

  EXPECT_TRUE(has(log, ">>querying, uid:"));
  EXPECT_TRUE(has(log, "ver remote:1"));
  EXPECT_TRUE(has(log, "bg factor:"));
  EXPECT_FALSE(has(log, "bridge> showCBADs cb=lobby"));  // a fresh install asks for no advertisement
  EXPECT_TRUE(has(log, "bridge> postNotification notify=3600"));
  EXPECT_TRUE(has(log, "sound> sfx/fly_coin"));
  EXPECT_TRUE(has(log, "game:2"));
  EXPECT_FALSE(has(log, "placeholder game scene: classic machine 2"));
  EXPECT_TRUE(has(log, "game:1"));
  EXPECT_FALSE(has(log, "placeholder game scene"));  // machines open their own scenes
  EXPECT_TRUE(has(log, "key of cur ver code:ver-tql-2-cur"));  // the extended lobby's pack check
  EXPECT_FALSE(has(log, "messagebox>"));

  // The notice covers the middle of the lobby.
  auto lobby = pixel("shell_bonus.png", 560, 400);
  auto notice = pixel("shell_locked.png", 560, 400);
  EXPECT_NE(lobby, notice);

  EXPECT_EQ(stored("rate_counter"), "int|1");
  EXPECT_EQ(stored("cfg_ver"), "int|1");
  EXPECT_EQ(stored("yyiidd"), "bool|1");
  EXPECT_TRUE(stored("sound_on") == "" || stored("sound_on") == "bool|1");
  EXPECT_TRUE(stored("music_on") == "" || stored("music_on") == "bool|1");
  const std::string record = stored("USER_INFO");
  ASSERT_EQ(record.rfind("text|{\"BOOSTERS\":\"5\",\"CHIPS\":\"", 0), 0u) << record;
  const long chips = std::stol(record.substr(std::string("text|{\"BOOSTERS\":\"5\",\"CHIPS\":\"").size()));
  EXPECT_GE(chips, 3000 + 200);  // the level-1 hourly bonus: 200 to 299
  EXPECT_LT(chips, 3000 + 300);
  EXPECT_FALSE(has(record, "\"DBTIME\":\"0\""));
}

TEST_F(ShellSession, OperatorsRestoreLostCoinsFromALoopbackServerOnce) {
  play("wait 0.5\nquit\n", "first");  // the first start learns the device id
  const std::string uuid = stored("uuid").substr(std::string("text|").size());
  ASSERT_FALSE(uuid.empty());

  fs::create_directories(root / "www");
  std::ofstream(root / "www" / "com.velmora.tovalo")
      << R"({"ver":2,"httpsrv":"http://127.0.0.1:9/packs/",")" << uuid << R"(":{"cp":"500","bt":"0","xp":"100"}})";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t server = ::fork();
  if (server == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    std::string script = std::string(VELMORA_SOURCE_DIR) + "/tests/game/account/loopback_server.py";
    std::string docs = (root / "www").string();
    ::execlp("python3", "python3", script.c_str(), docs.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* in = ::fdopen(out[0], "r");
  int port = 0;
  ASSERT_EQ(std::fscanf(in, "%d", &port), 1);
  std::fclose(in);
  const std::string env = "VELMORA_CONFIG_BASE=http://127.0.0.1:" + std::to_string(port) + "/doc/";

  const std::string log = play("wait 5\nquit\n", "restore", {env});
  const std::string again = play("wait 2\nquit\n", "again", {env});
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);

  EXPECT_TRUE(has(log, "messagebox> Missing Coins added!: Coins:500\\nBoosters:0\\nExp:100\\n")) << log;
  EXPECT_TRUE(has(log, "bg factor:"));  // then the lobby
  EXPECT_FALSE(has(again, "messagebox>"));
  EXPECT_TRUE(has(again, "no need to parser cfg, as parsered before"));
  EXPECT_EQ(stored("httpsrv"), "text|http://127.0.0.1:9/packs/");
  EXPECT_EQ(stored("cfg_ver"), "int|2");
  EXPECT_TRUE(has(stored("USER_INFO"), "\"CHIPS\":\"3500\""));
  EXPECT_TRUE(has(stored("USER_INFO"), "\"XP\":\"100\""));
}

TEST_F(ShellSession, RatingCounterCountsStartsUpToSeven) {
  for (int start = 1; start <= 8; ++start) {
    play("quit\n", "start" + std::to_string(start));
    EXPECT_EQ(stored("rate_counter"), "int|" + std::to_string(start < 7 ? start : 7)) << start;
  }
}

}  // namespace
}  // namespace velmora
