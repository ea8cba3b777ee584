/*
 * Logs each message as a single line, then passes the unescaped title and text to the presenter,
 * if there is one.
 */
#include "engine/platform/MessageBox.hpp"

#include <cstdio>
#include <utility>

#include "engine/base/Log.hpp"

namespace stage {
namespace {

// Built on first use, so a presenter can be installed even during static initialisation.
MessageBox::Presenter& presenter() {
  static MessageBox::Presenter p;
  return p;
}

// A tab becomes \x09; bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

std::string MessageBox::logLine(const std::string& title, const std::string& text) {
  return "messagebox> " + escaped(title) + ": " + escaped(text);
}

void MessageBox::show(const std::string& title, const std::string& text) {
  log("%s", logLine(title, text).c_str());
  Presenter p = presenter();  // a copy: the presenter may replace itself
  if (p) p(title, text);
}

void MessageBox::setPresenter(Presenter p) { presenter() = std::move(p); }

}  // namespace stage
