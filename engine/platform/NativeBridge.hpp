// The message bridge between the game and the platform layer that hosts it. Messages are a name and
// a dictionary of text values. Outgoing messages go to the host's handler (the desktop host installs
// one; without one, each message is logged). Incoming messages arrive as envelope texts from any
// thread, are parsed at once (a malformed envelope is dropped with a log line) and handed to the
// listeners on the main thread at the next MainQueue drain. The process-wide bridge lives until the
// process ends.
//
// Envelope text (UTF-8 JSON, one object): {"name":"purchase","params":{"sku":"chips_1"}}
// "name" is a non-empty string; "params" is optional and, when present, an object of strings.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/MainQueue.hpp"

namespace stage {

// The parameters of a bridge message, in key order.
using BridgeParams = std::map<std::string, std::string>;

// One message as it travels.
struct BridgeMessage {
  std::string name;
  BridgeParams params;
  friend bool operator==(const BridgeMessage&, const BridgeMessage&) = default;
};

class NativeBridge {
 public:
  using Handler = std::function<void(const BridgeMessage& message)>;
  using Listener = std::function<void(const BridgeMessage& message)>;

  // The longest envelope accepted; a longer one is dropped as malformed.
  static constexpr std::size_t kMaxEnvelopeBytes = 64 * 1024;

  // Incoming messages are delivered through queue (the process-wide MainQueue by default); the bridge
  // must outlive the messages it has queued.
  explicit NativeBridge(MainQueue& queue = MainQueue::shared());
  NativeBridge(const NativeBridge&) = delete;
  NativeBridge& operator=(const NativeBridge&) = delete;

  // The process-wide bridge.
  static NativeBridge& shared();

  // Installs the host's handler of outgoing messages; an empty handler restores the default (a log
  // line per message, see logLine()).
  void setHostHandler(Handler handler);
  // Sends a message to the platform layer (main thread).
  void send(const std::string& name, const BridgeParams& params = {});

  // Registers a listener of incoming messages; returns its id for removeListener().
  int addListener(Listener listener);
  // Removes a listener; unknown ids are ignored. A listener may remove itself while it runs.
  void removeListener(int id);
  // Takes an incoming envelope from any thread; true when it was well formed and is on its way to
  // the listeners, false when it was dropped (and logged).
  bool receive(const std::string& envelopeText);
  // Queues an incoming message that is already parsed (a host that answers in-process).
  void post(BridgeMessage message);

  // The envelope text of a message (compact JSON, keys in order).
  [[nodiscard]] static std::string envelope(const BridgeMessage& message);
  // Parses an envelope; nothing when malformed, with the reason in *why when given.
  [[nodiscard]] static std::optional<BridgeMessage> parseEnvelope(const std::string& text, std::string* why = nullptr);
  // The log line of an outgoing message: "bridge> NAME key=value ..." with the keys in order and
  // control characters written as escapes (\n, \t, \xNN) so that it stays one line.
  [[nodiscard]] static std::string logLine(const BridgeMessage& message);

 private:
  void deliver(const BridgeMessage& message);

  MainQueue& queue_;
  mutable std::mutex mutex_;
  Handler handler_;
  std::map<int, Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace stage
