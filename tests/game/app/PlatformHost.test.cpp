/*
 * Feeds a PlatformHost the messages a game sends out and checks its answers, its notices and its
 * log, then tests how deviceUserId() keeps an id on disk. Answers do not come back from within
 * onOutgoing() or sendDeviceId(): they wait until update() has been given enough game time, so
 * each test moves the clock by hand. LogCapture makes the log lines checkable. The id tests each
 * work in a temporary folder of their own and put odd things where the id file belongs.
 */
#include "game/app/PlatformHost.hpp"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <filesystem>

#include "engine/base/Log.hpp"

namespace velmora::app {
namespace {

// Collects the log lines written while it lives.
class LogCapture {
 public:
  // The listener holds this object's address, so a LogCapture has to stay where it was made; the
  // destructor removes the listener before the lines go away.
  LogCapture() : id_(stage::addLogListener([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~LogCapture() { stage::removeLogListener(id_); }
  std::vector<std::string> lines;
  // Compares whole lines, so a prefix or a part of a line does not count.
  [[nodiscard]] bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

 private:
  int id_;
};

struct Delivered {
  std::string name;
  MessageParams params;
};

TEST(PlatformHost, LogsEveryOutgoingMessageWithItsParametersInKeyOrder) {
  LogCapture log;
  PlatformHost host(nullptr);
  host.onOutgoing("showCBADs", {{"cb", "pause"}});
  host.onOutgoing("feedback", {});
  // Given as z, a, e and logged as a, e, z. The line break in z comes out as a backslash and an n,
  // which keeps a message on one log line; spaces stay as they are, and an empty value still shows
  // its key.
  host.onOutgoing("custom", {{"z", "1\n2"}, {"a", "two words"}, {"e", ""}});
  EXPECT_TRUE(log.has("bridge> showCBADs cb=pause"));
  EXPECT_TRUE(log.has("bridge> feedback"));
  EXPECT_TRUE(log.has("bridge> custom a=two words e= z=1\\n2"));
}

TEST(PlatformHost, AnswersABuyWithAPurchaseOneSecondOfGameTimeLater) {
  std::vector<Delivered> got;
  PlatformHost host([&](const std::string& n, const MessageParams& p) { got.push_back({n, p}); });
  host.onOutgoing("buy", {{"sku", "com.velmora.chips1"}});
  EXPECT_EQ(host.pendingMessages(), 1u);
  // Frames 1 to 59 must stay silent and frame 60 must answer. Sixty additions of 1.0 / 60 need not
  // give exactly 1.0 in doubles, so the host may not be a frame late through rounding.
  for (int frame = 1; frame < 60; ++frame) {
    host.update(1.0 / 60);
    ASSERT_TRUE(got.empty()) << "answered early, at frame " << frame;
  }
  host.update(1.0 / 60);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "purchase");
  EXPECT_EQ(got[0].params, (MessageParams{{"sku", "com.velmora.chips1"}}));
  // Five more seconds bring nothing new: an answer is delivered once.
  host.update(5);
  EXPECT_EQ(got.size(), 1u);
}

TEST(PlatformHost, AnswersSeveralPurchasesInTheOrderTheyWereMade) {
  std::vector<std::string> skus;
  PlatformHost host([&](const std::string&, const MessageParams& p) { skus.push_back(p.at("sku")); });
  host.onOutgoing("buy", {{"sku", "a"}});
  // Each purchase has its own second: "a" is made at 0 and due at 1.0, "b" is made at 0.5 and due
  // at 1.5.
  host.update(0.5);
  host.onOutgoing("buy", {{"sku", "b"}});
  host.update(0.5);
  EXPECT_EQ(skus, (std::vector<std::string>{"a"}));
  host.update(0.5);
  EXPECT_EQ(skus, (std::vector<std::string>{"a", "b"}));
}

TEST(PlatformHost, DeclinesWhenSetAndIgnoresABuyWithoutProduct) {
  LogCapture log;
  int delivered = 0;
  PlatformHost host([&](const std::string&, const MessageParams&) { ++delivered; });
  host.onOutgoing("buy", {});
  host.setStoreDeclines(true);
  host.onOutgoing("buy", {{"sku", "x"}});
  // Ten seconds is far beyond the usual delay, so an answer that was merely waiting would show up
  // here.
  host.update(10);
  EXPECT_EQ(delivered, 0);
  EXPECT_TRUE(log.has("store> declined sku=x"));
}

TEST(PlatformHost, ShowsAdvertisementsAsANoticeOnScreenOrInTheLog) {
  LogCapture log;
  PlatformHost host(nullptr);
  host.onOutgoing("showCBADs", {{"cb", "lobby"}});
  EXPECT_TRUE(log.has("notice> Advertisement (lobby)"));

  std::string shown;
  double seconds = 0;
  host.setShowNotice([&](const std::string& t, double s) { shown = t; seconds = s; });
  host.onOutgoing("showCBADs", {{"cb", "pause"}});
  EXPECT_EQ(shown, "Advertisement (pause)");
  EXPECT_TRUE(log.has("notice> Advertisement (pause)")) << "a notice on screen is logged as well";
  EXPECT_DOUBLE_EQ(seconds, PlatformHost::kNoticeSeconds);
}

TEST(PlatformHost, SendsTheDeviceIdAsRecvUUIDOnceTheGameRuns) {
  LogCapture log;
  std::vector<Delivered> got;
  PlatformHost host([&](const std::string& n, const MessageParams& p) { got.push_back({n, p}); });
  // Queues the id instead of calling back at once; the next update() delivers it, however short
  // the frame.
  host.sendDeviceId("abc");
  EXPECT_TRUE(got.empty());
  host.update(1.0 / 60);
  EXPECT_TRUE(log.has("bridge< recvUUID uuid=abc"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "recvUUID");
  EXPECT_EQ(got[0].params.at("uuid"), "abc");
}

TEST(PlatformHost, KeepsTheDeviceIdAcrossRuns) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on side by side out of each other's folder.
  const fs::path dir = fs::path(testing::TempDir()) / ("platform_host_device_id-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string first = deviceUserId(dir.string());
  // The text form of a UUID has groups of 8, 4, 4, 4 and 12 digits with four hyphens, 36
  // characters in all. Index 14 (8 + 1 + 4 + 1) opens the third group, where a random UUID has its
  // version digit 4.
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(first[14], '4');
  EXPECT_EQ(deviceUserId(dir.string() + "/"), first);
  fs::remove_all(dir);
  EXPECT_NE(deviceUserId(dir.string()), first);  // an unwritable place still gives an id
}


TEST(PlatformHost, ReplacesAnEmptyOrOddDeviceIdFileWholeAndNeverOpensAFifo) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("platform_host_device_odd-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "device-id";
  {
    std::ofstream(file) << "";  // what a full disk left behind before
    LogCapture log;
    const std::string id = deviceUserId(dir.string());
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(deviceUserId(dir.string()), id);
    // The 36 characters of the id and one byte after them.
    EXPECT_EQ(fs::file_size(file), 37u);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("holds no id") != std::string::npos; }));
  }
  // mkfifo() fails if the name is taken, so the regular file has to go first.
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  LogCapture log;
  // Opening a FIFO for reading normally blocks until a writer comes, so a careless open would hang
  // the test here.
  EXPECT_EQ(deviceUserId(dir.string()).size(), 36u);  // returns at once
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("FIFO") != std::string::npos; }));
  fs::remove_all(dir);
}

TEST(PlatformHost, ADeviceIdThatCannotBeKeptOnAFullDiskIsLoggedAndLeavesNoEmptyFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("platform_host_device_full-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Mounting needs privileges that an ordinary user lacks, hence the skip instead of a failure.
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small disk here";
  {
    std::ofstream out(dir / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    // Writes 1 KiB blocks until the stream fails, which leaves the 64 KiB disk full.
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  LogCapture log;
  const std::string id = deviceUserId(dir.string());
  EXPECT_EQ(id.size(), 36u);
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
    return l.find("cannot keep the id") != std::string::npos && l.find("No space left") != std::string::npos;
  }));
  EXPECT_FALSE(fs::exists(dir / "device-id"));  // no empty file that would read as no id
  // Nothing but the filler may remain, so a half-written file under another name would fail too.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "filler");
  // Once there is room again the id is kept whole.
  fs::remove(dir / "filler");
  const std::string kept = deviceUserId(dir.string());
  EXPECT_EQ(deviceUserId(dir.string()), kept);
  ::umount2(dir.c_str(), MNT_DETACH);
  // The folder can be removed once the small disk is no longer mounted on it.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora::app
