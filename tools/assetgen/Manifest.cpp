/*
 * Reads the manifest text line by line into entries, sheets, packs and palettes that refer to each
 * other by index or name. Each line is cut into words, the first word picks the branch, and the
 * rest become a path, a look and key=value parameters. The palette in force and the open sheet and
 * pack are carried from line to line and stamped on the entries that follow, so the order of lines
 * matters. A faulty line adds a message and reading goes on, so one run reports several mistakes.
 */
#include "tools/assetgen/Manifest.hpp"

#include "game/slots/registry/MachineRegistry.hpp"

#include <cstdlib>
#include <set>
#include <sstream>

namespace velmora::assetgen {

std::string Entry::get(const std::string& key, const std::string& fallback) const {
  auto it = params.find(key);
  return it == params.end() ? fallback : it->second;
}

// strtod reads as far as the text looks like a number, so "12px" gives 12. The fallback serves a
// missing key and text that does not begin with a number.
double Entry::number(const std::string& key, double fallback) const {
  auto it = params.find(key);
  if (it == params.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  return end == it->second.c_str() ? fallback : v;
}

// Without a dot, rfind gives npos and substr keeps the whole path, so ".png" is simply appended.
std::string fontPage(const std::string& fontPath) {
  auto dot = fontPath.rfind('.');
  return fontPath.substr(0, dot) + ".png";
}

// Lists paths in manifest order, entries first and sheets after them. A font and a particle yield
// two paths each. Frames are left out because they reach the disk only inside their sheet's
// texture.
std::vector<std::string> Manifest::files() const {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    if (e.kind == "image" || e.kind == "particle") out.push_back(e.path);
    if (e.kind == "particle") out.push_back(e.get("texture"));
    if (e.kind == "font") {
      out.push_back(e.path);
      out.push_back(fontPage(e.path));
    }
    if (e.kind == "sound" || e.kind == "music") out.push_back(e.path + ".mp3");
  }
  for (const auto& s : sheets) {
    out.push_back(s.plist);
    out.push_back(s.texture);
  }
  return out;
}

std::vector<std::string> Manifest::frameNames() const {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    if (e.kind == "frame") out.push_back(e.path);
  }
  return out;
}

