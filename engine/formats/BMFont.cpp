/*
 * Turns the text of a bitmap font description into a BMFontDefinition, one line at a time.
 * tokenize splits a line into a tag and its fields, then parseBMFont picks a branch by tag and
 * converts the fields through a FontReader, which holds the message of a failed conversion. The
 * common line must come before page and char lines, because its page count sizes the page list and
 * bounds the page ids. The first bad line ends the parse with a failure, so a half-filled font is
 * not handed out.
 */
#include "engine/formats/BMFont.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/formats/FileBytes.hpp"

namespace stage {

// The pointer aims into chars, so it is good only while this definition lives and the entry stays
// in the map.
const BMFontGlyph* BMFontDefinition::glyph(std::uint32_t id) const {
  auto it = chars.find(id);
  return it == chars.end() ? nullptr : &it->second;
}

int BMFontDefinition::kerning(std::uint32_t first, std::uint32_t second) const {
  // The first id fills the high 32 bits, so the pair (65, 86) and the pair (86, 65) are different
  // entries. parseBMFont builds its keys the same way, and the two must stay alike.
  auto it = kernings.find((std::uint64_t{first} << 32) | second);
  return it == kernings.end() ? 0 : it->second;
}

namespace {

struct Line {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> fields;

  // With a repeated key the first one wins. The pointer aims into fields, so the Line must outlive
  // it; null means the key is absent.
  const std::string* get(std::string_view key) const {
    for (const auto& [k, v] : fields) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

// Splits "tag key=value key="quoted value" ..." into its parts; false on an unterminated quote.
bool tokenize(std::string_view text, Line& out) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
  };
  skipSpace();
  while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') out.tag += text[i++];
  while (true) {
    skipSpace();
    if (i >= text.size()) return true;
    std::string key;
    while (i < text.size() && text[i] != '=' && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') key += text[i++];
    std::string value;
    // A word without '=' is stored with an empty value, which number() rejects as not an integer.
    if (i < text.size() && text[i] == '=') {
      ++i;
      // Quotes let a value hold spaces: face="My Font" gives My Font. There are no escapes, so the
      // next quote ends the value.
      if (i < text.size() && text[i] == '"') {
        ++i;
        while (i < text.size() && text[i] != '"') value += text[i++];
        if (i >= text.size()) return false;
        ++i;
      } else {
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') value += text[i++];
      }
    }
    out.fields.emplace_back(std::move(key), std::move(value));
  }
}

class FontReader {
 public:
  explicit FontReader(const std::string& name) : name_(name) {}

  std::string at(int line, const std::string& what) const { return name_ + ":" + std::to_string(line) + ": " + what; }

  // Reads an integer field; absent fields give the fallback, or an error when required.
  bool number(const Line& l, int lineNo, std::string_view key, int& out, bool required) {
    const std::string* v = l.get(key);
    if (v == nullptr) {
      if (required) error_ = at(lineNo, l.tag + ": missing " + std::string(key));
      return !required;
    }
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would spoil a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(v->c_str(), &end, 10);
    // For empty text strtol leaves end on the terminator, so that case needs its own test. "12px"
    // fails because end stops at the p. The INT_MIN and INT_MAX tests matter where long is wider
    // than int.
    if (v->empty() || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX) {
      error_ = at(lineNo, l.tag + ": " + std::string(key) + "=\"" + *v + "\" is not an integer");
      return false;
    }
    out = static_cast<int>(n);
    return true;
  }

  // Reads a list of integers "a,b,c,d" into out[0..count).
  bool numbers(const Line& l, int lineNo, std::string_view key, int* out, int count) {
    const std::string* v = l.get(key);
    if (v == nullptr) return true;
    const char* p = v->c_str();
    for (int k = 0; k < count; ++k) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      // A comma must follow each number but the last, and the end of the text must follow the
      // last. With count 4, "1,2" fails at k = 1, where end is on the terminator.
      if (end == p || (k + 1 < count ? *end != ',' : *end != '\0')) {
        error_ = at(lineNo, l.tag + ": " + std::string(key) + "=\"" + *v + "\" is not a list of " +
                                std::to_string(count) + " integers");
        return false;
      }
      out[k] = static_cast<int>(n);
      p = end + 1;
    }
    return true;
  }

  std::string error_;

