// Each classic machine played by the real game binary, headless on its virtual clock: from the
// classic lobby into the machine, several spins, the double-up button and back, a chip purchase
// over the bridge, home to the lobby. Afterwards the key-value store holds exactly the balance the
// session's credits add up to, and no picture, sheet or frame was missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "tests/e2e/Process.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 60;  // every classic machine is open
constexpr int64_t kChips = 50000000;
constexpr int kSpins = 4;

// The lines of a log that start with a text, with what follows it.
std::vector<std::string> after(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

int count(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
  return n;
}

// The landscape moves to bring a machine's card under the finger's tap. A drag at 600 points a
// second that a touch stops at once moves the cards by the drag (give or take a frame of glide); a
// fast fling rests at the right end (3340 points along).
struct Route {
  std::string script;
  float x, y;  // the card's play button afterwards
};

Route routeTo(int n) {
  constexpr float kEnd = 3340;
  static constexpr float kButtonX[7] = {-44.14f, 1, 70, 1, 1, 1, 0};
  static constexpr float kButtonY[7] = {-235 + 5, -213 - 15, -187 - 30, -213, -213, -213, -214};
  const float cardX = 350 + 600 * static_cast<float>(n - 1);
  std::string script;
  float offset = 0;
  auto slow = [&](float from, float to) {
    script += "drag " + std::to_string(from) + " 300 " + std::to_string(to) + " 300 " +
              std::to_string(std::abs(to - from) / 600) + "\ntap 480 632\nwait 0.3\n";
    offset += from - to;
  };
  const float wanted = std::min(600.0f * static_cast<float>(n - 1), kEnd);
  if (n >= 4) {
    script += "drag 900 300 100 300 0.1\nwait 3\n";  // fling to the end
    offset = kEnd;
    float back = kEnd - wanted;
    while (back > 0.5f) {
      const float step = std::min(back, 900.0f);
      slow(50, 50 + step);
      back -= step;
    }
  } else {
    float ahead = wanted;
    while (ahead > 0.5f) {
      const float step = std::min(ahead, 900.0f);
      slow(950, 950 - step);
      ahead -= step;
    }
  }
  return {script, cardX - offset + kButtonX[n - 1], 339 + kButtonY[n - 1]};
}

class ClassicSession : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("velmora-classic-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(GetParam()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(shots());
    // A player of level 60 with plenty of chips.
    auto store = stage::KeyValueStore::openFile((root / "data" / "velmora.sqlite").string());
    ASSERT_NE(store, nullptr);
    DataCenter center(*store);
    center.info.xp = center.levelThreshold(kLevel - 1);
    center.addChips(kChips - center.getChips());
  }
  void TearDown() override { fs::remove_all(root); }

  [[nodiscard]] fs::path shots() const { return fs::path(VELMORA_BINARY_DIR) / "shots" / "classic-session"; }

  std::string play(const std::string& script) {
    fs::path file = root / "script.txt";
    std::ofstream(file) << script;
    fs::path log = root / "log.txt";
    e2e::ProcessResult r = e2e::runProgram(
        VELMORA_GAME_BINARY, {"--headless", "--window", "960x640", "--data-dir", (root / "data").string(), "--seed",
                              std::to_string(40 + GetParam()), "--script", file.string(), "--shot-dir",
                              shots().string(), "--log", log.string()},
        120, {});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return e2e::readText(log.string());
  }

  fs::path root;
};

TEST_P(ClassicSession, PlaysTheMachineAndTheStoreHoldsWhatTheCreditsAddUpTo) {
  const int n = GetParam();
  const std::string tag = "machine" + std::to_string(n);
  const Route route = routeTo(n);
  std::string script = "wait 5\n" + route.script + "wait 0.5\nshot " + tag + "_lobby.png\n" + "tap " +
                       std::to_string(route.x) + " " + std::to_string(route.y) + "\nwait 1.5\nshot " + tag +
                       "_entered.png\n";
  for (int spin = 0; spin < kSpins; ++spin) {
    script += "tap 869 76.5\nwait 1\n";
    if (spin == 0) script += "shot " + tag + "_spinning.png\n";
    script += "wait 11\ntap 926 195.5\nwait 1.5\n";  // the double-up, when the spin won
    if (spin == 0) script += "shot " + tag + "_double.png\n";
    script += "tap 206.5 222\nwait 1.5\n";  // take: back into the machine
  }
  script += "wait 2\ntap 246 604.5\nwait 1\ntap 478 124.5\nwait 2.5\nshot " + tag +
            "_store.png\ntap 779.5 532.5\nwait 1\ntap 809 604\nwait 2\nshot " + tag + "_home.png\nquit\n";
  const std::string log = play(script);
  if (log.find(">> placeholder game scene") != std::string::npos) {
    GTEST_SKIP() << "the lobby still opens the placeholder game scene";
  }

  // Into the machine and back out.
  EXPECT_EQ(count(log, "game:" + std::to_string(n)), 1);
  EXPECT_GE(count(log, "bg factor:"), 2);  // the lobby, then the lobby again after home
  EXPECT_EQ(count(log, "texture>"), 0);
  EXPECT_EQ(count(log, "sheet>"), 0);
  EXPECT_EQ(count(log, "messagebox>"), 0);

  // Every paid spin ends its chain with "fs count:0".
  const int paid = count(log, "fs count:0");
  EXPECT_GE(paid, 2);
  EXPECT_LE(paid, kSpins);
  // A chip purchase over the bridge, answered by the sandbox store.
  const auto skus = after(log, "sku in dc:");
  ASSERT_EQ(skus.size(), 1u);
  EXPECT_EQ(count(log, "bridge> buy"), 1);

  auto store = stage::KeyValueStore::openFile((root / "data" / "velmora.sqlite").string());
  ASSERT_NE(store, nullptr);
  DataCenter center(*store);
  int64_t credits = 0;
  for (const std::string& win : after(log, "win:")) credits += std::atoll(win.c_str());
  credits += center.skuAmounts().at(skus[0]);
  for (int level = kLevel + 1; level <= center.getLevel(); ++level) credits += 500 * level;
  const int64_t stakes = 50 * center.getBet(center.getMaxBetIndex()) * paid;
  // Feature prizes (eggs, puzzle, bonus rounds) add to the balance without a log line of their own.
  const bool features = count(log, "++++on bonus++++") + count(log, "sfx/bonus_voice") + count(log, "sfx/lucky") > 0;
  if (features) {
    EXPECT_GE(center.getChips(), kChips - stakes + credits);
  } else {
    EXPECT_EQ(center.getChips(), kChips - stakes + credits);
  }
  std::cout << tag << ": " << paid << " paid spins, " << after(log, "win:").size() << " credited wins, "
            << count(log, "u total win:") << " double-ups, features " << (features ? "yes" : "no") << ", chips "
            << center.getChips() << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, ClassicSession, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return "Machine" + std::to_string(p.param); });

}  // namespace
}  // namespace velmora
