// The desktop stand-in for the phone's platform layer. It receives every message the game sends
// over the native bridge, logs it as "bridge> NAME key=value ...", and answers the ones a desktop
// can answer: "buy" goes to a sandbox store that sends "purchase" back after one second of game
// time (or declines, when so set); "showCBADs" shows a short notice in place of an advertisement
// (only a log line when there is no screen); "postNotification", "goAppStore" and "feedback" are noted
// in the log. It also hands the game the device's user id ("recvUUID"). Owned by the program's
// host for the whole run; main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/app/Message.hpp"

namespace velmora::app {

class PlatformHost {
 public:
  // Hands a message to the game (the bridge's incoming side).
  using Deliver = std::function<void(const std::string& name, const MessageParams& params)>;
  // Shows a short text on screen for the given seconds.
  using ShowNotice = std::function<void(const std::string& text, double seconds)>;

  static constexpr double kPurchaseDelay = 1.0;  // seconds of game time before "purchase"
  static constexpr double kNoticeSeconds = 2.0;  // how long an advertisement notice stays

  explicit PlatformHost(Deliver deliver);
  PlatformHost(const PlatformHost&) = delete;
  PlatformHost& operator=(const PlatformHost&) = delete;

  // Makes the sandbox store decline (true) or accept (false, the default) every purchase.
  void setStoreDeclines(bool declines) { storeDeclines_ = declines; }
  // Shows notices on screen (the window); every notice is also a log line "notice> TEXT", which is
  // all there is of it headless.
  void setShowNotice(ShowNotice show) { showNotice_ = std::move(show); }

  // A message the game sends to the platform layer.
  void onOutgoing(const std::string& name, const MessageParams& params);
  // Advances game time; answers whose time has come are delivered now, in the order they were due.
  void update(double dt);
  // Hands a message to the game, logged as "bridge< NAME key=value ..." (the sandbox store's
  // answers, the device id, and the messages a session script sends).
  void sendToGame(const std::string& name, const MessageParams& params);
  // Sends "recvUUID" with the given device user id at the next update (once the game runs).
  void sendDeviceId(const std::string& uuid);

  // The number of messages waiting for their time (purchase answers, the device id).
  [[nodiscard]] std::size_t pendingMessages() const { return pending_.size(); }

  // "NAME key=value ..." with the keys in order, control characters escaped (the bridge's log line).
  [[nodiscard]] static std::string describe(const std::string& name, const MessageParams& params);

 private:
  struct Pending {
    double due;
    std::string name;
    MessageParams params;
  };

  void notice(const std::string& text, double seconds);

  Deliver deliver_;
  ShowNotice showNotice_;
  bool storeDeclines_ = false;
  double now_ = 0;
  std::vector<Pending> pending_;
};

// The device user id of this desktop: a random id made once and kept in "<writableDir>device-id".
// An unreadable or unwritable folder gives a fresh id for this run only (and one log line).
[[nodiscard]] std::string deviceUserId(const std::string& writableDir);

}  // namespace velmora::app