 private:
  // A reference, not a copy: the string passed in must outlive the reader.
  const std::string& name_;
};

}  // namespace

Parsed<BMFontDefinition> parseBMFont(std::string_view text, const std::string& name) {
  using Result = Parsed<BMFontDefinition>;
  BMFontDefinition font;
  FontReader r(name);
  bool haveCommon = false;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    Line l;
    if (!tokenize(raw, l)) {
      return Result::failure(r.at(lineNo, "unterminated quoted value"));
    }
    // Blank lines are skipped only after they were counted, so line numbers in messages still
    // match the file.
    if (l.tag.empty()) continue;
    if (l.tag == "info") {
      if (const std::string* face = l.get("face")) font.face = *face;
      int flag = 0;
      if (!r.number(l, lineNo, "size", font.size, false)) return Result::failure(r.error_);
      if (!r.number(l, lineNo, "bold", flag, false)) return Result::failure(r.error_);
      font.bold = flag != 0;
      // An absent field leaves flag as it was, so without this reset bold=1 on a line with no
      // italic field would also turn italic on.
      flag = 0;
      if (!r.number(l, lineNo, "italic", flag, false)) return Result::failure(r.error_);
      font.italic = flag != 0;
      if (!r.numbers(l, lineNo, "padding", font.padding, 4)) return Result::failure(r.error_);
      int spacing[2] = {0, 0};
      if (!r.numbers(l, lineNo, "spacing", spacing, 2)) return Result::failure(r.error_);
      font.spacingX = spacing[0];
      font.spacingY = spacing[1];
    } else if (l.tag == "common") {
      if (!r.number(l, lineNo, "lineHeight", font.lineHeight, true) || !r.number(l, lineNo, "base", font.base, true) ||
          !r.number(l, lineNo, "scaleW", font.scaleW, true) || !r.number(l, lineNo, "scaleH", font.scaleH, true) ||
          !r.number(l, lineNo, "pages", font.pageCount, true)) {
        return Result::failure(r.error_);
      }
      if (font.pageCount < 1 || font.pageCount > 256) {
        return Result::failure(r.at(lineNo, "common: pages=" + std::to_string(font.pageCount) + " is out of range (1..256)"));
      }
      if (font.lineHeight <= 0) {
        return Result::failure(r.at(lineNo, "common: lineHeight must be positive"));
      }
      // An empty name marks a page not yet named; the loop after the last line looks for those. A
      // second common line clears the names read so far.
      font.pages.assign(static_cast<std::size_t>(font.pageCount), std::string());
      haveCommon = true;
    } else if (l.tag == "page") {
      if (!haveCommon) return Result::failure(r.at(lineNo, "page line before the common line"));
      int id = 0;
      if (!r.number(l, lineNo, "id", id, true)) return Result::failure(r.error_);
      const std::string* file = l.get("file");
      if (file == nullptr || file->empty()) return Result::failure(r.at(lineNo, "page: missing file"));
      if (id < 0 || id >= font.pageCount) {
        return Result::failure(r.at(lineNo, "page: id " + std::to_string(id) + " is outside the " +
                                                std::to_string(font.pageCount) + " pages of the common line"));
      }
      font.pages[static_cast<std::size_t>(id)] = *file;
    } else if (l.tag == "char") {
      BMFontGlyph g;
      int id = 0;
      if (!r.number(l, lineNo, "id", id, true) || !r.number(l, lineNo, "x", g.x, false) ||
          !r.number(l, lineNo, "y", g.y, false) || !r.number(l, lineNo, "width", g.width, false) ||
          !r.number(l, lineNo, "height", g.height, false) || !r.number(l, lineNo, "xoffset", g.xoffset, false) ||
          !r.number(l, lineNo, "yoffset", g.yoffset, false) || !r.number(l, lineNo, "xadvance", g.xadvance, false) ||
          !r.number(l, lineNo, "page", g.page, false)) {
        return Result::failure(r.error_);
      }
      // Tested while id is still signed: after the cast below, -1 would pass as 4294967295.
      if (id < 0) return Result::failure(r.at(lineNo, "char: id " + std::to_string(id) + " is negative"));
      if (g.width < 0 || g.height < 0 || g.x < 0 || g.y < 0) {
        return Result::failure(r.at(lineNo, "char " + std::to_string(id) + ": negative position or size"));
      }
      if (!haveCommon) return Result::failure(r.at(lineNo, "char line before the common line"));
      if (g.page < 0 || g.page >= font.pageCount) {
        return Result::failure(r.at(lineNo, "char " + std::to_string(id) + " is on page " + std::to_string(g.page) +
                                                ", which the common line does not have"));
      }
      g.id = static_cast<std::uint32_t>(id);
      font.chars[g.id] = g;
    } else if (l.tag == "kerning") {
      int first = 0, second = 0, amount = 0;
      if (!r.number(l, lineNo, "first", first, true) || !r.number(l, lineNo, "second", second, true) ||
          !r.number(l, lineNo, "amount", amount, true)) {
        return Result::failure(r.error_);
      }
      // Both ids go through 32-bit unsigned first. A negative second widened straight to 64 bits
      // would set the upper half too and overwrite first.
      font.kernings[(std::uint64_t{static_cast<std::uint32_t>(first)} << 32) | static_cast<std::uint32_t>(second)] = amount;
    }
    // other lines (chars count=, kernings count=) carry nothing we need
  }
  if (!haveCommon) {
    return Result::failure(name + ": no common line (not a text BMFont file?)");
  }
  // With pages=2 and a page line for id 0 alone, page 1 is still empty here and the parse fails.
  for (std::size_t i = 0; i < font.pages.size(); ++i) {
    if (font.pages[i].empty()) {
      return Result::failure(name + ": page " + std::to_string(i) + " has no page line");
    }
  }
  return font;
}

Parsed<BMFontDefinition> readBMFontFile(const std::string& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) return Parsed<BMFontDefinition>::failure(bytes.error());
  // The view borrows from bytes, which lives until the call returns; the parser copies what it
  // keeps.
  return parseBMFont(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

}  // namespace stage
