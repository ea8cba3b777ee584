// The real game window on an Xvfb screen that the test starts and stops: the lobby on the screen,
// machine 1 opened by a click through the X server, a spin, and a clean end on SIGTERM with the
// balance in the store. What the window shows is compared with what the headless game draws for
// the same session: the two paths share the renderer, so they show the same pixels.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "engine/formats/Png.hpp"
#include "tests/e2e/window/XSession.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 1280;
constexpr int kScreenH = 800;
constexpr int kWindowW = 1136;
constexpr int kWindowH = 640;
constexpr const char* kTitle = "Velmora Slots";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("velmora-window-e2e-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "shots");
    screen = std::make_unique<e2e::VirtualScreen>(kScreenW, kScreenH);
    if (screen->display().empty()) GTEST_SKIP() << "no virtual X screen: " << screen->error();
    for (const char* tool : {"xdotool", "xwd", "xwdtopnm", "pnmtopng", "sqlite3"}) {
      ASSERT_TRUE(e2e::onPath(tool)) << tool << " is missing: scripts/setup installs it";
    }
  }
  void TearDown() override {
    game.reset();
    screen.reset();
    if (!HasFailure()) fs::remove_all(root);
  }

  // The same session played headless, for the pictures the window must show.
  void playHeadless(const std::string& script, const std::string& name) {
    std::ofstream(root / (name + ".txt")) << script;
    const auto r = e2e::runCommand({VELMORA_GAME_BINARY, "--headless", "--data-dir", (root / ("data-" + name)).string(),
                                    "--seed", "1", "--window", "1136x640", "--script", (root / (name + ".txt")).string(),
                                    "--shot-dir", (root / "shots").string()},
                                   {}, 240);
    ASSERT_EQ(r.exitCode, 0) << "the headless reference session failed";
  }
  stage::Image shot(const std::string& name) {
    auto image = stage::readPngFile((root / "shots" / name).string());
    EXPECT_TRUE(image.ok()) << name;
    return image.ok() ? image.value() : stage::Image{};
  }

  // Starts the game in a window. The software renderer is named, so that no OpenGL driver is
  // loaded and unloaded on the way (its leaks, and those of the session bus library, are the
  // system's; a sanitizer build would count them as ours).
  void startGame(const std::string& data, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--data-dir", (root / data).string(), "--seed", "1", "--log", logPath().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ofstream(root / "system-leaks.supp") << "leak:libdbus-1.so\n";
    game = std::make_unique<e2e::Background>(
        VELMORA_GAME_BINARY, args,
        std::vector<std::string>{screen->env(), "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
                                 "LSAN_OPTIONS=suppressions=" + (root / "system-leaks.supp").string()},
        (root / "console.txt").string());
    ASSERT_TRUE(game->started());
  }
  fs::path logPath() const { return root / "window.log"; }
  std::string log() const { return readFile(logPath()); }

  // Waits until the log holds text `times` times; false after seconds.
  bool waitForLog(const std::string& text, double seconds, std::size_t times = 1) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      if (count(log(), text) >= times) return true;
      if (!game->running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Finds the game's window and gives it the keyboard focus: with no window manager, a window
  // without the focus sends the game to the background.
  void findWindow() {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (window.empty() && Clock::now() < deadline) {
      const auto r = screen->xdotool({"search", "--name", kTitle});
      if (r.exitCode == 0 && !r.out.empty()) window = r.out.substr(0, r.out.find('\n'));
      if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window.empty()) << "no window named " << kTitle;
    focus();
  }
  void focus() { ASSERT_EQ(screen->xdotool({"windowfocus", "--sync", window}).exitCode, 0); }

  // Where the window is on the screen: x, y, width, height.
  std::map<std::string, int> geometry() {
    std::map<std::string, int> g;
    const auto r = screen->xdotool({"getwindowgeometry", "--shell", window});
    std::smatch m;
    std::string out = r.out;
    const std::regex line("(X|Y|WIDTH|HEIGHT)=(-?\\d+)");
    while (std::regex_search(out, m, line)) {
      g[m[1]] = std::stoi(m[2]);
      out = m.suffix();
    }
    return g;
  }
  // A click at a point of the window (pixels from its top left).
  void click(int x, int y) {
    focus();
    ASSERT_EQ(screen->xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"})
                  .exitCode,
              0);
  }
  // A point of the 960 x 640 layout area (origin bottom left) in a 1136 x 640 window.
  static std::pair<int, int> atDefaultSize(double x, double y) {
    return {static_cast<int>(x + (kWindowW - 960) / 2.0 + 0.5), static_cast<int>(kWindowH - y + 0.5)};
  }

  // The window's part of the screen, saved as shots/NAME.
  stage::Image windowPicture(const std::string& name) {
    auto picture = screen->capture((root / "shots" / ("screen-" + name)).string());
    EXPECT_TRUE(picture) << "the screen could not be captured";
    if (!picture) return {};
    auto g = geometry();
    stage::Image part = e2e::crop(*picture, g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]);
    EXPECT_TRUE(stage::writePngFile(part, (root / "shots" / name).string()).ok());
    return part;
  }
  // Captures until the window shows what reference shows (all but a few pixels); the share of
  // differing pixels of the last capture.
  double waitForPicture(const stage::Image& reference, const std::string& name, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    double share = 1;
    do {
      share = e2e::differingShare(windowPicture(name), reference);
      if (share < 0.01) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (Clock::now() < deadline);
    return share;
  }

  // The chips of the saved account record, as the sqlite3 command reads the store.
  std::string storedChips(const std::string& data) {
    const auto r = e2e::runCommand(
        {"sqlite3", (root / data / "velmora.sqlite").string(), "select value from kv where key = 'USER_INFO'"});
    std::smatch m;
    if (std::regex_search(r.out, m, std::regex("\"CHIPS\":\"(-?\\d+)\""))) return m[1];
    return "";
  }

  fs::path root;
  std::unique_ptr<e2e::VirtualScreen> screen;
  std::unique_ptr<e2e::Background> game;
  std::string window;
};

