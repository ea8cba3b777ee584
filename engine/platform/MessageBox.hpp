// A modal message for the player: a title and a text. The window host installs a presenter that
// shows it as an overlay; every message is also logged as one line, "messagebox> TITLE: TEXT" (line
// breaks written as \n), which is all that happens headless. Process-wide; main thread only.
#pragma once

#include <functional>
#include <string>

namespace stage {

class MessageBox {
 public:
  using Presenter = std::function<void(const std::string& title, const std::string& text)>;

  MessageBox() = delete;

  // Logs the message and hands it to the presenter, when one is installed.
  static void show(const std::string& title, const std::string& text);
  // Installs the presenter; an empty one goes back to logging only.
  static void setPresenter(Presenter presenter);
  // The log line of a message.
  [[nodiscard]] static std::string logLine(const std::string& title, const std::string& text);
};

}  // namespace stage
