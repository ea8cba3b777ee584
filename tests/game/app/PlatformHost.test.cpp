#include "game/app/PlatformHost.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/base/Log.hpp"

namespace velmora::app {
namespace {

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() : id_(stage::addLogListener([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~LogCapture() { stage::removeLogListener(id_); }
  std::vector<std::string> lines;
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
  for (int frame = 1; frame < 60; ++frame) {
    host.update(1.0 / 60);
    ASSERT_TRUE(got.empty()) << "answered early, at frame " << frame;
  }
  host.update(1.0 / 60);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "purchase");
  EXPECT_EQ(got[0].params, (MessageParams{{"sku", "com.velmora.chips1"}}));
  host.update(5);
  EXPECT_EQ(got.size(), 1u);
}

TEST(PlatformHost, AnswersSeveralPurchasesInTheOrderTheyWereMade) {
  std::vector<std::string> skus;
  PlatformHost host([&](const std::string&, const MessageParams& p) { skus.push_back(p.at("sku")); });
  host.onOutgoing("buy", {{"sku", "a"}});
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
  const fs::path dir = fs::path(testing::TempDir()) / ("platform_host_device_id-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string first = deviceUserId(dir.string());
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(first[14], '4');
  EXPECT_EQ(deviceUserId(dir.string() + "/"), first);
  fs::remove_all(dir);
  EXPECT_NE(deviceUserId(dir.string()), first);  // an unwritable place still gives an id
}

}  // namespace
}  // namespace velmora::app
