// The extended lobby's pack in whole-game sessions of the real binary: a fresh install takes its
// configuration document from a loopback HTTP server whose "httpsrv" names that same server, goes
// from the classic lobby to the extended one, downloads and extracts the pack and shows its
// pictures; a later start without a server uses the installed copy; a first visit without a server
// shows the connection error dialog, whose OK leads back to the classic lobby.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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

class PacksSession : public ::testing::Test {
 protected:
  void SetUp() override {
    www = temp.path() / "www";
    fs::create_directories(www);
    for (const char* file : {"ver-tql-2-srv", "ass-tql-2.zip"}) {
      fs::copy_file(fs::path(VELMORA_BINARY_DIR) / "packserver" / file, www / file);
    }
  }
  // The configuration document the server gives: its version and the pack server it names.
  void publishConfig(int version, const std::string& packServer) {
    writeFile(www / "com.velmora.tovalo",
              "{\"ver\":" + std::to_string(version) + ",\"httpsrv\":\"" + packServer + "\"}");
  }
  // Plays a script with the configuration from the server; returns the log.
  std::string play(const std::string& script, const std::string& name, const LoopbackServer& server) {
    const fs::path file = temp.path() / (name + ".txt");
    writeFile(file, script);
    const fs::path logFile = temp.path() / (name + ".log");
    e2e::ProcessResult r = e2e::runProgram(
        VELMORA_GAME_BINARY,
        {"--headless", "--data-dir", (temp.path() / "data").string(), "--seed", "5",
         "--script", file.string(), "--shot-dir", (temp.path() / "shots").string(), "--log", logFile.string()},
        60, {"VELMORA_CONFIG_BASE=" + server.base()});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return e2e::readText(logFile.string());
  }
  // One value of the store file as the sqlite3 command prints it ("kind|value"; "" when absent).
  std::string stored(const std::string& key) {
    const std::string cmd = "sqlite3 " + quoted(temp.path() / "data" / "velmora.sqlite") +
                            " \"select kind || '|' || value from kv where key = '" + key + "'\"";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
      ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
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
  static bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

  TempFolder temp;
  fs::path www;
};

TEST_F(PacksSession, ExtendedLobbyFetchesItsPackShowsItsPicturesAndKeepsItForLaterStarts) {
  LoopbackServer server(www);
  ASSERT_GT(server.port(), 0);
  publishConfig(1, server.base());
  const std::string log = play(std::string(kToExtendedLobby) +
                                   "wait 0.6\nshot packs_downloading.png\n"
                                   "wait 5\nshot packs_extended_lobby.png\nquit\n",
                               "download", server);

  EXPECT_TRUE(has(log, "url of version file:" + server.base() + "ver-tql-2-srv")) << log;
  EXPECT_TRUE(has(log, "url of assets file:" + server.base() + "ass-tql-2.zip"));
  EXPECT_TRUE(has(log, "there is a new version: 1"));
  EXPECT_TRUE(has(log, "downloading... 100%"));
  EXPECT_TRUE(has(log, "end uncompressing"));
  EXPECT_TRUE(has(log, "LoadingDeathEx::onSuccess"));
  EXPECT_TRUE(has(log, "search:" + (temp.path() / "data" / "ass-bkq-2").string()));
  EXPECT_FALSE(has(log, "missing picture \"wm/")) << log;
  EXPECT_FALSE(has(log, "missing file wm/"));
  EXPECT_FALSE(has(log, "anyway, fail"));
  EXPECT_EQ(stored("ver-tql-2-cur"), "text|1");
  EXPECT_EQ(stored("ver-tql-2-srv"), "text|");
  EXPECT_TRUE(fs::is_regular_file(temp.path() / "data/ass-bkq-2/wm/gfx/img_lobby2.png"));
  EXPECT_TRUE(fs::is_regular_file(temp.path() / "data/ass-bkq-2/wm/sfx/bg2.mp3"));
  for (const std::string& f : filesBelow(temp.path() / "data")) {
    EXPECT_FALSE(f.starts_with(".download-") || f.starts_with(".unpack-")) << "working file left behind: " << f;
  }
  EXPECT_LT(missingShare("packs_extended_lobby.png"), 0.001);

  // A later start: the document (a newer one) names a server where nothing listens.
  SilentPort down;
  down.close();
  publishConfig(2, down.base());
  const std::string later = play(std::string(kToExtendedLobby) + "wait 4\nshot packs_offline_lobby.png\nquit\n",
                                 "offline", server);
  EXPECT_TRUE(has(later, "LoadingDeathEx::onError, code:1")) << later;
  EXPECT_TRUE(has(later, "already download assets:" + (temp.path() / "data" / "ass-bkq-2").string() + ", version:1"));
  EXPECT_FALSE(has(later, "anyway, fail"));
  EXPECT_FALSE(has(later, "missing picture \"wm/"));
  EXPECT_LT(missingShare("packs_offline_lobby.png"), 0.001);
}

TEST_F(PacksSession, FirstVisitWithoutAPackServerShowsTheConnectionErrorAndOkGoesBackToTheClassicLobby) {
  LoopbackServer server(www);
  ASSERT_GT(server.port(), 0);
  SilentPort down;
  down.close();
  publishConfig(1, down.base());
  const std::string log = play(std::string(kToExtendedLobby) +
                                   "wait 2\nshot packs_conn_error.png\n"
                                   "tap 300 500\nwait 0.3\n"  // outside the buttons: nothing
                                   "tap 474.5 292.5\nwait 2\nshot packs_back_classic.png\nquit\n",
                               "offline", server);
  EXPECT_TRUE(has(log, "LoadingDeathEx::onError, code:1")) << log;
  const auto fail = log.find("anyway, fail for downloading assets");
  ASSERT_NE(fail, std::string::npos);
  // The classic lobby is built again after the dialog, without its loading scene's preload.
  EXPECT_NE(log.find("bg factor:", fail), std::string::npos) << log.substr(fail);
  int buttonSounds = 0;
  for (auto at = log.find("sound> sfx/button\n", fail); at != std::string::npos; at = log.find("sound> sfx/button\n", at + 1)) {
    ++buttonSounds;
  }
  EXPECT_EQ(buttonSounds, 1) << "only the OK button was pressed";
  EXPECT_EQ(stored("ver-tql-2-cur"), "");
  EXPECT_FALSE(fs::exists(temp.path() / "data/ass-bkq-2"));
}

TEST_F(PacksSession, ADownloadCutShortByAKillIsRemovedAtTheNextStartAndAFinishedPackageStays) {
  TrickleServer trickle(0.25);  // the package never finishes
  ASSERT_GT(trickle.port(), 0);
  LoopbackServer server(www);
  ASSERT_GT(server.port(), 0);
  publishConfig(1, trickle.base());
  const fs::path data = temp.path() / "data";
  const fs::path partial = data / ".download-ass-tql-2.zip.part";
  const fs::path finished = data / ".download-ass-wm-4.zip";
  {
    // The game runs until its download has begun, and is killed then.
    writeFile(temp.path() / "killed.txt", std::string(kToExtendedLobby) + "wait 100000\n");
    const std::string script = (temp.path() / "killed.txt").string();
    const std::string logFile = (temp.path() / "killed.log").string();
    const std::string dataDir = data.string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv("VELMORA_CONFIG_BASE", server.base().c_str(), 1);
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execl(VELMORA_GAME_BINARY, VELMORA_GAME_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--seed", "5",
              "--script", script.c_str(), "--log", logFile.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(partial) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(fs::exists(partial)) << e2e::readText((temp.path() / "killed.log").string());
  writeFile(finished, "a package downloaded in full, its extraction cut short");
  const std::string log = play("wait 1\nquit\n", "next", server);
  EXPECT_FALSE(fs::exists(partial)) << log;
  EXPECT_TRUE(has(log, ">> removed the unfinished download " + partial.string())) << log;
  EXPECT_TRUE(fs::exists(finished));
}

}  // namespace
}  // namespace velmora