TEST_F(WindowSession, ShowsTheLobbyOpensMachineOneByAClickAndSavesTheBalanceOnSigterm) {
  const auto play = atDefaultSize(217.86, 109);
  const auto spin = atDefaultSize(869, 76.5);
  playHeadless("wait 6\nshot lobby.png\ntap 217.86 109\nwait 2\nshot machine.png\ntap 869 76.5\nwait 8\nquit\n",
               "reference");
  const stage::Image lobby = shot("lobby.png");
  const stage::Image machine = shot("machine.png");
  const std::string referenceChips = storedChips("data-reference");
  ASSERT_FALSE(referenceChips.empty());
  ASSERT_NE(referenceChips, "3000") << "the reference spin changes the balance";

  startGame("data");
  ASSERT_TRUE(waitForLog("render> window 1136x640", 60)) << log();
  findWindow();
  auto g = geometry();
  EXPECT_EQ(g["WIDTH"], kWindowW);
  EXPECT_EQ(g["HEIGHT"], kWindowH);

  // The lobby, not a black or placeholder frame: the pixels of the headless lobby.
  EXPECT_LT(waitForPicture(lobby, "window-lobby.png", 60), 0.01);
  const stage::Image onScreen = windowPicture("window-lobby.png");
  EXPECT_GT(e2e::distinctColours(onScreen), 1000u);

  click(play.first, play.second);
  ASSERT_TRUE(waitForLog("game:1", 30)) << log();
  EXPECT_LT(waitForPicture(machine, "window-machine.png", 30), 0.01);

  click(spin.first, spin.second);
  ASSERT_TRUE(waitForLog("sound> sfx/reel_stop", 40, 5)) << "the five reels stop";
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the win is counted up and credited

  game->signal(SIGTERM);
  const auto status = game->waitForExit(15);
  ASSERT_TRUE(status) << "the game did not end on SIGTERM";
  EXPECT_EQ(*status, 0);
  EXPECT_NE(log().find("window: closing after"), std::string::npos);
  EXPECT_EQ(storedChips("data"), referenceChips) << "the window saves the balance the same spin gives headless";
}

