// Plays the game headless on the generated content and reads its log: the screens it passes
// through load every picture, sheet, font and sound they name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Session {
  std::vector<std::string> lines;
  int exitCode = -1;
};

Session play(const std::string& name, const std::string& script) {
  const fs::path dir = fs::temp_directory_path() / ("velmora-session-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "script.txt") << script;
  const std::string command = std::string("'") + VELMORA_GAME_BINARY + "' --headless --seed 1 --window 960x640" +
                              " --assets '" + (fs::path(VELMORA_BINARY_DIR) / "assets").string() + "'" +
                              " --data-dir '" + (dir / "data").string() + "'" + " --shot-dir '" + dir.string() +
                              "'" + " --script '" + (dir / "script.txt").string() + "'" + " --log '" +
                              (dir / "log.txt").string() + "' > /dev/null 2>&1";
  Session s;
  s.exitCode = std::system(command.c_str());
  std::ifstream log(dir / "log.txt");
  for (std::string line; std::getline(log, line);) s.lines.push_back(line);
  fs::remove_all(dir);
  return s;
}

bool has(const Session& s, const std::string& line) {
  for (const auto& l : s.lines) {
    if (l == line) return true;
  }
  return false;
}

// Lines in which the engine reports a file it could not use.
std::vector<std::string> complaints(const Session& s) {
  std::vector<std::string> out;
  for (const auto& l : s.lines) {
    if (l.starts_with("texture>") || l.starts_with("sheet>") || l.starts_with("font>") ||
        l.starts_with("sound: missing") || l.starts_with("sound: cannot") || l.starts_with("file: not found")) {
      out.push_back(l);
    }
  }
  return out;
}

}  // namespace

TEST(Session, TheClassicLobbyAndItsLandscapeLoadEverythingTheyName) {
  Session s = play("classic", "wait 3\n"
                              "drag 900 320 100 320 0.3\n"
                              "drag 900 320 100 320 0.3\n"
                              "drag 900 320 100 320 0.3\n"
                              "wait 1\n"
                              "tap 930 30\n"
                              "wait 1\n"
                              "quit\n");
  ASSERT_EQ(s.exitCode, 0);
  // The configuration document of the build was read, and the lobby came up with its music.
  EXPECT_TRUE(has(s, "{\"httpsrv\":\"file://" +
                         fs::absolute(fs::path(VELMORA_BINARY_DIR) / "packserver").lexically_normal().string() +
                         "/\",\"ver\":1}"));
  EXPECT_TRUE(has(s, "sound> sfx/bg1"));
  for (const auto& c : complaints(s)) ADD_FAILURE() << c;
}

TEST(Session, AClassicMachineOpensFromItsLobbyCardWithEverythingItNames) {
  // The first card's play button lies below the card: (350 - 44.14, 344 - 235).
  Session s = play("machine", "wait 3\n"
                              "tap 306 109\n"
                              "wait 3\n"
                              "tap 869 76\n"
                              "wait 4\n"
                              "tap 736 604\n"
                              "wait 1\n"
                              "quit\n");
  ASSERT_EQ(s.exitCode, 0);
  EXPECT_TRUE(has(s, "game:1"));
  for (const auto& c : complaints(s)) ADD_FAILURE() << c;
}

TEST(Session, TheExtendedLobbyArrivesThroughTheDownloadOfItsPackFromTheBuildsServer) {
  // Scroll the classic lobby to its end and take the arrow: the extended lobby's pack is fetched
  // from the pack server folder of the build (a file address), extracted and used.
  Session s = play("deluxe", "wait 3\n"
                             "drag 900 320 100 320 0.3\n"
                             "drag 900 320 100 320 0.3\n"
                             "drag 900 320 100 320 0.3\n"
                             "drag 900 320 100 320 0.3\n"
                             "drag 900 320 100 320 0.3\n"
                             "drag 900 320 100 320 0.3\n"
                             "wait 1\n"
                             "tap 920 320\n"
                             "wait 5\n"
                             "quit\n");
  ASSERT_EQ(s.exitCode, 0);
  EXPECT_TRUE(has(s, "LoadingDeathEx::onSuccess"));
  EXPECT_TRUE(has(s, "sound> wm/sfx/bg2"));
  for (const auto& c : complaints(s)) ADD_FAILURE() << c;
}
