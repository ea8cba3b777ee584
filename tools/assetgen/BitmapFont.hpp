// Renders a bitmap font (BMFont text format: info, common, page, chars, char lines) with FreeType
// from a TrueType file: printable ASCII, a vertical two-colour gradient and an outline.
#pragma once

#include <string>

#include "tools/assetgen/Image.hpp"

namespace velmora::assetgen {

struct FontStyle {
  std::string fontFile;  // full path of the .ttf
  int size = 32;         // pixel size
  unsigned top = 0xffffffu;     // glyph colour at the top, 0xRRGGBB
  unsigned bottom = 0xffffffu;  // glyph colour at the bottom
  unsigned outline = 0x000000u;
  int outlineWidth = 2;  // pixels, 0 for none
};

struct BitmapFont {
  std::string fnt;  // the text description
  Image page;       // the page picture
};

// pageFile is the page's file name as written into the description (same folder as the .fnt).
[[nodiscard]] BitmapFont renderBitmapFont(const FontStyle& style, const std::string& faceName,
                                          const std::string& pageFile);

}  // namespace velmora::assetgen
