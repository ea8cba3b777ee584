/*
 * Turns a property list tree into a sprite sheet definition, covering four frame layouts numbered
 * 0 to 3. The metadata is read first because its format number decides which keys each frame is
 * read by, and its size sets the bounds each frame is tested against. FrameReader fetches and
 * type-checks single keys, and readFrame brings the layouts to one common set of fields. The first
 * error stops the whole sheet and carries the source name, mostly with a line number as well.
 */
#include "engine/formats/SpriteSheet.hpp"

#include <cmath>
#include <cstdlib>

namespace stage {

// Braces are turned into blanks, so only the numbers and the commas between them matter:
// "{{1,2},{3,4}}" is read as four values. Values are stored as they are parsed, so after a failure
// out may be partly overwritten.
bool parseGeometryString(std::string_view text, float* out, int count) {
  std::string numbers;
  for (char c : text) {
    if (c == '{' || c == '}') {
      numbers += ' ';
    } else {
      numbers += c;
    }
  }
  const char* p = numbers.c_str();
  for (int k = 0; k < count; ++k) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (k > 0) {
      if (*p != ',') return false;
      ++p;
    }
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // strtod leaves end at p when there is no number, as in "{}", and it also accepts words such
    // as "inf" and "nan", which the finite test turns away.
    if (end == p || !std::isfinite(v)) return false;
    out[k] = static_cast<float>(v);
    p = end;
  }
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  // Anything left over is an error, so "{1,2,3}" fails when two values are asked for.
  return *p == '\0';
}

namespace {

// Reads typed values from one frame's dictionary. A method returning false has put its message in
// error; a missing optional key returns true and leaves the output alone, so the caller's initial
// value acts as the default. Only references are held, so the name, frame key and dictionary must
// outlive the reader.
class FrameReader {
 public:
  FrameReader(const std::string& name, const std::string& frame, const PlistValue& dict)
      : name_(name), frame_(frame), dict_(dict) {}

  // A missing key has no value and thus no line of its own; passing null gives the line of the
  // frame's dictionary instead.
  std::string at(const PlistValue* v, const std::string& what) const {
    return name_ + ":" + std::to_string(v != nullptr ? v->line() : dict_.line()) + ": frame \"" + frame_ + "\": " + what;
  }

  bool geometry(const char* key, float* out, int count, bool required) {
    const PlistValue* v = dict_.find(key);
    if (v == nullptr) {
      if (required) error = at(nullptr, std::string("missing key \"") + key + "\"");
      return !required;
    }
    if (!v->isString() || !parseGeometryString(v->asString(), out, count)) {
      error = at(v, std::string("\"") + key + "\" is not a " + (count == 4 ? "{{x,y},{w,h}}" : "{x,y}") + " string");
      return false;
    }
    return true;
  }

  bool number(const char* key, float& out, bool required) {
    const PlistValue* v = dict_.find(key);
    if (v == nullptr) {
      if (required) error = at(nullptr, std::string("missing key \"") + key + "\"");
      return !required;
    }
    if (!v->isNumber()) {
      error = at(v, std::string("\"") + key + "\" must be a number");
      return false;
    }
    out = static_cast<float>(v->asReal());
    return true;
  }

  bool flag(const char* key, bool& out) {
    const PlistValue* v = dict_.find(key);
    if (v == nullptr) return true;
    if (!v->isBoolean()) {
      error = at(v, std::string("\"") + key + "\" must be true or false");
      return false;
    }
    out = v->asBool();
    return true;
  }

  std::string error;

 private:
  const std::string& name_;
  const std::string& frame_;
  const PlistValue& dict_;
};

bool readFrame(int format, FrameReader& r, SheetFrame& f, const PlistValue& dict) {
  float rect[4] = {0, 0, 0, 0};
  float offset[2] = {0, 0};
  float source[2] = {0, 0};
  switch (format) {
    case 0: {
      float ow = 0, oh = 0;
      // The chain of || stops at the first failed read, so the error kept is the one for the first
      // bad key in this order.
      if (!r.number("x", rect[0], true) || !r.number("y", rect[1], true) || !r.number("width", rect[2], true) ||
          !r.number("height", rect[3], true) || !r.number("offsetX", offset[0], false) ||
          !r.number("offsetY", offset[1], false) || !r.number("originalWidth", ow, false) ||
          !r.number("originalHeight", oh, false)) {
        return false;
      }
      // The sign of the original size is dropped here, so -64 gives a source width of 64.
      source[0] = std::fabs(ow);
      source[1] = std::fabs(oh);
      break;
    }
    case 1:
    case 2:
      // Formats 1 and 2 share their keys; "rotated" is looked at only for format 2, so f.rotated
      // keeps its initial value for format 1.
      if (!r.geometry("frame", rect, 4, true) || !r.geometry("offset", offset, 2, false) ||
          !r.geometry("sourceSize", source, 2, false) || (format == 2 && !r.flag("rotated", f.rotated))) {
        return false;
      }
      break;
    case 3: {
      float size[2] = {0, 0};
      if (!r.geometry("textureRect", rect, 4, true) || !r.geometry("spriteOffset", offset, 2, false) ||
          !r.geometry("spriteSourceSize", source, 2, false) || !r.geometry("spriteSize", size, 2, false) ||
          !r.flag("textureRotated", f.rotated)) {
        return false;
      }
      if (const PlistValue* aliases = dict.find("aliases"); aliases != nullptr) {
        // items() is empty for a value that is not an array, so a wrong kind of "aliases" yields
        // no aliases rather than an error. Entries that are not strings are skipped.
        for (const auto& a : aliases->items()) {
          if (a.isString()) f.aliases.push_back(a.asString());
        }
      }
      break;
    }
    default:
      break;
  }
  f.x = rect[0];
  f.y = rect[1];
  f.width = rect[2];
  f.height = rect[3];
  f.offsetX = offset[0];
  f.offsetY = offset[1];
  // A source size that is absent or not positive falls back to the frame's own size, separately
  // for each axis: a 30x40 frame without one gets 30x40.
  f.sourceWidth = source[0] > 0 ? source[0] : f.width;
  f.sourceHeight = source[1] > 0 ? source[1] : f.height;
  // Offsets are left out of this test because they may be negative.
  if (f.x < 0 || f.y < 0 || f.width < 0 || f.height < 0) {
    r.error = r.at(nullptr, "negative position or size");
    return false;
  }
  return true;
}

}  // namespace

