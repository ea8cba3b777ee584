// Bitmap fonts in the BMFont text format (.fnt): the info, common, page, char and kerning lines.
// A parsed font is a plain value; the label that draws it loads the page pictures it names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/formats/Parsed.hpp"

namespace stage {

struct BMFontGlyph {
  std::uint32_t id = 0;  // Unicode code point
  int x = 0, y = 0;      // top-left corner in the page picture, pixels
  int width = 0, height = 0;
  int xoffset = 0, yoffset = 0;  // from the pen position to the glyph's top-left, y down
  int xadvance = 0;
  int page = 0;
};

struct BMFontDefinition {
  // info line
  std::string face;
  int size = 0;
  bool bold = false;
  bool italic = false;
  int padding[4] = {0, 0, 0, 0};  // up, right, down, left
  int spacingX = 0, spacingY = 0;
  // common line
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0, scaleH = 0;
  int pageCount = 0;
  // page files by page id, as written in the file (relative to the .fnt's folder)
  std::vector<std::string> pages;
  std::unordered_map<std::uint32_t, BMFontGlyph> chars;
  std::unordered_map<std::uint64_t, int> kernings;  // (first << 32 | second) -> amount

  // The glyph of a code point, or null.
  [[nodiscard]] const BMFontGlyph* glyph(std::uint32_t id) const;
  // The kerning amount between two code points (0 when none is given).
  [[nodiscard]] int kerning(std::uint32_t first, std::uint32_t second) const;
};

// Parses a font file's text; name labels error messages ("name:LINE: what").
[[nodiscard]] Parsed<BMFontDefinition> parseBMFont(std::string_view text, const std::string& name);
// Reads and parses the font file at path.
[[nodiscard]] Parsed<BMFontDefinition> readBMFontFile(const std::string& path);

}  // namespace stage
