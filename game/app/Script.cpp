/*
 * Turns script text into a list of commands, or into one error that names the file and line. Each
 * line is split into words, the first word picks the command, and small lambdas check and convert
 * the arguments into a ScriptCommand. The checks share one message string: whichever fails writes
 * it and returns false, and the first failure ends the whole parse. loadScript reads a file and
 * passes its text through the same path.
 */
#include "game/app/Script.hpp"

#include "game/app/DesktopKeys.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmora::app {

namespace {

// Splits a line into words at blanks; a double-quoted part is one word (or part of one).
// Returns false with a message when a quote is not closed.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& message) {
  // Blanks separate words only outside quotes, and quotes may start in the middle of a word:
  // text="a b" becomes the single word text=a b. A pair of quotes with nothing inside still yields
  // an empty word, so callers can't assume that a word has a first character.
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Trailing blanks end here; without this check they would add an empty word and upset the
    // argument count.
    if (i >= line.size()) break;
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        ++i;
        bool closed = false;
        while (i < line.size()) {
          char c = line[i++];
          if (c == '"') {
            closed = true;
            break;
          }
          // The index is already past the backslash here, so the escaped character is taken in its
          // place. Before other characters the backslash is kept as it is.
          if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
          word += c;
        }
        if (!closed) {
          message = "a quoted value is not closed";
          return false;
        }
      } else {
        word += line[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}

// Accepts the text only if strtod consumes all of it, so "3x" fails. Infinity, NaN and
// out-of-range values such as 1e999 fail too, and out is left untouched on failure.
bool parseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

ParsedScript parseScript(const std::string& text, const std::string& fileName) {
  ParsedScript result;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Drops the commands gathered so far, so a result with an error carries no half script. lineNo
  // is captured by reference and gives the line being read at the time of the call.
  auto fail = [&](const std::string& message) {
    result.commands.clear();
    result.error = fileName + ":" + std::to_string(lineNo) + ": " + message;
    return result;
  };

  while (std::getline(in, line)) {
    ++lineNo;
    // getline keeps the carriage return of a CRLF file, and splitWords does not treat it as a
    // blank: "quit" would arrive with it attached and be unknown.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::string message;
    if (!splitWords(line, words, message)) return fail(message);
    // The test for an empty first word guards the index, since a line may begin with "". Only a #
    // at the start makes a comment: "wait 1 # x" fails with 3 arguments found.
    if (words.empty() || (!words[0].empty() && words[0][0] == '#')) continue;

    ScriptCommand cmd;
    cmd.line = lineNo;
    const std::string& verb = words[0];
    const std::size_t argc = words.size() - 1;

    // Reads argument i (1-based) as a number; what names it in an error.
    auto number = [&](std::size_t i, const char* what, double& out) -> bool {
      if (!parseNumber(words[i], out)) {
        message = std::string(what) + " '" + words[i] + "' is not a number";
        return false;
      }
      return true;
    };
    auto seconds = [&](std::size_t i) -> bool {
      if (!number(i, "seconds", cmd.seconds)) return false;
      if (cmd.seconds < 0) {
        message = "seconds '" + words[i] + "' must not be negative";
        return false;
      }
      return true;
    };
    // Reads two neighbouring words, i and i + 1, and sets x and y only if both are numbers.
    auto point = [&](std::size_t i, float& x, float& y) -> bool {
      double px = 0;
      double py = 0;
      if (!number(i, "x", px) || !number(i + 1, "y", py)) return false;
      x = static_cast<float>(px);
      y = static_cast<float>(py);
      return true;
    };
    // The number readers index words without a bounds check, so this must come first in each &&
    // chain; a wrong count then stops the chain before they run.
    auto arity = [&](std::size_t want, const char* usage) -> bool {
      if (argc != want) {
        message = "'" + verb + "' takes " + std::to_string(want) + " argument" +
                  (want == 1 ? "" : "s") + " (" + usage + "), found " + std::to_string(argc);
        return false;
      }
      return true;
    };

    bool ok = true;
    if (verb == "wait") {
      cmd.kind = ScriptCommand::Kind::Wait;
      ok = arity(1, "wait SECONDS") && seconds(1);
    } else if (verb == "tap") {
      cmd.kind = ScriptCommand::Kind::Tap;
      ok = arity(2, "tap X Y") && point(1, cmd.x1, cmd.y1);
    } else if (verb == "hold") {
      cmd.kind = ScriptCommand::Kind::Hold;
      ok = arity(3, "hold X Y SECONDS") && point(1, cmd.x1, cmd.y1) && seconds(3);
    } else if (verb == "drag") {
      cmd.kind = ScriptCommand::Kind::Drag;
      ok = arity(5, "drag X1 Y1 X2 Y2 SECONDS") && point(1, cmd.x1, cmd.y1) &&
           point(3, cmd.x2, cmd.y2) && seconds(5);
    } else if (verb == "key") {
      cmd.kind = ScriptCommand::Kind::Key;
      if (argc != 1 && argc != 2) {
        message = "'key' takes 1 or 2 arguments (key NAME [SECONDS]), found " + std::to_string(argc);
        ok = false;
      } else if (!desktopKeyNamed(words[1])) {
        message = "unknown key '" + words[1] + "' (known: " + desktopKeyNames() + ")";
        // Back is a plain press with no release, so a duration would have nothing to act on.
        ok = false;
      } else if (argc == 2 && words[1] == "back") {
        message = "'key back' takes no seconds";
        ok = false;
      } else if (argc == 2) {
        ok = seconds(2);
      }
      if (ok) cmd.text = words[1];
    } else if (verb == "shot") {
      cmd.kind = ScriptCommand::Kind::Shot;
      ok = arity(1, "shot FILE.png");
      if (ok) {
        const std::string& f = words[1];
        // At least one character must stand before the ending: "a.png" passes, ".png" does not.
        // The comparison is case-sensitive.
        if (f.size() < 5 || f.compare(f.size() - 4, 4, ".png") != 0) {
          message = "screenshot file '" + f + "' must end in .png";
          ok = false;
        } else {
          cmd.text = f;
        }
      }
    } else if (verb == "bridge") {
      cmd.kind = ScriptCommand::Kind::Bridge;
      if (argc < 1) {
        message = "'bridge' needs a message name (bridge NAME key=value ...)";
        ok = false;
      } else {
        cmd.text = words[1];
        for (std::size_t i = 2; ok && i < words.size(); ++i) {
          // The first = splits the word, so "a=b=c" gives key a and value b=c, and "a=" gives an
          // empty value. A key given again overwrites the earlier one.
          auto eq = words[i].find('=');
          if (eq == std::string::npos || eq == 0) {
            message = "bridge parameter '" + words[i] + "' is not key=value";
            ok = false;
          } else {
            cmd.params[words[i].substr(0, eq)] = words[i].substr(eq + 1);
          }
        }
      }
    } else if (verb == "quit") {
      cmd.kind = ScriptCommand::Kind::Quit;
      ok = arity(0, "quit");
    } else {
      message = "unknown command '" + verb +
                "' (known: wait, tap, hold, drag, key, shot, bridge, quit)";
      ok = false;
    }
    if (!ok) return fail(message);
    result.commands.push_back(std::move(cmd));
  }
  return result;
}

ParsedScript loadScript(const std::string& path) {
  // Binary mode leaves line endings as they are in the file; parseScript strips the carriage
  // returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ParsedScript result;
    result.error = path + ": cannot read the script file";
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseScript(text.str(), path);
}

}  // namespace velmora::app
