/*
 * Renders the printable ASCII characters with FreeType into coloured, outlined cells, packs the
 * cells into one page and writes the matching text description. Each glyph is finished in its own
 * pixel buffer first, because the page size is known only once all cell sizes are. The packing
 * loop then fixes the positions that both the pixel copy and the char lines use.
 */
#include "tools/assetgen/BitmapFont.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace velmora::assetgen {

namespace {

// The pixels are w * h * 4 bytes, row by row. A blank character keeps zero size and no pixels but
// still has its advance.
struct Glyph {
  int code = 0;
  int w = 0, h = 0;        // cell size including the outline
  int xoff = 0, yoff = 0;  // from the pen position / the line top
  int advance = 0;
  std::vector<std::uint8_t> rgba;
  int x = 0, y = 0;        // placement in the page
};

}  // namespace

BitmapFont renderBitmapFont(const FontStyle& style, const std::string& faceName, const std::string& pageFile) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType: cannot start");
  FT_Face face = nullptr;
  if (FT_New_Face(lib, style.fontFile.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(lib);
    throw std::runtime_error("cannot open font " + style.fontFile);
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.size));
  const int ow = style.outlineWidth;
  // FreeType gives these in 1/64 pixel and the descender is negative below the baseline. The shift
  // rounds down, so a descender of -450 becomes -8 and counts as 8 pixels.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
  const int lineHeight = ascender + descender + 2 * ow;
  auto channel = [](unsigned c, int shift) { return static_cast<double>((c >> shift) & 0xff); };

  std::vector<Glyph> glyphs;
  for (int code = 32; code < 127; ++code) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) continue;
    // The face has a single glyph slot that the next load overwrites, so everything needed is
    // copied out within this pass.
    FT_GlyphSlot g = face->glyph;
    Glyph out;
    out.code = code;
    const int bw = static_cast<int>(g->bitmap.width), bh = static_cast<int>(g->bitmap.rows);
    out.advance = static_cast<int>(g->advance.x >> 6) + ow;
    if (bw == 0 || bh == 0) {
      glyphs.push_back(out);
      continue;
    }
    out.w = bw + 2 * ow;
    out.h = bh + 2 * ow;
    // Both offsets place the cell including its outline. The baseline lies at ascender + ow, so
    // the cell top is ascender + ow - bitmap_top - ow, in which ow cancels out.
    out.xoff = g->bitmap_left - ow;
    out.yoff = ascender - g->bitmap_top;  // the outline extends above; the line height covers it
    std::vector<double> fill(static_cast<std::size_t>(out.w) * out.h, 0), edge(fill.size(), 0);
    for (int y = 0; y < bh; ++y) {
      for (int x = 0; x < bw; ++x) {
        // Rows are pitch bytes apart, which can be more than the bitmap's width.
        fill[static_cast<std::size_t>(y + ow) * out.w + x + ow] = g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0;
      }
    }
    // Outline: the coverage dilated by a disc of radius ow.
    for (int y = 0; y < out.h; ++y) {
      for (int x = 0; x < out.w; ++x) {
        double best = 0;
        for (int dy = -ow; dy <= ow; ++dy) {
          for (int dx = -ow; dx <= ow; ++dx) {
            // The extra ow rounds the disc out: for ow = 2 the limit is 6, so (2,1) with 5 counts
            // and (2,2) with 8 does not.
            if (dx * dx + dy * dy > ow * ow + ow) continue;
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= out.w || sy >= out.h) continue;
            best = std::max(best, fill[static_cast<std::size_t>(sy) * out.w + sx]);
          }
        }
        edge[static_cast<std::size_t>(y) * out.w + x] = best;
      }
    }
    out.rgba.resize(fill.size() * 4);
    for (int y = 0; y < out.h; ++y) {
      // Gradient by the glyph's height in the line, so all glyphs share one ramp.
      double t = std::clamp((out.yoff + y) / static_cast<double>(std::max(1, ascender)), 0.0, 1.0);
      for (int x = 0; x < out.w; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * out.w + x;
        // Without an outline the disc is the pixel itself and edge equals fill. Using it would mix
        // the outline colour into the soft rims, hence the 0.
        double a = fill[i], o = ow > 0 ? edge[i] : 0;
        double alpha = a + o * (1 - a);
        double rgb[3];
        for (int c = 0; c < 3; ++c) {
          int shift = 16 - 8 * c;
          double col = channel(style.top, shift) * (1 - t) + channel(style.bottom, shift) * t;
          double line = channel(style.outline, shift);
          // The fill lies over the outline, and dividing by alpha stores the colour without alpha
          // multiplied in. With a = 0.5 and o = 1, alpha is 1 and the colour is half fill, half
          // outline.
          rgb[c] = alpha > 0 ? (col * a + line * o * (1 - a)) / alpha : 0;
        }
        out.rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(rgb[0]));
        out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(rgb[1]));
        out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(rgb[2]));
        out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
      }
    }
    glyphs.push_back(std::move(out));
  }
  // The face goes first, since closing the library also frees the faces it still owns.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  // Pack into a page: rows of the tallest cell.
  int pageW = 256;
  int pageH = 0;
  for (;;) {
    int x = 1, y = 1, shelf = 0;
    for (auto& g : glyphs) {
      // Cells start at 1 and leave a pixel free at the right edge: a 254 pixel cell just fits a
      // 256 page.
      if (x + g.w + 1 > pageW) {
        x = 1;
        y += shelf + 2;
        shelf = 0;
      }
      g.x = x;
      g.y = y;
      x += g.w + 2;
      shelf = std::max(shelf, g.h);
    }
    int used = y + shelf + 1;
    pageH = 64;
    while (pageH < used) pageH *= 2;
    // A page taller than wide is packed again at double width: 300 used rows need 512, so a 256
    // page becomes 512 wide.
    if (pageH <= pageW) break;
    pageW *= 2;
  }
  BitmapFont font;
  font.page = Image(pageW, pageH);
  for (const auto& g : glyphs) {
    for (int y = 0; y < g.h; ++y) {
      std::copy_n(&g.rgba[static_cast<std::size_t>(y) * g.w * 4], static_cast<std::size_t>(g.w) * 4,
                  &font.page.rgba[(static_cast<std::size_t>(g.y + y) * pageW + g.x) * 4]);
    }
  }
  std::ostringstream o;
  o << "info face=\"" << faceName << "\" size=" << style.size
    << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n";
  o << "common lineHeight=" << lineHeight << " base=" << ascender + ow << " scaleW=" << pageW << " scaleH=" << pageH
    << " pages=1 packed=0\n";
  o << "page id=0 file=\"" << pageFile << "\"\n";
  // Counts the glyphs that loaded, at most 95, so it matches the char lines below.
  o << "chars count=" << glyphs.size() << "\n";
  for (const auto& g : glyphs) {
    o << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
      << " xoffset=" << g.xoff << " yoffset=" << g.yoff << " xadvance=" << g.advance << " page=0 chnl=15\n";
  }
  font.fnt = o.str();
  return font;
}

}  // namespace velmora::assetgen