// Resized through the X server (there is no window manager to do it), the window keeps the frame
// it started with and shows it letterboxed; a click lands where the button is drawn at the new
// scale; the keys reach the game; full screen is what SDL's window state says; and the next start
// opens the window as it was left.
TEST_F(WindowSession, AResizedWindowLetterboxesTakesClicksAtItsScaleAndOpensAsItWasLeft) {
  playHeadless("wait 6\nshot lobby.png\nquit\n", "reference");
  const stage::Image lobby = shot("lobby.png");
  startGame("data");
  ASSERT_TRUE(waitForLog("render> window 1136x640", 60)) << log();
  findWindow();
  EXPECT_LT(waitForPicture(lobby, "window-1136x640-lobby.png", 60), 0.01);

  // 852 x 600: the 1136 x 640 frame at 3/4, between bars of 60 pixels above and below.
  ASSERT_EQ(screen->xdotool({"windowsize", "--sync", window, "852", "600"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("window: 852x600", 10)) << log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const stage::Image resized = windowPicture("window-852x600-lobby.png");
  ASSERT_EQ(resized.width, 852);
  ASSERT_EQ(resized.height, 600);
  const auto black = [](const stage::Image& im, int x, int y) {
    const std::uint8_t* p = im.at(x, y);
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
  };
  EXPECT_TRUE(black(resized, 400, 20) && black(resized, 400, 585)) << "bars above and below";
  EXPECT_GT(e2e::distinctColours(e2e::crop(resized, 0, 60, 852, 480)), 1000u) << "the lobby between them";
  // The lobby scaled down: compare it with the headless lobby at the same scale, pixel for pixel
  // where the picture is smooth (a tolerance for the filtering).
  stage::Image scaled(852, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 852; ++x) std::copy_n(lobby.at(x * 4 / 3, y * 4 / 3), 4, scaled.at(x, y));
  }
  EXPECT_LT(e2e::differingShare(e2e::crop(resized, 0, 60, 852, 480), scaled, 48), 0.2);

  // Machine 1's play button, at (305.86, 531) of the frame: (229, 458) of the window now. Taken
  // as a frame point unscaled, (229, 458) lies well below the button.
  click(229, 458);
  ASSERT_TRUE(waitForLog("game:1", 30)) << "the click lands on the button at the new scale\n" << log();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  windowPicture("window-852x600-machine.png");

  // Space is the spin button.
  focus();
  ASSERT_EQ(screen->xdotool({"key", "--window", window, "space"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("sound> sfx/spin1", 10)) << log();

  // Full screen on and off, as SDL's window state has it.
  ASSERT_EQ(screen->xdotool({"key", "--window", window, "F11"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("window: full screen on", 10)) << log();
  focus();
  ASSERT_EQ(screen->xdotool({"key", "--window", window, "alt+Return"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("window: full screen off", 10)) << log();

  game->signal(SIGTERM);
  auto status = game->waitForExit(15);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);

  // The next start: the same size, and the design size derived from it (960 x 600 * 960 / 852).
  fs::rename(logPath(), root / "first.log");
  window.clear();
  startGame("data");
  ASSERT_TRUE(waitForLog("design resolution", 60)) << log();
  EXPECT_NE(log().find("window: 852x600 at"), std::string::npos) << log() << readFile(root / "first.log");
  EXPECT_NE(log().find("design resolution 960.00 x 676.06"), std::string::npos) << log();
  game->signal(SIGTERM);
  status = game->waitForExit(15);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
}

// Keys in a headless session: machine 1 played with Space alone gives the balance that taps on its
// spin button give.
TEST(KeySession, MachineOnePlayedWithSpaceOnlySpinsAsTapsDo) {
  const fs::path root = fs::temp_directory_path() / ("velmora-keys-e2e-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  auto play = [&](const std::string& spin, const std::string& name) {
    std::ofstream(root / (name + ".txt")) << "wait 6\ntap 217.86 109\nwait 2\n" << spin << "\nwait 9\n" << spin
                                          << "\nwait 5\nquit\n";
    const auto r = e2e::runCommand({VELMORA_GAME_BINARY, "--headless", "--data-dir", (root / name).string(), "--seed",
                                    "1", "--script", (root / (name + ".txt")).string(), "--log",
                                    (root / (name + ".log")).string()},
                                   {}, 240);
    EXPECT_EQ(r.exitCode, 0);
    const auto db = e2e::runCommand(
        {"sqlite3", (root / name / "velmora.sqlite").string(), "select value from kv where key = 'USER_INFO'"});
    std::smatch m;
    std::regex_search(db.out, m, std::regex("\"CHIPS\":\"(-?\\d+)\""));
    return std::make_pair(readFile(root / (name + ".log")), m.size() > 1 ? std::string(m[1]) : std::string());
  };
  const auto [keysLog, keysChips] = play("key space", "keys");
  const auto [tapsLog, tapsChips] = play("tap 869 76.5", "taps");
  EXPECT_EQ(count(keysLog, "sound> sfx/spin1"), 2u);
  EXPECT_EQ(count(tapsLog, "sound> sfx/spin1"), 2u);
  ASSERT_FALSE(keysChips.empty());
  EXPECT_NE(keysChips, "3000");
  EXPECT_EQ(keysChips, tapsChips);
  fs::remove_all(root);
}

}  // namespace
}  // namespace velmora