Parsed<SpriteSheetDefinition> spriteSheetFromPlist(const PlistValue& root, const std::string& name) {
  using Result = Parsed<SpriteSheetDefinition>;
  auto at = [&name](const PlistValue& v, const std::string& what) {
    return name + ":" + std::to_string(v.line()) + ": " + what;
  };
  if (!root.isDict()) return Result::failure(at(root, "a sprite sheet must be a dict"));
  SpriteSheetDefinition sheet;
  const PlistValue* frames = root.find("frames");
  if (frames == nullptr || !frames->isDict()) {
    return Result::failure(at(frames != nullptr ? *frames : root, "a sprite sheet needs a \"frames\" dict"));
  }
  if (const PlistValue* meta = root.find("metadata"); meta != nullptr) {
    if (!meta->isDict()) return Result::failure(at(*meta, "\"metadata\" must be a dict"));
    if (const PlistValue* format = meta->find("format"); format != nullptr) {
      if (!format->isNumber()) return Result::failure(at(*format, "\"format\" must be an integer"));
      sheet.format = static_cast<int>(format->asInteger());
    }
    if (const PlistValue* t = meta->find("realTextureFileName"); t != nullptr && t->isString()) {
      sheet.textureFileName = t->asString();
    }
    // Used only when "realTextureFileName" gave nothing, so the order of these two lookups sets
    // which name wins.
    if (const PlistValue* t = meta->find("textureFileName"); t != nullptr && t->isString() && sheet.textureFileName.empty()) {
      sheet.textureFileName = t->asString();
    }
    if (const PlistValue* size = meta->find("size"); size != nullptr && size->isString()) {
      float wh[2] = {0, 0};
      if (!parseGeometryString(size->asString(), wh, 2)) {
        return Result::failure(at(*size, "\"size\" is not a {w,h} string"));
      }
      sheet.textureWidth = wh[0];
      sheet.textureHeight = wh[1];
    }
  }
  // readFrame relies on this range: its default branch reads no keys and would produce a frame of
  // zero size.
  if (sheet.format < 0 || sheet.format > 3) {
    return Result::failure(name + ": frame format " + std::to_string(sheet.format) + " is not supported (0 to 3)");
  }
  for (const auto& [frameName, dict] : frames->entries()) {
    if (!dict.isDict()) return Result::failure(at(dict, "frame \"" + frameName + "\" must be a dict"));
    SheetFrame f;
    f.name = frameName;
    FrameReader r(name, frameName, dict);
    if (!readFrame(sheet.format, r, f, dict)) return Result::failure(r.error);
    // Without a positive atlas size there is nothing to test against, so frames are then accepted
    // wherever they lie.
    if (sheet.textureWidth > 0 && sheet.textureHeight > 0) {
      // Width and height describe the upright picture; a rotated frame takes up the swapped size
      // in the atlas. A rotated 30x50 frame at x = 100 reaches 150, not 130.
      const float w = f.rotated ? f.height : f.width;
      const float h = f.rotated ? f.width : f.height;
      // Half a pixel of slack allows for fractional values: in a 128-wide atlas a right edge of
      // 128.5 passes and 129 fails.
      if (f.x + w > sheet.textureWidth + 0.5f || f.y + h > sheet.textureHeight + 0.5f) {
        return Result::failure(r.at(&dict, "lies outside the " + std::to_string(static_cast<int>(sheet.textureWidth)) +
                                               "x" + std::to_string(static_cast<int>(sheet.textureHeight)) + " atlas"));
      }
    }
    sheet.frames.push_back(std::move(f));
  }
  return sheet;
}

Parsed<SpriteSheetDefinition> parseSpriteSheet(std::string_view text, const std::string& name) {
  auto plist = parsePlist(text, name);
  if (!plist) return Parsed<SpriteSheetDefinition>::failure(plist.error());
  return spriteSheetFromPlist(*plist, name);
}

Parsed<SpriteSheetDefinition> readSpriteSheetFile(const std::string& path) {
  auto plist = readPlistFile(path);
  if (!plist) return Parsed<SpriteSheetDefinition>::failure(plist.error());
  return spriteSheetFromPlist(*plist, path);
}

}  // namespace stage
