// What the desktop platform layer draws over the game in a window: a short notice banner at the
// top (advertisement requests and the like) and the platform's modal message box (a dimmed screen
// with a panel; a click anywhere closes it, and until then no touch reaches the game). Headless runs
// do not show these: the messages are log lines there. Installed by the window host as the
// Director's notification node, which retains it; lives until the host removes it.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "engine/core/Layer.hpp"

namespace velmora::app {

class HostOverlay : public stage::Layer {
 public:
  // The touch priority: before every handler of the game (modal barriers sit at -129).
  static constexpr int kTouchPriority = -1000;

  // A new overlay of the design size. Autoreleased.
  static HostOverlay* create();
  bool init() override;

  // Shows a banner with text for the given seconds (replacing one already shown).
  void showNotice(const std::string& text, double seconds);
  // Shows a message box; boxes shown while one is open wait their turn.
  void showMessage(const std::string& title, const std::string& text);

  // True while a message box is open.
  [[nodiscard]] bool hasMessage() const { return box_ != nullptr; }
  // The notice banner, or null before the first notice.
  [[nodiscard]] stage::Node* notice() const { return notice_; }

  bool onTouchBegan(stage::Touch* touch) override;
  void onTouchEnded(stage::Touch* touch) override;

 protected:
  HostOverlay() = default;

 private:
  void openNextMessage();
  void closeMessage();

  stage::Node* notice_ = nullptr;
  stage::Node* box_ = nullptr;
  std::deque<std::pair<std::string, std::string>> waiting_;
};

}  // namespace velmora::app