namespace {

// Splits a line into words; "quoted text" is one word, key="quoted text" keeps its key.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // '#' starts a comment only where a word would begin, so the colour in bg=#1b2440 survives.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') {
          // Inside quotes, backslash n becomes a line break and a backslash before another
          // character yields that character, which is how a quotation mark gets into a text.
          if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            word += line[i] == 'n' ? '\n' : line[i];
          } else {
            word += line[i];
          }
          ++i;
        }
        if (i >= line.size()) {
          error = "unterminated quotation";
          return false;
        }
        ++i;
      } else {
        word += line[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}

// Accepts "96x64": the first number must end exactly at the 'x' and the second at the end of the
// word. Both must lie in 1..8192, and w and h are written only once everything has passed.
bool parseSize(const std::string& word, int& w, int& h) {
  auto x = word.find('x');
  if (x == std::string::npos) return false;
  char* end = nullptr;
  long a = std::strtol(word.c_str(), &end, 10);
  if (end != word.c_str() + x) return false;
  long b = std::strtol(word.c_str() + x + 1, &end, 10);
  if (*end != '\0' || a <= 0 || b <= 0 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Splits at the first '=', so a value may contain more of them. A key given twice keeps its last
// value, and words without '=' go to loose for the caller to judge.
void splitParams(const std::vector<std::string>& words, std::size_t from, std::map<std::string, std::string>& out,
                 std::vector<std::string>& loose) {
  for (std::size_t i = from; i < words.size(); ++i) {
    auto eq = words[i].find('=');
    if (eq == std::string::npos) {
      loose.push_back(words[i]);
    } else {
      out[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
  }
}

// "{title}" and "{level}" in a value stand for the on-screen name and the unlock level of the machine
// the entry names with machine= (or titles=), from its record in the machine registry, so that lobby
// cards and pay-table titles never disagree with the game. Empty on success, else what is wrong.
std::string applyMachineNames(std::map<std::string, std::string>& params) {
  // Entries without a placeholder leave here, so only those that use one must name a machine.
  bool any = false;
  for (const auto& [key, value] : params) any = any || value.find("{title}") != std::string::npos || value.find("{level}") != std::string::npos;
  if (!any) return "";
  std::string space = params.count("titles") ? params["titles"] : params["machine"];
  const velmora::slotmath::MachineRecord* m = velmora::slotmath::machineBySpace(space);
  if (space.empty() || !m) return "{title} or {level} needs machine= or titles= naming a machine namespace, got \"" + space + "\"";
  for (auto& [key, value] : params) {
    // Both placeholders are seven characters long, and the loop replaces every occurrence in the
    // value.
    for (std::size_t at; (at = value.find("{title}")) != std::string::npos;) value.replace(at, 7, std::string(m->title));
    for (std::size_t at; (at = value.find("{level}")) != std::string::npos;) value.replace(at, 7, std::to_string(m->unlockLevel));
  }
  return "";
}

}  // namespace

ParseResult parseManifest(const std::string& text, const std::string& name) {
  ParseResult result;
  Manifest& m = result.manifest;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int sheet = -1;
  int pack = -1;
  std::string palette;
  std::set<std::string> seenFiles;
  std::set<std::string> seenFrames;
  auto fail = [&](const std::string& what) {
    result.errors.push_back(name + ":" + std::to_string(lineNo) + ": " + what);
  };
  auto claimFile = [&](const std::string& path) {
    if (!seenFiles.insert(path).second) fail("\"" + path + "\" is produced twice");
  };

  std::vector<std::string> words;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string error;
    if (!tokenize(line, words, error)) {
      fail(error);
      continue;
    }
    if (words.empty()) continue;
    const std::string& verb = words[0];
    std::map<std::string, std::string> params;
    std::vector<std::string> loose;

    if (verb == "palette") {
      if (words.size() < 2) {
        fail("palette needs a name");
        continue;
      }
      Palette p;
      p.name = words[1];
      splitParams(words, 2, p.colours, loose);
      if (!loose.empty()) fail("palette colours are written key=#rrggbb");
      m.palettes[p.name] = p;
    } else if (verb == "use") {
      if (words.size() != 2 || !m.palettes.count(words[1])) {
        fail("use needs the name of a palette defined above");
        continue;
      }
      palette = words[1];
    } else if (verb == "config") {
      splitParams(words, 1, m.config, loose);
      if (!loose.empty()) fail("config members are written key=value");
    } else if (verb == "pack") {
      // A sheet may stand inside a pack, but a pack may not stand inside a sheet or another pack.
      // One index for each is therefore enough to track the open blocks.
      if (pack >= 0 || sheet >= 0) {
        fail("pack inside another block");
        continue;
      }
      if (words.size() < 2) {
        fail("pack needs the archive name");
        continue;
      }
      Pack p;
      p.archive = words[1];
      p.line = lineNo;
      splitParams(words, 2, params, loose);
      p.versionFile = params["versionfile"];
      p.version = params["version"];
      p.root = params["root"];
      if (p.versionFile.empty() || p.version.empty() || p.root.empty()) {
        fail("pack needs versionfile=, version= and root=");
      }
      m.packs.push_back(p);
      pack = static_cast<int>(m.packs.size()) - 1;
    } else if (verb == "sheet") {
      if (sheet >= 0) {
        fail("sheet inside a sheet");
        continue;
      }
      if (words.size() < 2) {
        fail("sheet needs the plist path");
        continue;
      }
      Sheet s;
      s.plist = words[1];
      s.line = lineNo;
      s.pack = pack;
      splitParams(words, 2, params, loose);
      s.texture = params["texture"];
      if (s.texture.empty()) fail("sheet needs texture=");
      claimFile(s.plist);
      claimFile(s.texture);
      m.sheets.push_back(s);
      sheet = static_cast<int>(m.sheets.size()) - 1;
    } else if (verb == "end") {
      // The sheet is always the inner block, so end closes it first and the pack only when no
      // sheet is open.
      if (sheet >= 0) {
        if (m.sheets[static_cast<std::size_t>(sheet)].frames.empty()) fail("sheet without frames");
        sheet = -1;
      } else if (pack >= 0) {
        pack = -1;
      } else {
        fail("end without a block");
      }
    } else if (verb == "image" || verb == "frame") {
      // One test covers both mistakes: a frame needs an open sheet, and an image must not have
      // one.
      if ((verb == "frame") != (sheet >= 0)) {
        fail(verb == "frame" ? "frame outside a sheet" : "image inside a sheet");
        continue;
      }
      Entry e;
      e.kind = verb;
      e.line = lineNo;
      e.palette = palette;
      e.sheet = sheet;
      e.pack = pack;
      if (words.size() < 4 || !parseSize(words[2], e.width, e.height)) {
        fail(verb + " needs: path WIDTHxHEIGHT look [key=value ...]");
        continue;
      }
      e.path = words[1];
      e.look = words[3];
      splitParams(words, 4, e.params, loose);
      if (!loose.empty()) fail("unexpected word \"" + loose[0] + "\"");
      if (std::string why = applyMachineNames(e.params); !why.empty()) fail(why);
      if (e.params.count("palette")) e.palette = e.params["palette"];
      if (!e.palette.empty() && !m.palettes.count(e.palette)) fail("unknown palette " + e.palette);
      if (verb == "frame") {
        if (!seenFrames.insert(e.path).second) fail("frame \"" + e.path + "\" is defined twice");
        // The entry is pushed a few lines below, so the present size of entries is the index it
        // will get. A step that gave up between here and the push would leave the sheet pointing
        // at the wrong entry.
        m.sheets[static_cast<std::size_t>(sheet)].frames.push_back(static_cast<int>(m.entries.size()));
      } else {
        claimFile(e.path);
      }
      m.entries.push_back(e);
    } else if (verb == "font" || verb == "sound" || verb == "music" || verb == "particle") {
      if (sheet >= 0) {
        fail(verb + " inside a sheet");
        continue;
      }
      Entry e;
      e.kind = verb;
      e.line = lineNo;
      e.palette = palette;
      e.pack = pack;
      if (words.size() < 2) {
        fail(verb + " needs a path");
        continue;
      }
      e.path = words[1];
      std::size_t from = 2;
      // A font line has no style word, so its parameters start at the third word; the other kinds
      // start at the fourth.
      if (verb != "font") {
        if (words.size() < 3) {
          fail(verb + " needs a path and a style");
          continue;
        }
        e.look = words[2];
        from = 3;
      }
      splitParams(words, from, e.params, loose);
      if (!loose.empty()) fail("unexpected word \"" + loose[0] + "\"");
      if (e.params.count("palette")) e.palette = e.params["palette"];
      if (verb == "font") {
        claimFile(e.path);
        claimFile(fontPage(e.path));
      } else if (verb == "particle") {
        claimFile(e.path);
        if (e.get("texture").empty()) fail("particle needs texture=");
        claimFile(e.get("texture"));
      } else {
        claimFile(e.path + ".mp3");
      }
      m.entries.push_back(e);
    } else {
      fail("unknown entry \"" + verb + "\"");
    }
  }
  if (sheet >= 0 || pack >= 0) {
    // The missing end belongs to no line, so the message carries line number 0.
    lineNo = 0;
    fail("block not closed by end at the end of the file");
  }
  return result;
}

}  // namespace velmora::assetgen
