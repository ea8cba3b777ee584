/*
 * Checks both directions of NativeBridge. A message given to send goes to the host handler if one
 * is set and becomes a log line otherwise. JSON text given to receive is checked during the call,
 * from whatever thread makes it, and reaches the listeners when the MainQueue is drained, so the
 * tests drain before they look at what was heard. The text forms behind this, logLine, envelope
 * and parseEnvelope, are also tested directly.
 */
#include "engine/platform/NativeBridge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.hpp"
#include "tests/support/LogLines.hpp"

namespace {
using velmora::testsupport::LogLines;
using stage::BridgeMessage;
using stage::NativeBridge;

TEST(NativeBridge, LogsOutgoingMessagesUntilAHostHandlerIsInstalled) {
  stage::MainQueue queue;
  NativeBridge bridge(queue);
  LogLines logs;
  bridge.send("showCBADs", {{"cb", "pause"}});
  bridge.send("goAppStore");

  std::vector<BridgeMessage> hosted;
  bridge.setHostHandler([&](const BridgeMessage& m) { hosted.push_back(m); });
  bridge.send("buy", {{"sku", "chips_3"}});
  // An empty handler counts as none, so "feedback" is logged again, while "buy" went to the
  // handler alone and has no line.
  bridge.setHostHandler({});
  bridge.send("feedback");

  EXPECT_EQ(logs.lines(), (std::vector<std::string>{"bridge> showCBADs cb=pause", "bridge> goAppStore", "bridge> feedback"}));
  ASSERT_EQ(hosted.size(), 1u);
  EXPECT_EQ(hosted[0], (BridgeMessage{"buy", {{"sku", "chips_3"}}}));
}

TEST(NativeBridge, WritesLogLinesWithSortedKeysOnOneLine) {
  // Keys come out sorted whatever their order in the list: z, a, k becomes a, k, z. An empty value
  // leaves a bare "k=", and control characters turn into escapes, so a message cannot spread over
  // several lines.
  const std::pair<BridgeMessage, const char*> cases[] = {
      {{"postNotification", {{"notify", "3600"}}}, "bridge> postNotification notify=3600"},
      {{"m", {{"z", "1"}, {"a", "2"}, {"k", ""}}}, "bridge> m a=2 k= z=1"},
      {{"m", {{"text", "two\nlines\tand\x01"}}}, "bridge> m text=two\\nlines\\tand\\x01"},
      {{"feedback", {}}, "bridge> feedback"},
  };
  for (const auto& [message, line] : cases) EXPECT_EQ(NativeBridge::logLine(message), line);
}

TEST(NativeBridge, DeliversIncomingMessagesOnTheDrainingThreadInOrder) {
  stage::MainQueue queue;
  NativeBridge bridge(queue);
  std::vector<BridgeMessage> got;
  std::vector<std::thread::id> threads;
  bridge.addListener([&](const BridgeMessage& m) {
    got.push_back(m);
    threads.push_back(std::this_thread::get_id());
  });
  std::thread platform([&] {
    EXPECT_TRUE(bridge.receive(R"({"name":"recvUUID","params":{"uuid":"0123456789abcdef"}})"));
    EXPECT_TRUE(bridge.receive(R"({"name":"purchase","params":{"sku":"com.velmora.chips1"}})"));
    EXPECT_TRUE(bridge.receive(R"({"name":"ping"})"));
  });
  // After the join all three messages have been accepted, so an empty list proves that delivery
  // waits for the drain. It also keeps the two threads from touching got at the same time.
  platform.join();
  EXPECT_TRUE(got.empty()) << "nothing before the main thread drains";
  queue.drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (BridgeMessage{"recvUUID", {{"uuid", "0123456789abcdef"}}}));
  EXPECT_EQ(got[1], (BridgeMessage{"purchase", {{"sku", "com.velmora.chips1"}}}));
  EXPECT_EQ(got[2], (BridgeMessage{"ping", {}}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(NativeBridge, DropsMalformedEnvelopesWithALogLine) {
  // Each text breaks at least one rule of an envelope: a complete JSON object with nothing after
  // it, within the size limit, whose name is a non-empty string given once and whose params, if
  // present, are an object with string values only.
  const std::string cases[] = {
      "",
      "purchase sku=1",
      "[\"purchase\"]",
      R"({"params":{"sku":"1"}})",
      R"({"name":""})",
      R"({"name":7})",
      R"({"name":"purchase","params":["sku","1"]})",
      R"({"name":"purchase","params":{"sku":1}})",
      R"({"name":"purchase","params":{"sku":null}})",
      R"({"name":"purchase"} trailing)",
      R"({"name":"a","name":"b"})",
      R"({"name":"purchase","params":{"sku":"1"})",
      "{\"name\":\"x\",\"params\":{\"k\":\"" + std::string(NativeBridge::kMaxEnvelopeBytes, 'v') + "\"}}",
      // Nested deeper than any envelope: refused, never an exception out of the reader.
      R"({"name":"purchase","params":)" + std::string(1001, '[') + std::string(1001, ']') + "}",
      std::string(20000, '['),
  };
  stage::MainQueue queue;
  NativeBridge bridge(queue);
  int delivered = 0;
  bridge.addListener([&](const BridgeMessage&) { ++delivered; });
  for (const auto& text : cases) {
    // A new collector for each text ties the expected single line to that text.
    LogLines logs;
    EXPECT_FALSE(bridge.receive(text)) << text.substr(0, 80);
    ASSERT_EQ(logs.lines().size(), 1u) << text.substr(0, 80);
    // Starting rfind at 0 makes it a prefix test; the reason in the brackets is left open.
    EXPECT_EQ(logs.lines()[0].rfind("bridge: dropped a malformed incoming message (", 0), 0u) << logs.lines()[0];
  }
  queue.drain();
  EXPECT_EQ(delivered, 0);
}

TEST(NativeBridge, EnvelopesRoundTripAnyText) {
  const BridgeMessage messages[] = {
      {"purchase", {{"sku", "chips_1"}}},
      {"m", {}},
      {"m", {{"quote\"", "back\\slash"}, {"unicode", "\xc3\xa9\xe2\x82\xac"}, {"nl", "a\nb"}, {"", "empty key"}}},
  };
  for (const auto& m : messages) {
    std::string text = NativeBridge::envelope(m);
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact, one line";
    auto back = NativeBridge::parseEnvelope(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, m);
  }
  EXPECT_EQ(NativeBridge::envelope({"buy", {{"sku", "x"}}}), R"({"name":"buy","params":{"sku":"x"}})");
}

TEST(NativeBridge, ListenersRemovedDuringADeliveryHearNoMore) {
  stage::MainQueue queue;
  NativeBridge bridge(queue);
  std::vector<std::string> heard;
  int second = 0;
  // second is captured by reference and read at delivery, when it already holds the id assigned
  // below. Message a therefore removes the second listener before its turn, and b finds no
  // listener at all.
  int first = bridge.addListener([&](const BridgeMessage& m) {
    heard.push_back("first:" + m.name);
    bridge.removeListener(second);  // the next listener must not hear this message
  });
  second = bridge.addListener([&](const BridgeMessage& m) { heard.push_back("second:" + m.name); });
  bridge.post({"a", {}});
  queue.drain();
  bridge.removeListener(first);
  bridge.post({"b", {}});
  queue.drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"first:a"}));
}

}  // namespace
