/*
 * Draws one picture for a manifest entry with cairo and hands it back as straight RGBA.
 * Painter::paint checks the look, then Impl::run sets up a surface, calls the method for that
 * look, lays plates and captions over it and converts the pixels. The looks are built from shared
 * helpers that resolve colours, build paths and fill them, and all of them read the current entry,
 * palette, size and cairo context from Impl. Random decoration is seeded from the entry's path, so
 * the same entry gives the same picture. Fonts are opened on first use and kept for the painter's
 * life.
 */
#include "tools/assetgen/Painter.hpp"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace velmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1 with straight alpha, the form cairo_set_source_rgba expects; an Rgba
// without values is opaque black.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// Blends linearly, alpha included: t = 0 gives x and t = 1 gives y.
Rgba mix(Rgba x, Rgba y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Moves the colour towards white but keeps its own alpha, so a translucent colour stays as
// translucent. A channel of 0.4 with t = 0.5 becomes 0.7. darker does the same towards black.
Rgba lighter(Rgba c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgba darker(Rgba c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba withAlpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }

// Takes "#rrggbb" or "#rrggbbaa"; without the last pair alpha stays at 255. "#f2c14e" gives 242,
// 193, 78 and 255, each divided by 255. On failure out keeps what it held, which lets callers try
// one source after another.
bool parseHex(const std::string& s, Rgba& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    char* end = nullptr;
    std::string part = s.substr(1 + 2 * i, 2);
    v[i] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
    if (*end != '\0') return false;
  }
  out = {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
  return true;
}

// The 32-bit FNV-1a hash. It depends on the characters alone, so a path gives the same seed in
// every run and with every standard library, which std::hash does not promise.
std::uint32_t hashOf(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// A small deterministic generator for decorations (stars, hills), seeded by the entry's path.
struct Dice {
  // The shift-and-xor step turns 0 into 0 for ever, so a zero seed is replaced by 1.
  std::uint32_t state;
  explicit Dice(std::uint32_t seed) : state(seed ? seed : 1) {}
  // One xorshift step. The low 24 bits are divided by 2^24, so the result is at least 0 and always
  // below 1. Each call moves the state on, which means that adding, removing or reordering a call
  // changes every later decoration of the same picture.
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xffffff) / double(0x1000000);
  }
};

// An empty string gives an empty list, which the looks use as "nothing to draw". Otherwise empty
// parts are kept: "a,b" gives two items and "a," gives "a" and an empty one.
std::vector<std::string> splitList(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty() || !out.empty()) out.push_back(cur);
  return out;
}

}  // namespace

// Holds two kinds of state: fonts and options that live as long as the painter, and the fields of
// the picture being drawn, which run() sets anew each time. The drawing methods share the latter
// without passing them on, so one Impl can draw only one picture at a time.
struct Painter::Impl {
  std::string fontDir;
  FT_Library library = nullptr;
  // Both maps are keyed by font file, not by style. The FreeType faces are kept next to the cairo
  // faces because a cairo face made from one uses it without owning it.
  std::map<std::string, FT_Face> ftFaces;
  std::map<std::string, cairo_font_face_t*> faces;
  cairo_font_options_t* options = nullptr;

  // Per picture
  cairo_t* cr = nullptr;
  int w = 0;
  int h = 0;
  // Borrowed from the caller of run() and meaningful only while that call lasts. pal may be null;
  // the colour lookups then use their built-in defaults.
  const Entry* e = nullptr;
  const Palette* pal = nullptr;

  // Hinting is off for outlines and metrics, so text grows in proportion to its size. The fitting
  // code relies on this when it measures at one size and draws at another.
  explicit Impl(std::string dir) : fontDir(std::move(dir)) {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType: cannot start");
    options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  }
  // The order follows the dependence: the cairo faces use the FreeType faces, and those belong to
  // the library, so the library goes last.
  ~Impl() {
    for (auto& [k, f] : faces) cairo_font_face_destroy(f);
    cairo_font_options_destroy(options);
    for (auto& [k, f] : ftFaces) FT_Done_Face(f);
    FT_Done_FreeType(library);
  }

  // Font files by style. The DejaVu faces lie in fontDir; the display faces and the colour
  // pictures lie beside it in the system's font tree (fontDir/../.. is /usr/share/fonts).
  cairo_font_face_t* face(const std::string& style) {
    static const std::map<std::string, std::string> files = {
        {"bold", "DejaVuSans-Bold.ttf"},       {"regular", "DejaVuSans.ttf"},
        {"serif", "DejaVuSerif-Bold.ttf"},     {"condensed", "DejaVuSansCondensed-Bold.ttf"},
        {"mono", "DejaVuSansMono-Bold.ttf"},   {"italic", "DejaVuSerif-BoldItalic.ttf"},
        {"greek", "../../opentype/neohellenic/GFSNeohellenicBold.otf"},
        {"didot", "../../opentype/didot/GFSDidotBold.otf"},
        {"lobster", "../../opentype/lobster/lobster.otf"},
        {"bebas", "../../opentype/bebas-neue/BebasNeue-Bold.otf"},
        {"comfortaa", "../../truetype/comfortaa/Comfortaa-Bold.ttf"},
        {"emoji", "../noto/NotoColorEmoji.ttf"}};
    auto it = files.find(style);
    // An unknown style falls back to the bold face, so a misspelt font= still draws its text. A
    // known style whose file cannot be opened throws instead.
    const std::string file = it == files.end() ? files.at("bold") : it->second;
    auto f = faces.find(file);
    if (f != faces.end()) return f->second;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, (fontDir + "/" + file).c_str(), 0, &ft) != 0) {
      throw std::runtime_error("cannot open font " + fontDir + "/" + file);
    }
    ftFaces[file] = ft;
    // The colour picture font is bitmaps in colour: FreeType must load them as such.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, style == "emoji" ? FT_LOAD_COLOR : 0);
    faces[file] = cf;
    return cf;
  }

  // "1F9B8-200D-2640" (code points in hex) as UTF-8.
  static std::string utf8Of(const std::string& hex) {
    // Joins the UTF-8 bytes of each code point and skips empty parts. "1F95A" needs four bytes:
    // the top bits give F0, then come 9F, A5 and 9A with six bits each. "2B50" lies below 0x10000
    // and gives E2 AD 90.
    std::string out;
    for (const std::string& part : splitList(hex, '-')) {
      if (part.empty()) continue;
      const unsigned long c = std::strtoul(part.c_str(), nullptr, 16);
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  // A colour picture of the emoji font, its ink fitted into a box x box square centred at
  // (cx, cy), with a soft drop shadow and, when rim has alpha, a thin light rim round it so it
  // stands off any tile.
  void picture(const std::string& hex, double cx, double cy, double box, Rgba rim = {0, 0, 0, 0},
               double rotate = 0) const {
    // The picture is rendered once into a group and then used several times: as a mask for the
    // shadow, as a mask for the rim, and at last as itself. An empty code leaves the drawing
    // untouched.
    const std::string text = utf8Of(hex);
    if (text.empty()) return;
    cairo_save(cr);
    cairo_set_font_face(cr, const_cast<Impl*>(this)->face("emoji"));
    cairo_font_options_t* opts = cairo_font_options_copy(options);
    // A private copy of the options is changed here, so the grey antialiasing that the lettering
    // uses stays as it is.
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_font_options(cr, opts);
    cairo_font_options_destroy(opts);
    cairo_set_font_size(cr, 109);
    cairo_text_extents_t ex;
    cairo_text_extents(cr, text.c_str(), &ex);
    // The larger side of the ink decides the scale, so the picture fits the box whatever its
    // proportions. Ink of 136 x 128 in a box of 68 gives k = 0.5. The lower bound of 1 keeps the
    // division defined when a glyph has no ink.
    const double ink = std::max({ex.width, ex.height, 1.0});
    const double k = box / ink;
    cairo_push_group(cr);
    cairo_translate(cr, cx, cy);
    if (rotate != 0) cairo_rotate(cr, rotate);
    cairo_scale(cr, k, k);
    // Starts the glyph so that the centre of its ink, not its origin, lies at (0, 0). The
    // translation above then puts that centre on (cx, cy), and a rotation turns the picture about
    // its own middle.
    cairo_move_to(cr, -ex.x_bearing - ex.width / 2, -ex.y_bearing - ex.height / 2);
    cairo_show_text(cr, text.c_str());
    cairo_pattern_t* pic = cairo_pop_group(cr);
    // Shadow
    cairo_save(cr);
    cairo_translate(cr, box * 0.025, box * 0.05);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_mask(cr, pic);
    cairo_restore(cr);
    if (rim.a > 0) {
      // The rim is the silhouette stamped 12 times, 30 degrees apart, on a circle of radius d. A
      // box of 100 gives d = 2.2, and small boxes keep at least 1.5 pixels.
      const double d = std::max(1.5, box * 0.022);
      for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        cairo_save(cr);
        cairo_translate(cr, d * std::cos(a), d * std::sin(a));
        set(rim);
        cairo_mask(cr, pic);
        cairo_restore(cr);
      }
    }
    // The picture goes on last, so it covers the middle of the shadow and rim and only their edges
    // show round it.
    cairo_set_source(cr, pic);
    cairo_paint(cr);
    cairo_pattern_destroy(pic);
    cairo_restore(cr);
  }

  // Returns the palette's text as it stands, for entries that are words and not colours, such as
  // tile= and letters=.
  std::string paletteWord(const std::string& key, const std::string& fallback) const {
    if (pal) {
      auto it = pal->colours.find(key);
      if (it != pal->colours.end()) return it->second;
    }
    return fallback;
  }

  // The material of a machine's tiles and card letters (the palette's tile=): marble, gold, gem,
  // wood or bronze.
  struct Material {
    Rgba top, middle, bottom, edge, light;
  };
  // The values stand in the order top, middle, bottom, edge, light. Gem is built wholly from the
  // tint and marble takes only its edge from it, while wood and bronze ignore it. A kind that is
  // not listed gives gold.
  Material material(const std::string& kind, Rgba tint) const {
    if (kind == "marble") return {{0.98, 0.97, 0.95, 1}, {0.86, 0.84, 0.80, 1}, {0.66, 0.63, 0.58, 1}, darker(tint, 0.55), {1, 1, 1, 1}};
    if (kind == "wood") return {{0.80, 0.56, 0.32, 1}, {0.58, 0.36, 0.17, 1}, {0.36, 0.20, 0.08, 1}, {0.16, 0.08, 0.02, 1}, {0.95, 0.78, 0.55, 1}};
    if (kind == "bronze") return {{1.0, 0.80, 0.55, 1}, {0.80, 0.48, 0.22, 1}, {0.45, 0.22, 0.08, 1}, {0.20, 0.07, 0.02, 1}, {1, 0.92, 0.78, 1}};
    if (kind == "gem") return {lighter(tint, 0.55), tint, darker(tint, 0.45), darker(tint, 0.75), {1, 1, 1, 1}};
    return {{1.0, 0.97, 0.72, 1}, {0.96, 0.76, 0.26, 1}, {0.62, 0.40, 0.05, 1}, {0.25, 0.13, 0.0, 1}, {1, 1, 0.9, 1}};  // gold
  }

  // The current path filled with a material: a three-stop gradient, then its texture (veins,
  // grain, facets) clipped to the path.
  void fillMaterial(const std::string& kind, const Material& mat, double y0, double y1, Dice& dice) const {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, mat.top.r, mat.top.g, mat.top.b, mat.top.a);
    // The two stops at 0.48 and 0.52 lie close together and differ by 8 percent in brightness,
    // which puts a fairly sharp step across the middle, like a reflection on a polished face.
    cairo_pattern_add_color_stop_rgba(p, 0.48, mat.middle.r, mat.middle.g, mat.middle.b, mat.middle.a);
    cairo_pattern_add_color_stop_rgba(p, 0.52, darker(mat.middle, 0.08).r, darker(mat.middle, 0.08).g,
                                      darker(mat.middle, 0.08).b, mat.middle.a);
    cairo_pattern_add_color_stop_rgba(p, 1, mat.bottom.r, mat.bottom.g, mat.bottom.b, mat.bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    // The clip confines the texture to the shape. Its bounding box is then read back, so the
    // textures need not know what shape was filled. From here on the caller's path is gone: one
    // that wants to stroke the same outline afterwards has to build it again, as symbol() does for
    // its rim.
    cairo_clip_preserve(cr);
    double x0, cy0, x1, cy1;
    cairo_clip_extents(cr, &x0, &cy0, &x1, &cy1);
    cairo_new_path(cr);
    if (kind == "marble") {
      for (int v = 0; v < 5; ++v) {
        // A vein starts at a random x on the upper edge and wanders down in steps of 6 to 14
        // pixels, moving at most 7 pixels sideways each time, until it passes the lower edge.
        double x = x0 + (x1 - x0) * dice.next(), y = cy0;
        cairo_move_to(cr, x, y);
        while (y < cy1) {
          y += 6 + 8 * dice.next();
          x += (dice.next() - 0.5) * 14;
          cairo_line_to(cr, x, y);
        }
      }
      cairo_set_line_width(cr, 1.2);
      set(withAlpha(mat.edge, 0.35));
      cairo_stroke(cr);
    } else if (kind == "wood") {
      // Grain lines run from edge to edge, 4 to 7 pixels apart, and their control points bend each
      // by a pixel or so.
      for (double y = cy0; y < cy1; y += 4 + 3 * dice.next()) {
        cairo_move_to(cr, x0, y);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, y + 3 * (dice.next() - 0.5), x0 + (x1 - x0) * 0.7,
                       y + 3 * (dice.next() - 0.5), x1, y);
      }
      cairo_set_line_width(cr, 1);
      set(withAlpha(mat.edge, 0.35));
      cairo_stroke(cr);
    } else if (kind == "gem") {
      const double mx = (x0 + x1) / 2, my = (cy0 + cy1) / 2;
      for (int f = 0; f < 6; ++f) {
        const double a0 = 2 * kPi * f / 6 + 0.3, a1 = a0 + kPi / 3;
        // Six wedges of 60 degrees fill the box. With r as the longer side, the flat outer edge of
        // a wedge lies about 0.87 r from the middle, beyond the farthest corner at about 0.71 r,
        // so no gap shows.
        const double r = std::max(x1 - x0, cy1 - cy0);
        cairo_move_to(cr, mx, my);
        cairo_line_to(cr, mx + r * std::cos(a0), my + r * std::sin(a0));
        cairo_line_to(cr, mx + r * std::cos(a1), my + r * std::sin(a1));
        cairo_close_path(cr);
        set(withAlpha(f % 2 ? mat.light : mat.bottom, f % 2 ? 0.22 : 0.18));
        cairo_fill(cr);
      }
    } else {
      // Metal: a bright band across the upper third.
      cairo_rectangle(cr, x0, cy0 + (cy1 - cy0) * 0.18, x1 - x0, (cy1 - cy0) * 0.1);
      set(withAlpha(mat.light, 0.35));
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }

  // A card letter (J, Q, K, A, 9, 10) in the machine's material and lettering face.
  void materialLetter(const std::string& str, double cx, double cy, double maxW, double maxH, const std::string& kind,
                      const std::string& style, Rgba tint) const {
    // The constant separates this sequence from others seeded by the same path, so the veins of a
    // letter do not repeat those of the tile's rim.
    Dice dice(hashOf(e->path) ^ 0x5bd1e995u);
    const Material mat = material(kind, tint);
    cairo_set_font_face(cr, const_cast<Impl*>(this)->face(style));
    cairo_set_font_options(cr, options);
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t ex;
    cairo_text_extents(cr, str.c_str(), &ex);
    // Measured at size 100 and scaled by the tighter of the two limits. A letter of 60 x 73 in a
    // box of 72 x 66 gives min(1.2, 0.904), so the height decides and the letter is drawn at size
    // 90.
    const double k = std::min(maxW / std::max(ex.width, 1.0), maxH / std::max(ex.height, 1.0));
    cairo_save(cr);
    cairo_set_font_size(cr, 100 * k);
    // The offset uses the bearings, so the visible ink is centred and not the advance box; letters
    // with uneven side space still sit in the middle of the tile.
    const double x = cx - (ex.x_bearing + ex.width / 2) * k, y = cy - (ex.y_bearing + ex.height / 2) * k;
    const double y0 = cy - ex.height * k / 2, y1 = cy + ex.height * k / 2;
    const double lw = std::max(2.0, maxH * 0.05);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shadow, a dark outline in the tint, the face, a light inner edge.
    cairo_new_path(cr);
    cairo_move_to(cr, x + lw * 0.6, y + lw * 1.2);
    cairo_text_path(cr, str.c_str());
    set({0, 0, 0, 0.5});
    cairo_set_line_width(cr, lw * 2.4);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, str.c_str());
    set(mat.edge);
    cairo_set_line_width(cr, lw * 2.4);
    // The wide dark stroke comes first, the narrower light one on top of it, and the material
    // last. The fill hides the inner half of both strokes, so they show only outside the letter,
    // as a light line within a dark one.
    cairo_stroke_preserve(cr);
    set(kind == "gem" || kind == "marble" ? lighter(tint, 0.25) : lighter(mat.middle, 0.2));
    cairo_set_line_width(cr, lw * 0.9);
    cairo_stroke_preserve(cr);
    fillMaterial(kind, mat, y0, y1, dice);
    set(withAlpha(mat.light, 0.55));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
  }

  // ---- colours ----------------------------------------------------------------------------
  Rgba paletteColour(const std::string& key) const {
    static const std::map<std::string, std::string> fallback = {
        {"bg", "#1b2440"},     {"bg2", "#3a4d86"}, {"accent", "#f2c14e"}, {"accent2", "#d9480f"},
        {"ink", "#ffffff"},    {"edge", "#3b2200"}};
    Rgba c;
    // Looks in the palette first, then in the built-in defaults. A palette value that is not a hex
    // colour counts as missing. A key known to neither gives bright magenta, which is easy to spot
    // in a finished picture.
    if (pal) {
      auto it = pal->colours.find(key);
      if (it != pal->colours.end() && parseHex(it->second, c)) return c;
    }
    auto it = fallback.find(key);
    if (it != fallback.end() && parseHex(it->second, c)) return c;
    return {1, 0, 1, 1};
  }

  Rgba colour(const std::string& value) const {
    static const std::map<std::string, std::string> named = {
        {"red", "#d62828"},   {"green", "#2b9348"}, {"blue", "#1d6fd6"},  {"gold", "#f2c14e"},
        {"black", "#202020"}, {"white", "#ffffff"}, {"grey", "#8a8f99"},  {"purple", "#7b2cbf"},
        {"orange", "#f77f00"}, {"cyan", "#00b4d8"}, {"pink", "#e5669a"},  {"brown", "#7f4f24"},
        {"silver", "#c0c7d1"}, {"teal", "#0f9d8f"}, {"lime", "#9ef01a"},  {"navy", "#14213d"}};
    Rgba c;
    // Tries a hex value, then a fixed colour name, then a palette key. The names come before the
    // palette, so "gold" means the same on every machine while "accent" follows the palette.
    if (parseHex(value, c)) return c;
    auto it = named.find(value);
    if (it != named.end() && parseHex(it->second, c)) return c;
    return paletteColour(value);
  }

  // fallbackKey goes through the same lookup as a given value, so it may be a palette key, a
  // colour name or a hex colour.
  Rgba param(const std::string& key, const std::string& fallbackKey) const {
    std::string v = e->get(key);
    return colour(v.empty() ? fallbackKey : v);
  }

  // ---- drawing helpers --------------------------------------------------------------------
  void set(Rgba c) const { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

  void roundRect(double x, double y, double rw, double rh, double r) const {
    // The radius is capped at half the shorter side, so callers can pass a large one to get a
    // pill. The outline is added to the current path without clearing it, which lets two calls
    // make a hollow shape under the even-odd rule.
    r = std::min({r, rw / 2, rh / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + rw - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + rw - r, y + rh - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + rh - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
  }

  // The vertices alternate between the outer and the inner radius, so 5 points give 10 vertices 36
  // degrees apart. The default rotation puts the first point at the top, since y grows downwards.
  // Equal steps with close radii make the gear's teeth.
  void star(double cx, double cy, double outer, double inner, int points, double rot = -kPi / 2) const {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
      double r = (i % 2 == 0) ? outer : inner;
      double a = rot + i * kPi / points;
      if (i == 0) {
        cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
      } else {
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
      }
    }
    cairo_close_path(cr);
  }

  // The first corner lies at angle rot. Four corners with rot = -kPi / 2 make the standing diamond
  // of the card suit.
  void polygon(double cx, double cy, double r, int n, double rot) const {
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
      double a = rot + 2 * kPi * i / n;
      if (i == 0) {
        cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
      } else {
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
      }
    }
    cairo_close_path(cr);
  }

  void ellipse(double cx, double cy, double rx, double ry) const {
    // The scale is undone before the caller strokes, so the path keeps its stretched shape but the
    // line has an even width. Both radii must be non-zero: a scale of 0 puts the cairo context
    // into an error state, which run() reports as an exception.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
  }

  void eggPath(double cx, double cy, double rx, double ry) const {
    // Wider at the bottom, narrower at the top.
    cairo_new_sub_path(cr);
    // Starts at the top, goes down the right side and back up the left in mirror image. The widest
    // point lies at a quarter of ry below the centre.
    cairo_move_to(cr, cx, cy - ry);
    cairo_curve_to(cr, cx + rx * 0.75, cy - ry, cx + rx, cy - ry * 0.1, cx + rx, cy + ry * 0.25);
    cairo_curve_to(cr, cx + rx, cy + ry * 0.8, cx + rx * 0.55, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - rx * 0.55, cy + ry, cx - rx, cy + ry * 0.8, cx - rx, cy + ry * 0.25);
    cairo_curve_to(cr, cx - rx, cy - ry * 0.1, cx - rx * 0.75, cy - ry, cx, cy - ry);
    cairo_close_path(cr);
  }

  void flamePath(double cx, double by, double fw, double fh, double wobble) const {
    cairo_new_sub_path(cr);
    // (cx, by) is the middle of the foot, and the flame rises from there by fh. wobble shifts the
    // tip by twice its value and the left bend by once, so the flame sways while its foot stays
    // put.
    cairo_move_to(cr, cx, by);
    cairo_curve_to(cr, cx - fw * 0.6, by, cx - fw * 0.55, by - fh * 0.45, cx - fw * 0.2 + wobble, by - fh * 0.6);
    cairo_curve_to(cr, cx - fw * 0.25 + wobble, by - fh * 0.8, cx + wobble * 1.5, by - fh * 0.85, cx + wobble * 2, by - fh);
    cairo_curve_to(cr, cx + fw * 0.45, by - fh * 0.75, cx + fw * 0.15, by - fh * 0.6, cx + fw * 0.35, by - fh * 0.45);
    cairo_curve_to(cr, cx + fw * 0.6, by - fh * 0.3, cx + fw * 0.6, by, cx, by);
    cairo_close_path(cr);
  }

  void puzzlePath(double cx, double cy, double s) const {
    // A square with a knob on the top and one on the right; the left and lower sides stay
    // straight. Each knob is three quarters of a circle with radius 1.2 n, whose centre lies just
    // outside the edge so that it narrows to a neck.
    const double k = s / 2;
    const double n = s * 0.16;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - k, cy - k);
    cairo_line_to(cr, cx - n, cy - k);
    cairo_arc(cr, cx, cy - k - n * 0.6, n * 1.2, kPi * 0.75, kPi * 2.25);
    cairo_line_to(cr, cx + k, cy - k);
    cairo_line_to(cr, cx + k, cy - n);
    cairo_arc(cr, cx + k + n * 0.6, cy, n * 1.2, kPi * 1.25, kPi * 2.75);
    cairo_line_to(cr, cx + k, cy + k);
    cairo_line_to(cr, cx - k, cy + k);
    cairo_close_path(cr);
  }

  void verticalGradient(double y0, double y1, Rgba top, Rgba bottom) const {
    // Only sets the source; the caller builds the path and fills it. y0 and y1 are taken in the
    // coordinates in force at the call. The context keeps its own reference to the pattern, so it
    // can be released at once.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  }

  void radial(double cx, double cy, double r, Rgba inner, Rgba outer) const {
    // Beyond r the gradient goes on with the outer colour. Looks that pass an outer colour with
    // alpha 0 therefore fade out without a visible edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  }

  // Fills the current path with a glossy vertical gradient of c and strokes it with edge.
  void glossy(double y0, double y1, Rgba c, Rgba edge, double lineWidth) const {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    // Lighter above, the plain colour at the middle, darker below. The stroke lies half inside and
    // half outside the path, so callers keep the shape a few pixels off the picture's border. The
    // path is cleared at the end, and a caller that needs it again has to rebuild it.
    Rgba a = lighter(c, 0.45), b = c, d = darker(c, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 0.5, b.r, b.g, b.b, b.a);
    cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, d.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (lineWidth > 0) {
      set(edge);
      cairo_set_line_width(cr, lineWidth);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
  }

  // Draws text centred at (cx, cy), fitted into maxW x maxH, several lines split at '\n'.
  void text(const std::string& str, double cx, double cy, double maxW, double maxH, double size,
            const std::string& style, Rgba fill, Rgba outline, double outlineWidth) const {
    if (str.empty()) return;
    // Works in two passes: the first measures all lines at the wanted size and finds one scale for
    // the whole block, the second draws each line centred on its own width.
    auto lines = splitList(str, '\n');
    cairo_set_font_face(cr, const_cast<Impl*>(this)->face(style));
    cairo_set_font_options(cr, options);
    // Fit: measure at the requested size and shrink.
    cairo_set_font_size(cr, size);
    // Starts at 1, so lines without any advance do not lead to a division by zero.
    double widest = 1;
    for (const auto& l : lines) {
      cairo_text_extents_t ex;
      cairo_text_extents(cr, l.c_str(), &ex);
      widest = std::max(widest, ex.x_advance);
    }
    const double lineGap = 1.1;
    double total = size * lineGap * static_cast<double>(lines.size());
    double scale = std::min({1.0, (maxW - 2 * outlineWidth) / widest, maxH / total});
    size *= scale;
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double lineH = size * lineGap;
    // y is the middle of the first line; the block as a whole is centred on cy. For two lines of
    // height 44 the first sits 22 above cy and the second 22 below.
    double y = cy - lineH * static_cast<double>(lines.size()) / 2 + lineH / 2;
    for (const auto& l : lines) {
      cairo_text_extents_t ex;
      cairo_text_extents(cr, l.c_str(), &ex);
      double x = cx - ex.x_advance / 2;
      // Puts the middle between ascent and descent on y, then lifts the line by 4 percent of its
      // size. The font's extents are used and not the word's ink, so words with and without
      // descenders share a baseline.
      double baseline = y + (fe.ascent - fe.descent) / 2 - size * 0.04;
      cairo_new_path(cr);
      cairo_move_to(cr, x, baseline);
      cairo_text_path(cr, l.c_str());
      if (outlineWidth > 0) {
        set(outline);
        // The stroke is twice the outline width because the fill drawn next covers its inner half.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
      }
      verticalGradient(baseline - fe.ascent, baseline, lighter(fill, 0.35), fill);
      cairo_fill(cr);
      y += lineH;
    }
  }

  void label(const std::string& str, double cx, double cy, double maxW, double maxH, double size,
             Rgba fill) const {
    // The plain caption style of the looks: the entry's font=, the palette's edge colour as
    // outline, and an outline of 7 percent of the size but at least 1.5. The outline follows the
    // requested size, not the size after fitting.
    text(str, cx, cy, maxW, maxH, size, e->get("font", "bold"), fill, withAlpha(paletteColour("edge"), 0.95),
         std::max(1.5, size * 0.07));
  }

  void scatterStars(Dice& dice, int count, double maxR, Rgba c, double yMax) const {
    for (int i = 0; i < count; ++i) {
      // Takes four random numbers per star in a fixed order: x, y, radius, and the opacity two
      // lines on. The stars spread over the whole width but only down to yMax, which keeps them in
      // the sky of a landscape.
      double x = dice.next() * w, y = dice.next() * yMax, r = 0.6 + dice.next() * maxR;
      set(withAlpha(c, 0.3 + 0.6 * dice.next()));
      cairo_new_path(cr);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }

  // ---- looks ------------------------------------------------------------------------------
  void backdrop() const {
    Rgba bg = paletteColour("bg"), bg2 = paletteColour("bg2"), accent = paletteColour("accent");
    cairo_rectangle(cr, 0, 0, w, h);
    verticalGradient(0, h, bg2, bg);
    cairo_fill(cr);
    Dice dice(hashOf(e->path));
    std::string style = e->get("style", "rays");
    if (style == "rays") {
      for (int i = 0; i < 24; ++i) {
        // 24 rays stand 15 degrees apart and each is 3.75 degrees wide. They run two picture
        // widths outwards from a point slightly below the middle, and the clear gaps between them
        // are three times as wide as the rays.
        double a0 = 2 * kPi * i / 24, a1 = a0 + kPi / 48;
        cairo_move_to(cr, w / 2.0, h * 0.55);
        cairo_line_to(cr, w / 2.0 + 2 * w * std::cos(a0), h * 0.55 + 2 * w * std::sin(a0));
        cairo_line_to(cr, w / 2.0 + 2 * w * std::cos(a1), h * 0.55 + 2 * w * std::sin(a1));
        cairo_close_path(cr);
        set(withAlpha(accent, 0.05));
        cairo_fill(cr);
      }
    } else if (style == "columns") {
      for (int i = 0; i < 8; ++i) {
        // Eight columns, each centred in an eighth of the width, with a wider block on top as its
        // capital. Shaft and capital are filled separately, so the translucent colour doubles
        // where they overlap.
        double x = (i + 0.5) * w / 8.0, cw = w / 22.0;
        cairo_rectangle(cr, x - cw / 2, h * 0.12, cw, h * 0.8);
        set(withAlpha(lighter(bg2, 0.2), 0.22));
        cairo_fill(cr);
        cairo_rectangle(cr, x - cw * 0.75, h * 0.1, cw * 1.5, h * 0.04);
        cairo_fill(cr);
      }
    } else if (style == "waves") {
      for (int k = 0; k < 6; ++k) {
        cairo_new_path(cr);
        for (int x = 0; x <= w; x += 8) {
          // Each wave lies a tenth of the height below the last and is shifted by 1.3 radians, so
          // the crests do not line up.
          double y = h * (0.35 + 0.1 * k) + 18 * std::sin(x / 70.0 + k * 1.3);
          if (x == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
        }
        cairo_set_line_width(cr, 6);
        set(withAlpha(accent, 0.08));
        cairo_stroke(cr);
      }
    }
    // The number of stars follows the area, one per 5000 pixels: a picture of 960 x 640 gets 122.
    scatterStars(dice, w * h / 5000, 2.2, lighter(accent, 0.5), h);
    cairo_rectangle(cr, 0, 0, w, h);
    // Laid over everything drawn so far: a faint accent in the middle turning to a dark veil
    // towards the corners. The pictures and the title come after it and keep their full
    // brightness.
    radial(w / 2.0, h / 2.0, std::max(w, h) * 0.75, withAlpha(accent, 0.10), withAlpha(darker(bg, 0.6), 0.55));
    cairo_fill(cr);
    // A row of pictures on a gentle arc (pics= code points joined by ',', picsy its centre 0..1
    // from the top, picssize their size in pixels), the middle one the largest.
    const auto pics = splitList(e->get("pics"), ',');
    if (!pics.empty()) {
      const double size = e->number("picssize", 90), y0 = e->number("picsy", 0.6) * h;
      const double n = static_cast<double>(pics.size()), spacing = size * 1.2;
      for (std::size_t i = 0; i < pics.size(); ++i) {
        const double k = static_cast<double>(i) - (n - 1) / 2;
        // The term in brackets is 1 in the middle and shrinks outwards, so the middle picture is
        // lifted most. For five pictures of size 90 the middle rises by 22.5 pixels and the outer
        // ones by 10. With an even number k is never 0, and then none is enlarged.
        const double x = w / 2.0 + k * spacing, y = y0 - size * 0.25 * (1 - (k * k) / ((n / 2) * (n / 2) + 1));
        cairo_arc(cr, x, y, size * 0.62, 0, 2 * kPi);
        radial(x, y, size * 0.62, withAlpha(lighter(accent, 0.5), 0.45), withAlpha(accent, 0.0));
        cairo_fill(cr);
        picture(pics[i], x, y, size * (k == 0 ? 1.15 : 1.0), withAlpha({1, 1, 1, 1}, 0.85));
      }
    }
    if (!e->get("label").empty()) {
      // The title fits a box 0.8 of the width across and 1.5 times its size (labelsize, a share of
      // the height) high, centred at labely.
      const double size = e->number("labelsize", 0.08);
      text(e->get("label"), w / 2.0, h * e->number("labely", 0.08), w * 0.8, h * size * 1.5, h * size,
           e->get("font", "serif"), withAlpha(accent, 0.9), withAlpha(darker(bg, 0.5), 0.9), 3);
    }
  }

  void landscape() const {
    Rgba bg = paletteColour("bg"), bg2 = paletteColour("bg2"), accent = paletteColour("accent");
    const double x0 = e->number("x0", 0);  // where this picture starts in the whole landscape
    cairo_rectangle(cr, 0, 0, w, h);
    verticalGradient(0, h, darker(bg, 0.2), lighter(bg2, 0.15));
    cairo_fill(cr);
    Dice dice(hashOf(e->path));
    scatterStars(dice, w / 6, 1.8, {1, 1, 0.9, 1}, h * 0.55);
    // Moon / sun, only on the first part.
    if (x0 == 0) {
      cairo_new_path(cr);
      cairo_arc(cr, w * 0.12, h * 0.2, 60, 0, 2 * kPi);
      radial(w * 0.12, h * 0.2, 60, lighter(accent, 0.6), withAlpha(accent, 0.0));
      cairo_fill(cr);
    }
    // Layered hills: functions of the global x so that joined parts continue seamlessly.
    for (int layer = 0; layer < 3; ++layer) {
      // Each nearer ridge lies lower and is flatter, with heights of 40, 32 and 24. The ridges are
      // drawn from the farthest to the nearest, so each covers the foot of the one behind.
      double base = h * (0.55 + 0.13 * layer), amp = 40 - 8 * layer;
      cairo_new_path(cr);
      cairo_move_to(cr, 0, h);
      for (int x = 0; x <= w; x += 4) {
        // gx is the position in the whole landscape. The right edge of a part 960 wide and the
        // left edge of the part with x0 = 960 both give gx = 960, so their hills meet at the same
        // height.
        double gx = x + x0;
        double y = base - amp * std::sin(gx / (230.0 + 60 * layer) + layer) - amp * 0.5 * std::sin(gx / 97.0 + 2 * layer);
        cairo_line_to(cr, x, y);
      }
      cairo_line_to(cr, w, h);
      cairo_close_path(cr);
      set(mix(darker(bg, 0.3 + 0.2 * layer), bg2, 0.25 - 0.07 * layer));
      cairo_fill(cr);
    }
    // Temples on the middle ridge every 640 points of the whole landscape.
    for (double gx = 320 - std::fmod(x0, 640.0); gx < w + 200; gx += 640) {
      // Stand on the farthest ridge at this point.
      const double whole = gx + x0;
      // Repeats the ridge formula of layer 0 (base 0.55, amplitudes 40 and 20), 12 pixels lower.
      // If the hills change, this line has to change with them, or the temples float or sink. Here
      // gx is the x within this picture and whole the position in the landscape. Temples past the
      // right edge are drawn too, so one that straddles a seam appears in both parts.
      double x = gx, y = h * 0.55 - 40 * std::sin(whole / 230.0) - 20 * std::sin(whole / 97.0) + 12;
      Rgba stone = withAlpha(lighter(bg2, 0.35), 0.85);
      set(stone);
      cairo_new_path(cr);
      cairo_move_to(cr, x - 90, y - 110);
      cairo_line_to(cr, x, y - 150);
      cairo_line_to(cr, x + 90, y - 110);
      cairo_close_path(cr);
      cairo_fill(cr);
      for (int c = 0; c < 5; ++c) cairo_rectangle(cr, x - 80 + c * 37, y - 105, 14, 100);
      cairo_rectangle(cr, x - 95, y - 8, 190, 14);
      cairo_fill(cr);
    }
    if (!e->get("label").empty()) {
      text(e->get("label"), w / 2.0, h * 0.1, w * 0.7, h * 0.12, h * 0.08, "serif", accent,
           darker(bg, 0.5), 3);
    }
  }

  void reelFrame() const {
    Rgba bg = paletteColour("bg"), bg2 = paletteColour("bg2"), accent = paletteColour("accent");
    const bool extended = e->get("geom", "classic") == "extended";
    const double cx = e->number("cx", 481), cy = e->number("cy", 318.5);
    // Design coordinates have y upwards and their origin outside the picture. A design x becomes x
    // - left, and a design y becomes h - (y - bottom). With cx = 481 and w = 800, left is 81, and
    // the first window at 133 lands at 52.
    const double left = cx - w / 2.0, bottom = cy - h / 2.0;  // design coordinates of the picture
    // The window grid: first x, distance between reels, lower edge, then height and width. In the
    // classic layout the fifth window ends at 133 + 4 * 139 + 131 = 820. The windows, the rim and
    // the markers are all computed from these values.
    const double rx0 = extended ? 142 : 133, step = extended ? 136 : 139, ry = extended ? 120 : 68;
    const double rh = extended ? 448 : 512, rw = 131;
    // The body may cover only part of the picture (`bodyleft`, `bodyright` in design x), leaving
    // room for a side display beside it or for a title plate hung at its side.
    const double bx0 = std::max(0.0, e->number("bodyleft", left) - left);
    const double bx1 = std::min(static_cast<double>(w), e->number("bodyright", left + w) - left);
    const double bw = bx1 - bx0;
    // Body
    roundRect(bx0 + 3, 3, bw - 6, h - 6, 26);
    glossy(0, h, mix(bg2, accent, 0.35), darker(accent, 0.5), 6);
    // The inner face starts halfway between the body's edge and the first window, but never less
    // than 4 or more than 16 pixels in. A narrow side thus keeps some rim and a wide one does not
    // get a thick one.
    const double rimLeft = std::min(16.0, std::max(4.0, (rx0 - left - bx0) / 2.0));
    const double rimRight = std::min(16.0, std::max(4.0, (bx1 - (rx0 + 4 * step + rw - left)) / 2.0));
    roundRect(bx0 + rimLeft, 16, bw - rimLeft - rimRight, h - 32, 18);
    verticalGradient(0, h, darker(bg2, 0.1), darker(bg, 0.2));
    cairo_fill(cr);
    // Reel windows
    const double top = h - (ry + rh - bottom);  // picture y of the windows' top edge
    // A dark plate 8 pixels larger than the five windows on every side. It shows between and
    // around them as their border.
    roundRect(rx0 - left - 8, top - 8, 4 * step + rw + 16, rh + 16, 10);
    set(darker(accent, 0.45));
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
      double x = rx0 + step * i - left;
      cairo_rectangle(cr, x, top, rw, rh);
      cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + rw, 0);
      // Each window is dark at its left and right edge and lighter in the middle, which makes the
      // flat strip look like a drum.
      Rgba a = darker(bg, 0.35), b = lighter(bg, 0.12);
      cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 1);
      cairo_pattern_add_color_stop_rgba(p, 0.5, b.r, b.g, b.b, 1);
      cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, 1);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
    // Line markers on both sides (smaller on a narrow side)
    const double leftRoom = rx0 - left - bx0 - 8, rightRoom = bx1 - (rx0 + 4 * step + rw - left) - 8;
    for (int k = 0; k < 8; ++k) {
      double y = top + rh * (k + 0.5) / 8.0;
      // A marker sits in the middle of the free side strip, but at most 16 pixels from the
      // windows, with a radius of at most 6. The 8 that was taken off the room is the dark border,
      // and it is added back for the position.
      const double sides[2][2] = {{rx0 - left - std::min(16.0, leftRoom / 2 + 8), std::min(6.0, leftRoom / 2 - 1)},
                                  {rx0 + 4 * step + rw - left + std::min(16.0, rightRoom / 2 + 8),
                                   std::min(6.0, rightRoom / 2 - 1)}};
      for (const auto& side : sides) {
        // With less than 5 pixels of room the radius drops below 1.5, and that side goes without
        // markers.
        if (side[1] < 1.5) continue;
        cairo_new_path(cr);
        cairo_arc(cr, side[0], y, side[1], 0, 2 * kPi);
        set(k % 2 ? accent : lighter(paletteColour("accent2"), 0.2));
        cairo_fill(cr);
      }
    }
    const std::string title = e->get("label");
    if (title.empty()) return;
    const std::string box = e->get("titlebox");
    double tx = 0, ty = 0, tw = 0, th = 0;
    // The box counts only if all four numbers can be read and both sizes are positive. Otherwise
    // the title takes the plaque above the windows, if there is space for one.
    if (!box.empty() && std::sscanf(box.c_str(), "%lf,%lf,%lf,%lf", &tx, &ty, &tw, &th) == 4 && tw > 0 && th > 0) {
      // A title plate where the screen leaves it visible (X, Y its centre on the screen); taller
      // than wide, it stands upright with the text turned to read from the bottom up.
      const double px = tx - left, py = h - (ty - bottom);
      roundRect(px - tw / 2, py - th / 2, tw, th, std::min(tw, th) / 2);
      glossy(py - th / 2, py + th / 2, paletteColour("accent2"), darker(accent, 0.3), 3);
      const bool upright = th > tw;
      const double along = upright ? th : tw, across = upright ? tw : th;
      cairo_save(cr);
      cairo_translate(cr, px, py);
      // After the quarter turn the text's own x axis runs up the picture, so the length passed as
      // its width is the plate's height.
      if (upright) cairo_rotate(cr, -kPi / 2);
      label(title, 0, 0, along - across * 0.6, across - 10, across * 0.62, paletteColour("ink"));
      cairo_restore(cr);
      return;
    }
    // Title plaque above the windows when there is room
    if (top > 40) {
      // The plaque is at most half the picture wide and at most 44 high. With the top edge of the
      // windows at 58 it is 44 high, and at 50 it shrinks to 36.
      double pw = std::min(w * 0.5, 360.0), ph = std::min(top - 14.0, 44.0);
      roundRect(w / 2.0 - pw / 2, (top - ph) / 2 - 2, pw, ph, ph / 2);
      glossy((top - ph) / 2, (top + ph) / 2, paletteColour("accent2"), darker(accent, 0.3), 3);
      label(title, w / 2.0, top / 2 - 2, pw - 20, ph - 6, ph * 0.7, paletteColour("ink"));
    }
  }

  // A panel may leave a clear strip at its top or bottom (topgap=, bottomgap= in pixels), so a bar
  // over the reels keeps its picture off the cells next to it.
  void panel() {
    const double top = std::max(0.0, e->number("topgap", 0)), bottom = std::max(0.0, e->number("bottomgap", 0));
    if (top <= 0 && bottom <= 0) {
      panelBody();
      return;
    }
    // panelBody takes its measures from h, so h is shortened for the call while the translation
    // moves the drawing down. It must be put back, since plates(), captions() and the pixel copy
    // in run() read it afterwards.
    const int whole = h;
    cairo_save(cr);
    cairo_translate(cr, 0, top);
    h = std::max(8, static_cast<int>(whole - top - bottom));
    panelBody();
    h = whole;
    cairo_restore(cr);
  }

  void panelBody() const {
    Rgba bg = paletteColour("bg"), bg2 = paletteColour("bg2"), accent = param("border", "accent");
    // The defaults follow the shorter side: a panel of 400 x 200 gets corners of 24 and a border
    // of 4 pixels.
    double r = e->number("radius", std::min(w, h) * 0.12);
    double alpha = e->number("alpha", 0.95);
    roundRect(2, 2, w - 4, h - 4, r);
    glossy(0, h, withAlpha(param("color", "bg2"), alpha), accent, std::max(2.0, std::min(w, h) * 0.02));
    if (e->get("hollow") == "1") {
      // A frame only: cut the middle out so what lies below shows through.
      const double border = e->number("frame", 24);
      cairo_save(cr);
      // CLEAR makes the covered pixels fully transparent whatever the colour is. The restore
      // brings the normal operator back before the inner edge is stroked. A hollow panel ends
      // here, without title, rows, icon or label.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      roundRect(border, border, w - 2 * border, h - 2 * border, r * 0.6);
      cairo_fill(cr);
      cairo_restore(cr);
      roundRect(border, border, w - 2 * border, h - 2 * border, r * 0.6);
      set(darker(accent, 0.3));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      return;
    }
    // The inner face is set in by 3 percent of each side plus 4 pixels, so the glossy fill
    // underneath stays visible as a rim.
    roundRect(w * 0.03 + 4, h * 0.03 + 4, w * 0.94 - 8, h * 0.94 - 8, r * 0.7);
    if (e->get("color").empty()) {
      verticalGradient(0, h, withAlpha(darker(bg2, 0.25), alpha), withAlpha(darker(bg, 0.3), alpha));
    } else {
      // A panel of its own colour keeps that colour on its face too (paper, jackpot tiles).
      const Rgba face = param("color", "bg2");
      verticalGradient(0, h, withAlpha(lighter(face, 0.12), alpha), withAlpha(darker(face, 0.12), alpha));
    }
    cairo_fill(cr);
    const std::string mat = e->get("material");
    if (!mat.empty()) {
      // A face of wood, marble, metal or gem inside the rim.
      Dice dice(hashOf(e->path) ^ 0x9e3779b9u);
      roundRect(w * 0.03 + 4, h * 0.03 + 4, w * 0.94 - 8, h * 0.94 - 8, r * 0.7);
      // The material is laid over the plain face and covers it. y runs over the whole panel, so
      // the gradient matches that of the rim around it.
      fillMaterial(mat, material(mat, param("tint", "accent2")), 0, h, dice);
      cairo_new_path(cr);
    }
    sideArt();
    if (!e->get("icon").empty()) {
      icon(e->get("icon"), e->number("iconx", w / 2.0), e->number("icony", h / 2.0),
           e->number("iconsize", std::min(w, h) * 0.5), param("iconcolor", "accent2"));
    }
    double y = h * 0.06;
    std::string title = e->get("title");
    if (!title.empty()) {
      // The plate is 16 percent of the panel high, within 34 to 60 pixels: a panel 300 high gets
      // 48, one of 200 gets 34.
      double th = std::clamp(h * 0.16, 34.0, 60.0);
      if (!e->get("titley").empty()) y = e->number("titley", 0) * h - th / 2;  // the title's centre, 0..1 from the top
      // The width is guessed from the length of the title at half the plate's height per
      // character, then kept between 0.6 and 0.9 of the panel. 20 characters on a plate 48 high
      // ask for 480 pixels, which fits a panel 600 wide (360 to 540).
      double tw = std::min(w * 0.9, std::max(w * 0.6, static_cast<double>(title.size()) * th * 0.5));
      // The title plate may stand to one side (titlex its centre, titlewidth its width, shares of the
      // width), leaving the middle of the top free for what the screen shows there.
      if (!e->get("titlewidth").empty()) tw = e->number("titlewidth", 0.6) * w;
      const double tx = e->number("titlex", 0.5) * w;
      roundRect(tx - tw / 2, y, tw, th, th / 2);
      glossy(y, y + th, paletteColour("accent2"), darker(accent, 0.3), 2);
      label(title, tx, y + th / 2, tw - th * 0.6, th * 0.8, th * 0.6, paletteColour("ink"));
      // y now marks the end of the title, and the rows and the label below take their default
      // positions from it. Without a title it stays at 6 percent of the height.
      y += th + h * 0.03;
    }
    std::string rows = e->get("rows");
    if (!rows.empty()) {
      auto list = splitList(rows, ';');
      // Rows share the space evenly from just below the title down to 94 percent of the height;
      // rowstop= and rowsbottom= replace either limit as a share of the height.
      double top = e->number("rowstop", y / h) * h, bottomY = e->number("rowsbottom", 0.94) * h;
      double rowH = (bottomY - top) / static_cast<double>(list.size());
      for (std::size_t i = 0; i < list.size(); ++i) {
        double ry = top + rowH * static_cast<double>(i);
        roundRect(w * 0.06, ry + 2, w * 0.88, rowH - 4, 8);
        set(withAlpha(i % 2 ? lighter(bg, 0.12) : lighter(bg2, 0.1), 0.8));
        cairo_fill(cr);
        auto cells = splitList(list[i], '|');
        // A picture at the row's left (rowpics= code points joined by ','; rowpicscount= how many
        // of it, a pile that grows with the offer).
        const auto rowPics = splitList(e->get("rowpics"), ',');
        double shift = 0;
        if (!rowPics.empty()) {
          // Rows beyond the end of the list repeat its last picture, so a single code serves them
          // all.
          const std::string pic = rowPics[std::min(i, rowPics.size() - 1)];
          const auto counts = splitList(e->get("rowpicscount"), ',');
          const int many = i < counts.size() ? std::max(1, std::atoi(counts[i].c_str())) : 1;
          const double ps = rowH * 0.82;
          // Drawn from the back to the front: the copy farthest right comes first and the leftmost
          // covers it. Each copy is moved by 28 percent of its size and raised a little.
          for (int k = many - 1; k >= 0; --k) {
            picture(pic, w * 0.06 + 10 + ps / 2 + k * ps * 0.28, ry + rowH / 2 - k * 1.5, ps, withAlpha({1, 1, 1, 1}, 0.6));
          }
          // The space the pile takes from the first cell. Its text is moved by half of this and
          // narrowed by all of it, so it is centred in what is left. With rows 60 high, one
          // picture of 49 pixels costs 57.
          shift = ps + 8 + (many - 1) * ps * 0.28;
        }
        for (std::size_t c = 0; c < cells.size(); ++c) {
          double cw = w * 0.88 / static_cast<double>(cells.size());
          double cx = w * 0.06 + cw * (static_cast<double>(c) + 0.5) + (c == 0 ? shift / 2 : 0);
          label(cells[c], cx, ry + rowH / 2, cw - 8 - (c == 0 ? shift : 0), rowH * 0.75, rowH * 0.55,
                c == 0 ? paletteColour("ink") : paletteColour("accent"));
        }
      }
    }
    std::string body = e->get("label");
    if (!body.empty()) {
      // The default is halfway between the end of the title and the lower edge: with y = 80 in a
      // panel 300 high the text is centred at 190.
      double ly = e->number("labely", (y / h + 1) / 2) * h;
      label(body, e->number("labelx", 0.5) * w, ly, w * 0.86, h - y - h * 0.08,
            e->number("size", std::min(h * 0.2, 40.0)), param("ink", "ink"));
    }
  }

  // Art of a side display on a panel's face: a nest for an egg (nest=1), pegs of a weapon rack
  // (pegs=N pairs, evenly down the face), a dial's scale (ticks=N marks on a bar down the left).
  void sideArt() const {
    Dice dice(hashOf(e->path) ^ 0x85ebca6bu);
    if (e->get("nest") == "1") {
      const double cx = w / 2.0, cy = h * 0.78, rx = w * 0.42, ry = h * 0.16;
      // The hollow, then twigs woven round it.
      ellipse(cx, cy - ry * 0.2, rx * 0.8, ry * 0.7);
      set({0.12, 0.07, 0.03, 0.8});
      cairo_fill(cr);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int i = 0; i < 70; ++i) {
        // y grows downwards, so start angles between 0 and kPi lie on the lower half, and the
        // twigs gather along the front of the nest.
        const double a0 = kPi * (0.0 + dice.next() * 1.0), len = 0.5 + dice.next() * 0.9;
        const double k = 0.75 + dice.next() * 0.35;
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx + (dice.next() - 0.5) * 6, cy + (dice.next() - 0.5) * ry * 0.5);
        // The arc is laid under a stretched scale which is undone before the stroke, so the twig
        // follows the oval but keeps an even thickness.
        cairo_scale(cr, rx * k, ry * k);
        cairo_arc(cr, 0, 0, 1, a0 - 0.2, a0 + len);
        cairo_restore(cr);
        const double t = dice.next();
        set({0.45 + 0.35 * t, 0.28 + 0.25 * t, 0.10 + 0.1 * t, 1});
        cairo_set_line_width(cr, 1.6 + dice.next() * 1.8);
        cairo_stroke(cr);
      }
      // Straw ends sticking out
      for (int i = 0; i < 10; ++i) {
        const double a = kPi * (0.05 + 0.9 * dice.next());
        const double x = cx + rx * std::cos(a), y = cy + ry * 0.6 * std::sin(a);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + (x - cx) * 0.25, y - 4 - dice.next() * 6);
        set({0.85, 0.7, 0.4, 1});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
      }
    }
    const int pegs = static_cast<int>(e->number("pegs", 0));
    for (int i = 0; i < pegs; ++i) {
      // Pairs stand in the middle of equal shares of the stretch from 12 to 92 percent of the
      // height. Four pairs come at 0.22, 0.42, 0.62 and 0.82.
      const double y = h * (0.12 + 0.8 * (i + 0.5) / pegs);
      for (double x : {w * 0.2, w * 0.8}) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 6, 0, 2 * kPi);
        radial(x - 2, y - 2, 7, {1, 0.95, 0.8, 1}, {0.45, 0.3, 0.1, 1});
        cairo_fill(cr);
      }
      // A soft line joins the two pegs a little below their centres, as the shadow of what hangs
      // there.
      cairo_move_to(cr, w * 0.2, y + 6);
      cairo_line_to(cr, w * 0.8, y + 6);
      set({0, 0, 0, 0.25});
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    const int ticks = static_cast<int>(e->number("ticks", 0));
    if (ticks > 0) {
      const double top = h * e->number("tickstop", 0.2), bottom = h * e->number("ticksbottom", 0.95), x = w * 0.1;
      roundRect(x - 4, top, 8, bottom - top, 4);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
      cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.2, 0.4, 1);
      cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.75, 0.2, 1);
      cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.85, 0.5, 1);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
      // Each mark is divided into four steps and both ends are drawn, so ticks=5 gives 21 lines,
      // of which every fourth is long, six in all. They are collected in one path and stroked
      // together.
      for (int i = 0; i <= ticks * 4; ++i) {
        const double y = top + (bottom - top) * i / (ticks * 4.0);
        cairo_move_to(cr, x + 5, y);
        cairo_line_to(cr, x + (i % 4 == 0 ? 14 : 9), y);
      }
      set(withAlpha({1, 1, 1, 1}, 0.8));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  }

  void icon(const std::string& kind, double cx, double cy, double s, Rgba c) const {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgba ink = paletteColour("ink"), edge = paletteColour("edge");
    // Strokes the current path twice: first in the edge colour, 4 pixels wider, then in ink. This
    // leaves a dark border of 2 pixels on either side. The first stroke must keep the path for the
    // second, which uses it up.
    auto strokeBoth = [&](double lw) {
      set(edge);
      cairo_set_line_width(cr, lw + 4);
      cairo_stroke_preserve(cr);
      set(ink);
      cairo_set_line_width(cr, lw);
      cairo_stroke(cr);
    };
    if (kind == "close") {
      cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
      cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
      cairo_move_to(cr, cx + s * 0.3, cy - s * 0.3);
      cairo_line_to(cr, cx - s * 0.3, cy + s * 0.3);
      strokeBoth(s * 0.14);
    } else if (kind == "plus" || kind == "minus") {
      cairo_move_to(cr, cx - s * 0.32, cy);
      cairo_line_to(cr, cx + s * 0.32, cy);
      // Plus is minus with an upright added to the same path, so both bars get one common border
      // and no seam where they cross.
      if (kind == "plus") {
        cairo_move_to(cr, cx, cy - s * 0.32);
        cairo_line_to(cr, cx, cy + s * 0.32);
      }
      strokeBoth(s * 0.16);
    } else if (kind == "home") {
      cairo_move_to(cr, cx - s * 0.38, cy - s * 0.02);
      cairo_line_to(cr, cx, cy - s * 0.38);
      cairo_line_to(cr, cx + s * 0.38, cy - s * 0.02);
      cairo_move_to(cr, cx - s * 0.26, cy - s * 0.1);
      cairo_line_to(cr, cx - s * 0.26, cy + s * 0.34);
      cairo_line_to(cr, cx + s * 0.26, cy + s * 0.34);
      cairo_line_to(cr, cx + s * 0.26, cy - s * 0.1);
      strokeBoth(s * 0.1);
    } else if (kind == "gear") {
      // The gear is three shapes on top of each other: a larger star as the dark border, a smaller
      // one in ink, and a dark disc for the hole.
      star(cx, cy, s * 0.42, s * 0.32, 8, 0);
      set(edge);
      cairo_fill(cr);
      star(cx, cy, s * 0.38, s * 0.29, 8, 0);
      set(ink);
      cairo_fill(cr);
      cairo_arc(cr, cx, cy, s * 0.13, 0, 2 * kPi);
      set(edge);
      cairo_fill(cr);
    } else if (kind == "next" || kind == "prev" || kind == "back") {
      // One arrowhead serves all three; d mirrors it, and "back" looks the same as "prev".
      double d = kind == "next" ? 1 : -1;
      cairo_move_to(cr, cx - d * s * 0.15, cy - s * 0.3);
      cairo_line_to(cr, cx + d * s * 0.2, cy);
      cairo_line_to(cr, cx - d * s * 0.15, cy + s * 0.3);
      strokeBoth(s * 0.14);
    } else if (kind == "mail") {
      cairo_rectangle(cr, cx - s * 0.36, cy - s * 0.24, s * 0.72, s * 0.48);
      cairo_move_to(cr, cx - s * 0.36, cy - s * 0.24);
      cairo_line_to(cr, cx, cy + s * 0.05);
      cairo_line_to(cr, cx + s * 0.36, cy - s * 0.24);
      strokeBoth(s * 0.07);
    } else if (kind == "star") {
      star(cx, cy, s * 0.42, s * 0.18, 5);
      glossy(cy - s * 0.42, cy + s * 0.42, c, edge, 2);
    } else if (kind == "coin") {
      cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * kPi);
      glossy(cy - s * 0.4, cy + s * 0.4, colour("gold"), darker(colour("gold"), 0.5), 2);
      text("$", cx, cy, s * 0.5, s * 0.5, s * 0.5, "bold", darker(colour("gold"), 0.5), {0, 0, 0, 0}, 0);
    } else if (kind == "lock" || kind == "unlock") {
      cairo_new_path(cr);
      // For "unlock" the arch is raised and its right leg is left out, so it hangs open. The body
      // is drawn afterwards and covers the lower ends of the legs.
      double shift = kind == "unlock" ? -s * 0.12 : 0;
      cairo_arc(cr, cx, cy - s * 0.12 + shift, s * 0.2, kPi, 2 * kPi);
      cairo_move_to(cr, cx - s * 0.2, cy - s * 0.12 + shift);
      cairo_line_to(cr, cx - s * 0.2, cy);
      if (kind == "lock") {
        cairo_move_to(cr, cx + s * 0.2, cy - s * 0.12);
        cairo_line_to(cr, cx + s * 0.2, cy);
      }
      strokeBoth(s * 0.09);
      roundRect(cx - s * 0.32, cy - s * 0.02, s * 0.64, s * 0.44, s * 0.06);
      glossy(cy, cy + s * 0.42, c, edge, 2);
    } else if (kind == "hammer") {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      // Handle and head are drawn about the origin and tilted together. The head comes second, so
      // it covers the top of the handle.
      cairo_rotate(cr, -0.6);
      roundRect(-s * 0.05, -s * 0.2, s * 0.1, s * 0.65, s * 0.03);
      glossy(-s * 0.2, s * 0.45, colour("brown"), edge, 2);
      roundRect(-s * 0.32, -s * 0.42, s * 0.64, s * 0.24, s * 0.05);
      glossy(-s * 0.42, -s * 0.18, colour("silver"), edge, 2);
      cairo_restore(cr);
    } else if (kind == "sword") {
      cairo_move_to(cr, cx, cy - s * 0.48);
      cairo_line_to(cr, cx + s * 0.08, cy - s * 0.36);
      cairo_line_to(cr, cx + s * 0.08, cy + s * 0.18);
      cairo_line_to(cr, cx - s * 0.08, cy + s * 0.18);
      cairo_line_to(cr, cx - s * 0.08, cy - s * 0.36);
      cairo_close_path(cr);
      glossy(cy - s * 0.48, cy + s * 0.18, colour("silver"), edge, 2);
      roundRect(cx - s * 0.22, cy + s * 0.18, s * 0.44, s * 0.07, s * 0.03);
      glossy(cy + s * 0.18, cy + s * 0.25, c, edge, 2);
      roundRect(cx - s * 0.04, cy + s * 0.25, s * 0.08, s * 0.22, s * 0.03);
      glossy(cy + s * 0.25, cy + s * 0.47, colour("brown"), edge, 2);
    } else if (kind == "bag") {
      cairo_move_to(cr, cx - s * 0.14, cy - s * 0.3);
      cairo_curve_to(cr, cx - s * 0.5, cy, cx - s * 0.5, cy + s * 0.42, cx, cy + s * 0.42);
      cairo_curve_to(cr, cx + s * 0.5, cy + s * 0.42, cx + s * 0.5, cy, cx + s * 0.14, cy - s * 0.3);
      cairo_close_path(cr);
      glossy(cy - s * 0.3, cy + s * 0.42, c, edge, 3);
      ellipse(cx, cy - s * 0.34, s * 0.2, s * 0.08);
      glossy(cy - s * 0.42, cy - s * 0.26, darker(c, 0.2), edge, 2);
      text("$", cx, cy + s * 0.1, s * 0.4, s * 0.4, s * 0.4, "bold", colour("gold"), edge, 2);
    } else if (kind == "diamond") {
      cairo_move_to(cr, cx, cy + s * 0.42);
      cairo_line_to(cr, cx - s * 0.42, cy - s * 0.08);
      cairo_line_to(cr, cx - s * 0.22, cy - s * 0.32);
      cairo_line_to(cr, cx + s * 0.22, cy - s * 0.32);
      cairo_line_to(cr, cx + s * 0.42, cy - s * 0.08);
      cairo_close_path(cr);
      glossy(cy - s * 0.32, cy + s * 0.42, c, darker(c, 0.5), 2);
      cairo_move_to(cr, cx - s * 0.42, cy - s * 0.08);
      cairo_line_to(cr, cx + s * 0.42, cy - s * 0.08);
      set(withAlpha({1, 1, 1, 1}, 0.6));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    } else if (kind == "chest") {
      roundRect(cx - s * 0.42, cy - s * 0.1, s * 0.84, s * 0.46, s * 0.05);
      glossy(cy - s * 0.1, cy + s * 0.36, colour("brown"), edge, 3);
      cairo_move_to(cr, cx - s * 0.42, cy - s * 0.1);
      cairo_curve_to(cr, cx - s * 0.42, cy - s * 0.45, cx + s * 0.42, cy - s * 0.45, cx + s * 0.42, cy - s * 0.1);
      cairo_close_path(cr);
      glossy(cy - s * 0.36, cy - s * 0.1, lighter(colour("brown"), 0.15), edge, 3);
      roundRect(cx - s * 0.08, cy - s * 0.16, s * 0.16, s * 0.16, s * 0.03);
      glossy(cy - s * 0.16, cy, colour("gold"), edge, 2);
    } else if (kind == "puzzle") {
      puzzlePath(cx - s * 0.06, cy + s * 0.06, s * 0.62);
      glossy(cy - s * 0.4, cy + s * 0.4, c, edge, 3);
    } else if (kind == "flame") {
      flamePath(cx, cy + s * 0.45, s * 0.7, s * 0.9, 0);
      glossy(cy - s * 0.45, cy + s * 0.45, colour("orange"), darker(colour("red"), 0.3), 3);
      // A smaller, nearly yellow flame on the same foot forms the hot core inside the orange one.
      flamePath(cx, cy + s * 0.45, s * 0.38, s * 0.55, s * 0.02);
      verticalGradient(cy - s * 0.1, cy + s * 0.45, {1, 1, 0.6, 1}, {1, 0.75, 0.1, 1});
      cairo_fill(cr);
    } else if (kind == "check") {
      cairo_move_to(cr, cx - s * 0.3, cy);
      cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
      cairo_line_to(cr, cx + s * 0.32, cy - s * 0.26);
      strokeBoth(s * 0.13);
    } else if (kind == "egg") {
      eggPath(cx, cy, s * 0.32, s * 0.42);
      glossy(cy - s * 0.42, cy + s * 0.42, c, edge, 3);
    } else if (kind == "cart") {
      cairo_move_to(cr, cx - s * 0.4, cy - s * 0.25);
      cairo_line_to(cr, cx - s * 0.28, cy - s * 0.25);
      cairo_line_to(cr, cx - s * 0.18, cy + s * 0.15);
      cairo_line_to(cr, cx + s * 0.3, cy + s * 0.15);
      cairo_line_to(cr, cx + s * 0.38, cy - s * 0.15);
      cairo_line_to(cr, cx - s * 0.24, cy - s * 0.15);
      strokeBoth(s * 0.07);
    }
    // A kind that matches none of the branches draws nothing. Clearing the path keeps leftovers
    // out of the shape the caller builds next.
    cairo_new_path(cr);
  }

  void button() const {
    // The rim's colour is taken before a disabled button is greyed, so the rim keeps the strong
    // colour while the face turns 80 percent grey.
    Rgba c = param("color", "accent"), edge = darker(c, 0.55);
    if (e->get("disabled") == "1") c = mix(c, colour("grey"), 0.8);
    std::string shape = e->get("shape", "pill");
    double m = 3;
    // A round face may stand off the picture's centre (face="X,Y,R" in pixels from the top left),
    // so the picture keeps its size while the face keeps clear of what lies beside the button.
    double fx = w / 2.0, fy = h / 2.0, fr = std::min(w, h) / 2.0 - m;
    if (shape == "round" && !e->get("face").empty()) {
      double x = 0, y = 0, r = 0;
      // The given face counts only if three numbers can be read and the radius is above 4;
      // otherwise the circle centred in the picture is used.
      if (std::sscanf(e->get("face").c_str(), "%lf,%lf,%lf", &x, &y, &r) == 3 && r > 4) fx = x, fy = y, fr = r;
    }
    if (shape == "round") {
      cairo_arc(cr, fx, fy, fr, 0, 2 * kPi);
    } else if (shape == "square") {
      roundRect(m, m, w - 2 * m, h - 2 * m, std::min(w, h) * 0.18);
    } else {
      // Half the shorter side as radius gives fully round ends. Any shape other than "round" and
      // "square" comes here.
      roundRect(m, m, w - 2 * m, h - 2 * m, std::min(w, h) / 2.0);
    }
    if (shape == "round") {
      glossy(fy - fr, fy + fr, c, edge, 3);
      // A light ring inside the rim and a gloss crescent over the upper half.
      cairo_arc(cr, fx, fy, fr - 6, 0, 2 * kPi);
      set(withAlpha(lighter(c, 0.6), 0.6));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      ellipse(fx, fy - fr * 0.42, fr * 0.7, fr * 0.4);
      set(withAlpha({1, 1, 1, 1}, 0.22));
      cairo_fill(cr);
    } else {
      glossy(0, h, c, edge, 3);
      // gloss band
      roundRect(w * 0.12, h * 0.1, w * 0.76, h * 0.32, h * 0.16);
      set(withAlpha({1, 1, 1, 1}, 0.22));
      cairo_fill(cr);
    }
    std::string ic = e->get("icon");
    std::string lab = e->get("label");
    double iconSize = std::min(w, h) * 0.7;
    if (!ic.empty() && lab.empty()) {
      icon(ic, w / 2.0, h / 2.0, iconSize, lighter(c, 0.3));
    } else if (!ic.empty()) {
      icon(ic, h * 0.5, h / 2.0, iconSize * 0.8, lighter(c, 0.3));
      // The icon takes a square on the left and the word the rest. On a button of 200 x 60 the
      // icon is centred at 30, and the word at 118 with up to 134 pixels, which leaves a margin of
      // 15 on the right.
      label(lab, (w + h * 0.6) / 2.0, h / 2.0, w - h * 1.1, h * 0.7, h * 0.45, param("ink", "ink"));
    } else if (!e->get("labely").empty()) {
      // A word moved up or down (labely, 0..1 from the top, its centre) leaves the rest of the face free
      // for a counter the game puts on it; on a round face it stays inside the circle.
      double size = e->number("labelsize", h * 0.42);
      double cy = h * e->number("labely", 0.5), half = size * 0.55;
      double maxW = w * 0.84;
      if (shape == "round") {
        // d is the distance from the circle's centre to the farther edge of the line of text. The
        // word may use 90 percent of the chord there: with radius 50 and d = 31 the chord is 78
        // wide and the word gets 70.
        double d = std::max(std::abs(cy - half - fy), std::abs(cy + half - fy));
        maxW = std::min(maxW, d < fr ? 2 * std::sqrt(fr * fr - d * d) * 0.9 : 0.0);
      }
      label(lab, shape == "round" ? fx : w / 2.0, cy, maxW, 2 * half, size, param("ink", "ink"));
    } else if (shape == "round") {
      label(lab, fx, fy, fr * 1.62, fr * 1.2, fr * 0.56, param("ink", "ink"));
    } else {
      label(lab, w / 2.0, h / 2.0, w * 0.84, h * 0.72, h * 0.42, param("ink", "ink"));
    }
  }

  Rgba ringColour(int n) const {
    static const char* ring[] = {"#e63946", "#2a9d8f", "#f4a261", "#457b9d", "#8338ec", "#06d6a0",
                                 "#ff006e", "#3a86ff", "#ffbe0b", "#fb5607", "#8ac926", "#6a4c93"};
    Rgba c;
    parseHex(ring[(n + static_cast<int>(hashOf(pal ? pal->name : "") % 12)) % 12], c);
    return c;
  }

  // A reel symbol: a tile in the machine's material with a drawn picture (the emoji font's colour
  // pictures, pic= code points) or a card letter in the machine's material and lettering
  // (the palette's tile= and letters=). Premium symbols (premium=1) get a gold frame, rays and
  // their attribute (pic2=) as a badge; the special symbols carry their word on a ribbon.
  void symbol() const {
    Rgba bg = paletteColour("bg"), bg2 = paletteColour("bg2"), accent = paletteColour("accent");
    const std::string role = e->get("role", "number");
    const std::string lab = e->get("label");
    const std::string kind = paletteWord("tile", "gold");
    const bool premium = e->get("premium") == "1";
    const double m = 4;
    // Tile
    Rgba tileTop = lighter(bg2, 0.18), tileBottom = darker(bg, 0.3);
    // These lines only replace the two tile colours, and a later one wins. The premium line comes
    // last, so a premium symbol has the palette's colours whatever its role.
    if (role == "wild") { tileTop = colour("#d63fb0"); tileBottom = colour("#3c096c"); }
    if (role == "scatter") { tileTop = colour("#4cc9f0"); tileBottom = colour("#240a73"); }
    if (role == "bonus" || role == "egg") { tileTop = colour("#ffd166"); tileBottom = colour("#9e1946"); }
    if (role == "exp") { tileTop = colour("#70e000"); tileBottom = colour("#0b3d2e"); }
    if (role == "fire" || role == "fst") { tileTop = colour("#ffba08"); tileBottom = colour("#6a040f"); }
    if (role == "puzzle") { tileTop = colour("#90e0ef"); tileBottom = colour("#03045e"); }
    if (premium) { tileTop = mix(paletteColour("accent2"), accent, 0.25); tileBottom = darker(paletteColour("accent2"), 0.6); }
    // Special means every role but "number" and "rank". Special and premium tiles are opaque, have
    // rays and a gold rim; the others let a little of the reel show through.
    const bool special = role != "number" && role != "rank";
    roundRect(m, m, w - 2 * m, h - 2 * m, 16);
    verticalGradient(0, h, withAlpha(tileTop, special || premium ? 1.0 : 0.92),
                     withAlpha(tileBottom, special || premium ? 1.0 : 0.92));
    cairo_fill(cr);
    const double cx = w / 2.0, cy = h / 2.0;
    // Light behind the picture
    cairo_save(cr);
    roundRect(m, m, w - 2 * m, h - 2 * m, 16);
    // Rays and glow reach beyond the tile; the clip cuts them off at its rounded edge and is
    // dropped by the restore below.
    cairo_clip(cr);
    if (premium || special) {
      for (int i = 0; i < 16; ++i) {
        const double a0 = 2 * kPi * i / 16;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, std::max(w, h), a0, a0 + kPi / 32);
        cairo_close_path(cr);
      }
      set(withAlpha(lighter(accent, 0.5), 0.22));
      cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, std::min(w, h) * 0.55, 0, 2 * kPi);
    radial(cx, cy, std::min(w, h) * 0.55, withAlpha(lighter(accent, 0.4), premium ? 0.55 : 0.35),
           withAlpha(accent, 0.0));
    cairo_fill(cr);
    cairo_restore(cr);
    // Rim in the machine's material (premium and special symbols in gold)
    {
      Dice dice(hashOf(e->path));
      const Material mat = material(premium || special ? "gold" : kind, accent);
      const double rimW = premium ? 6 : 4;
      // Two outlines, one inside the other, go into one path. Under the even-odd rule only the
      // band between them is filled, 6 pixels wide for premium symbols and 4 for others.
      roundRect(m, m, w - 2 * m, h - 2 * m, 16);
      roundRect(m + rimW, m + rimW, w - 2 * (m + rimW), h - 2 * (m + rimW), 12);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      fillMaterial(premium || special ? "gold" : kind, mat, 0, h, dice);
      cairo_new_path(cr);
      // The fill rule stays in the context until it is changed, so it is set back before other
      // shapes are filled. The outline is built again because the fill used it up.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      roundRect(m, m, w - 2 * m, h - 2 * m, 16);
      set(withAlpha(mat.edge, 0.9));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
    // Tall means more than 1.4 times as high as wide, such as a symbol that covers several cells:
    // 130 x 200 counts, 130 x 180 does not. Tall pictures stack their parts, while the others
    // centre them.
    const bool tall = h > w * 1.4;
    if (role == "rank") {
      static const std::map<std::string, std::string> tints = {
          {"J", "#3a86ff"}, {"Q", "#d81159"}, {"K", "#2b9348"}, {"A", "#f77f00"}, {"9", "#8338ec"}, {"10", "#00a6a6"}};
      auto t = tints.find(lab);
      // A letter that is not in the table gets the violet of "9". The tint colours the letter's
      // edge, and with the gem material the whole letter.
      const Rgba tint = colour(t == tints.end() ? "#8338ec" : t->second);
      const double lh = tall ? std::min(h * 0.4, w * 0.8) : h * 0.66;
      materialLetter(lab, cx, tall ? h * 0.3 : cy, w * 0.6, lh, kind, paletteWord("letters", "serif"), tint);
      if (tall) picture(e->get("pic", "2728"), cx, h * 0.72, std::min(w * 0.6, h * 0.3));
    } else {
      static const std::map<std::string, std::string> pictures = {
          {"wild", "1F31F"},  {"scatter", "1F4AB"}, {"bonus", "1F381"}, {"egg", "1F95A"}, {"exp", "2B50"},
          {"puzzle", "1F9E9"}, {"fire", "1F525"},  {"fst", "1F525"},   {"number", "2B50"}};
      auto it = pictures.find(role);
      // The entry's own pic= wins, then the picture of the role, then a star for a role that is
      // not listed.
      const std::string pic = e->get("pic", it == pictures.end() ? "2B50" : it->second);
      // Only special symbols carry a word: their label or, without one, the name of the role, in
      // capitals. For a plain number symbol the word stays empty, and the picture gets the whole
      // tile.
      std::string word = special ? (lab.empty() ? role : lab) : "";
      for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const Rgba rim = withAlpha({1, 1, 1, 1}, premium ? 0.9 : 0.55);
      if (tall) {
        picture(pic, cx, h * (word.empty() ? 0.5 : 0.42), std::min(w - 22.0, h * 0.55), rim);
        if (premium && !e->get("pic2").empty()) picture(e->get("pic2"), w - 32, h * 0.78, 40, rim);
      } else if (word.empty()) {
        const double box = std::min(w, h) - (premium ? 26 : 22);
        picture(pic, cx, cy, box, rim);
        if (premium && !e->get("pic2").empty()) picture(e->get("pic2"), w - 28, h - 26, std::min(w, h) * 0.3, rim);
      } else if (role == "exp" && !tall) {
        // The game writes the experience a symbol brings at 0.67 of the height from the bottom and
        // fits it to 0.78 of the picture's width: a dark plate with a gold rim takes it there, the
        // star stands between the plate and the ribbon.
        const double rh = std::min(h * 0.27, 34.0), ribbonTop = h - m - 8 - rh;
        const double pw = w * 0.82, ph = h * 0.31, py = h * 0.33;
        const double starY = (py + ph / 2 + ribbonTop) / 2;
        // The star is up to 14 pixels larger than the gap between plate and ribbon, and both are
        // drawn after it, so they overlap its upper and lower tips. On a tile of 130 x 130 the gap
        // is 21 and the star 35.
        picture(pic, cx, starY, std::min(ribbonTop - (py + ph / 2) + 14, w * 0.3), rim);
        roundRect(cx - pw / 2, py - ph / 2, pw, ph, ph / 2);
        glossy(py - ph / 2, py + ph / 2, colour("#0b2a1e"), colour("gold"), 2.5);
      } else {
        picture(pic, cx, cy - h * 0.1, std::min(w - 30.0, h * 0.58), rim);
      }
      if (!word.empty()) {
        // The word on a ribbon across the lower part of the tile.
        const double rh = std::min(h * 0.27, 34.0), ry = tall ? h * 0.8 : h - m - 8 - rh / 2;
        roundRect(m + 6, ry - rh / 2, w - 2 * m - 12, rh, rh / 2);
        glossy(ry - rh / 2, ry + rh / 2, darker(tileBottom, 0.2), colour("gold"), 2);
        text(word, cx, ry, w - 2 * m - 22, rh * 0.92, rh * 0.9, "bebas", colour("#ffe066"), darker(tileBottom, 0.7), 2);
      }
    }
    // Shine
    cairo_move_to(cr, m + 8, m + 8);
    cairo_line_to(cr, w * 0.5, m + 8);
    cairo_line_to(cr, m + 8, h * 0.4);
    cairo_close_path(cr);
    set(withAlpha({1, 1, 1, 1}, 0.10));
    cairo_fill(cr);
  }

  // A symbol the reel anchors off its picture's centre: the tile fills a cell-sized box against one
  // edge of the picture (`cell=WxH`, `cellalign=left|right|top|bottom`, several joined by '-', e.g.
  // "bottom-left"), so that with the reel's anchor the tile's centre lands on the cell's centre; the
  // rest of the picture stays clear.
  void offsetSymbol() {
    const std::string cell = e->get("cell");
    int cw = 0, ch = 0;
    // Without a readable cell, or with one larger than the picture, the symbol fills the whole
    // picture.
    if (cell.empty() || std::sscanf(cell.c_str(), "%dx%d", &cw, &ch) != 2 || cw <= 0 || ch <= 0 || cw > w ||
        ch > h) {
      symbol();
      return;
    }
    const std::string align = e->get("cellalign", "");
    // Looks for the word anywhere in the text, so "bottom-left" sets both sides and a side that is
    // not named stays centred. A cell of 130 x 130 in a picture of 160 x 140 then starts at x = 0,
    // y = 10.
    auto has = [&](const char* side) { return align.find(side) != std::string::npos; };
    double x = (w - cw) / 2.0, y = (h - ch) / 2.0;
    if (has("left")) x = 0;
    if (has("right")) x = w - cw;
    if (has("top")) y = 0;
    if (has("bottom")) y = h - ch;
    const int whole[2] = {w, h};
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // symbol() takes all its measures from w and h, so they stand for the cell while it runs. They
    // are put back because the steps after the look in run() need the size of the picture.
    w = cw;
    h = ch;
    symbol();
    w = whole[0];
    h = whole[1];
    cairo_restore(cr);
  }

  void banner() const {
    Rgba c = param("color", "accent");
    Rgba bg = paletteColour("bg");
    // The ribbon is drawn unless ribbon= says something other than 1. Its ends are notched by a
    // fifth of the height, and it covers the middle 62 percent of the picture.
    if (e->get("ribbon", "1") == "1") {
      double rh = h * 0.62;
      cairo_move_to(cr, 0, h / 2.0 - rh / 2);
      cairo_line_to(cr, w, h / 2.0 - rh / 2);
      cairo_line_to(cr, w - h * 0.2, h / 2.0);
      cairo_line_to(cr, w, h / 2.0 + rh / 2);
      cairo_line_to(cr, 0, h / 2.0 + rh / 2);
      cairo_line_to(cr, h * 0.2, h / 2.0);
      cairo_close_path(cr);
      glossy(h / 2.0 - rh / 2, h / 2.0 + rh / 2, withAlpha(param("ribboncolor", "accent2"), 0.95),
             darker(c, 0.4), 3);
    }
    std::string sub = e->get("sub");
    // A second line takes room from the first: the main text shrinks from 80 to 60 percent of the
    // height and moves up to 0.38, and the smaller line is centred at 0.8.
    double mainH = sub.empty() ? h * 0.8 : h * 0.6;
    text(e->get("label"), w / 2.0, sub.empty() ? h / 2.0 : h * 0.38, w * 0.86, mainH, mainH * 0.8,
         e->get("font", "serif"), c, darker(bg, 0.6), std::max(2.0, h * 0.04));
    if (!sub.empty()) {
      text(sub, w / 2.0, h * 0.8, w * 0.8, h * 0.3, h * 0.24, "bold", paletteColour("ink"), darker(bg, 0.6), 2);
    }
  }

  void suitPath(int suit, double cx, double cy, double s) const {
    // Unlike the other path helpers this one clears the current path first. 1 is the spade, 2 the
    // heart, 4 the diamond, and any other number the club.
    cairo_new_path(cr);
    if (suit == 2) {  // heart
      cairo_move_to(cr, cx, cy + s * 0.45);
      cairo_curve_to(cr, cx - s * 0.6, cy, cx - s * 0.45, cy - s * 0.5, cx, cy - s * 0.2);
      cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.5, cx + s * 0.6, cy, cx, cy + s * 0.45);
    } else if (suit == 4) {  // diamond
      polygon(cx, cy, s * 0.48, 4, -kPi / 2);
    } else if (suit == 1) {  // spade
      cairo_move_to(cr, cx, cy - s * 0.48);
      cairo_curve_to(cr, cx + s * 0.6, cy, cx + s * 0.45, cy + s * 0.45, cx + s * 0.04, cy + s * 0.15);
      cairo_line_to(cr, cx + s * 0.15, cy + s * 0.48);
      cairo_line_to(cr, cx - s * 0.15, cy + s * 0.48);
      cairo_line_to(cr, cx - s * 0.04, cy + s * 0.15);
      cairo_curve_to(cr, cx - s * 0.45, cy + s * 0.45, cx - s * 0.6, cy, cx, cy - s * 0.48);
    } else {  // club
      cairo_arc(cr, cx, cy - s * 0.22, s * 0.22, 0, 2 * kPi);
      // Without a new sub-path, cairo would draw a straight line from the end of one circle to the
      // start of the next.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx - s * 0.24, cy + s * 0.08, s * 0.22, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + s * 0.24, cy + s * 0.08, s * 0.22, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, cx - s * 0.06, cy);
      cairo_line_to(cr, cx + s * 0.06, cy);
      cairo_line_to(cr, cx + s * 0.16, cy + s * 0.48);
      cairo_line_to(cr, cx - s * 0.16, cy + s * 0.48);
      cairo_close_path(cr);
    }
  }

  void card() const {
    roundRect(3, 3, w - 6, h - 6, w * 0.08);
    if (e->get("back") == "1") {
      // The back ignores suit and rank: frame, four stars of shrinking size that grow more opaque
      // towards the middle, and a letter on top.
      glossy(0, h, colour("#9b2226"), colour("#3d0c0c"), 3);
      roundRect(w * 0.1, h * 0.07, w * 0.8, h * 0.86, w * 0.05);
      set(withAlpha(colour("gold"), 0.9));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      for (int i = 0; i < 4; ++i) {
        star(w / 2.0, h / 2.0, w * (0.3 - 0.06 * i), w * (0.12 - 0.025 * i), 8);
        set(withAlpha(colour("gold"), 0.35 + 0.15 * i));
        cairo_fill(cr);
      }
      text(e->get("label", "V"), w / 2.0, h / 2.0, w * 0.3, h * 0.2, w * 0.22, "serif", colour("#9b2226"),
           {0, 0, 0, 0}, 0);
      return;
    }
    verticalGradient(0, h, {1, 1, 1, 1}, {0.93, 0.93, 0.9, 1});
    cairo_fill_preserve(cr);
    set({0.3, 0.3, 0.3, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    int suit = static_cast<int>(e->number("suit", 0));
    int colourOnly = static_cast<int>(e->number("colour", -1));
    // A card that shows only a colour borrows a suit: 0 draws a red heart, a higher number a black
    // spade. A negative or missing value leaves suit= in force.
    if (colourOnly >= 0) suit = colourOnly == 0 ? 2 : 1;
    Rgba ink = (suit == 2 || suit == 4) ? colour("#c1121f") : colour("#111111");
    suitPath(suit, w / 2.0, h * 0.52, std::min(w, h) * 0.55);
    set(ink);
    cairo_fill(cr);
    std::string rank = e->get("rank");
    if (!rank.empty()) {
      text(rank, w * 0.17, h * 0.1, w * 0.3, h * 0.14, h * 0.12, "serif", ink, {0, 0, 0, 0}, 0);
      suitPath(suit, w * 0.17, h * 0.2, w * 0.14);
      set(ink);
      cairo_fill(cr);
      cairo_save(cr);
      // Moving the origin to the lower right corner and turning by half a circle maps (x, y) to (w
      // - x, h - y). The same call then writes the rank upside down in the opposite corner.
      cairo_translate(cr, w, h);
      cairo_rotate(cr, kPi);
      text(rank, w * 0.17, h * 0.1, w * 0.3, h * 0.14, h * 0.12, "serif", ink, {0, 0, 0, 0}, 0);
      cairo_restore(cr);
    }
    if (!e->get("label").empty()) {
      text(e->get("label"), w / 2.0, h * 0.88, w * 0.8, h * 0.12, h * 0.1, "bold", ink, {1, 1, 1, 1}, 1);
    }
  }

  // A gold coin; facew=N draws a face N wide at the picture's right end and leaves the rest clear
  // (a coin that follows a number the game writes over the picture's left part).
  void coin() const {
    Rgba gold = param("color", "gold");
    double tilt = e->number("tilt", 1.0);
    // The face is kept between 4 pixels and the picture's width and placed at the right end:
    // facew=60 in a picture 200 wide puts its centre at 170.
    const double fw = std::clamp(e->number("facew", w), 4.0, static_cast<double>(w)), cx = w - fw / 2.0;
    // tilt narrows the coin sideways as if it were turning: 1 shows it full on, 0.5 at half its
    // width. The height stays the same.
    double rx = (fw / 2.0 - 2) * tilt, ry = h / 2.0 - 2;
    ellipse(cx, h / 2.0, rx, ry);
    glossy(0, h, gold, darker(gold, 0.55), 2);
    ellipse(cx, h / 2.0, rx * 0.75, ry * 0.75);
    set(withAlpha(darker(gold, 0.3), 0.8));
    cairo_set_line_width(cr, std::max(1.0, fw * 0.04));
    cairo_stroke(cr);
    // Below this the face is too narrow for a sign. Above it the sign is squeezed by the same
    // factor as the coin, so it appears to lie on its surface.
    if (tilt > 0.4) {
      cairo_save(cr);
      cairo_translate(cr, cx, h / 2.0);
      cairo_scale(cr, tilt, 1);
      text(e->get("label", "$"), 0, 0, fw * 0.7, h * 0.6, h * 0.55, "bold", lighter(gold, 0.5), darker(gold, 0.6),
           std::max(1.0, h * 0.03));
      cairo_restore(cr);
    }
  }

  void egg() const {
    Rgba c = param("color", "accent");
    std::string half = e->get("half");
    double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0 - 3, ry = h / 2.0 - 3;
    if (!half.empty()) {  // one half of a broken egg: the picture is the half, cut by a zig-zag
      // For a half, the egg is centred on the cut edge and given the full width as its radius, so
      // exactly one side of it falls into the picture. Any value other than "left" gives the right
      // half.
      cx = half == "left" ? w - 0.0 : 0.0;
      rx = w - 3;
      cairo_save(cr);
      cairo_new_path(cr);
      double sx = half == "left" ? w : 0;
      cairo_move_to(cr, sx, 0);
      for (int k = 0; k <= 8; ++k) {
        double y = h * k / 8.0;
        // Every second point is moved 10 pixels into the picture, which makes the teeth. The path
        // then goes round the outer side, so the clip keeps all but the notches.
        double x = sx + ((k % 2) ? (half == "left" ? -10 : 10) : 0);
        cairo_line_to(cr, x, y);
      }
      cairo_line_to(cr, half == "left" ? 0 : w, h);
      cairo_line_to(cr, half == "left" ? 0 : w, 0);
      cairo_close_path(cr);
      cairo_clip(cr);
    }
    eggPath(cx, cy, rx, ry);
    glossy(0, h, c, darker(c, 0.55), 3);
    // speckles
    Dice dice(hashOf(e->path));
    for (int i = 0; i < 14; ++i) {
      // Speckle centres stay within 70 percent of the radii, which keeps the spots off the
      // outline.
      double a = dice.next() * 2 * kPi, r = dice.next() * 0.7;
      cairo_arc(cr, cx + rx * r * std::cos(a), cy + ry * r * std::sin(a), 2 + dice.next() * 4, 0, 2 * kPi);
      set(withAlpha(lighter(c, 0.5), 0.6));
      cairo_fill(cr);
    }
    // Drops the zig-zag clip, which was set only for a half, so the save and this restore hang on
    // the same condition.
    if (!half.empty()) cairo_restore(cr);
    if (!e->get("label").empty()) {
      label(e->get("label"), w / 2.0, h * 0.58, w * 0.8, h * 0.4, h * 0.24, paletteColour("ink"));
    }
  }

  void bar() const {
    Rgba c = param("color", "lime");
    roundRect(1, 1, w - 2, h - 2, h / 2.0);
    glossy(0, h, c, darker(c, 0.5), 1.5);
    // The light strip in the upper half is set in by 0.3 of the height at each end, so it stays
    // clear of the rounded ends.
    roundRect(h * 0.3, h * 0.15, w - h * 0.6, h * 0.3, h * 0.15);
    set(withAlpha({1, 1, 1, 1}, 0.35));
    cairo_fill(cr);
  }

  void toggle() const {
    const bool on = e->get("state") == "on";
    Rgba c = on ? colour("green") : colour("grey");
    roundRect(2, 2, w - 4, h - 4, h / 2.0);
    glossy(0, h, c, darker(c, 0.5), 3);
    // Knob and word take opposite ends. On a switch of 120 x 50 the knob is at 95 and the word
    // centred at 35 when on; when off they are at 25 and 85.
    double knobX = on ? w - h / 2.0 : h / 2.0;
    cairo_arc(cr, knobX, h / 2.0, h / 2.0 - 6, 0, 2 * kPi);
    glossy(0, h, {0.95, 0.95, 0.95, 1}, {0.4, 0.4, 0.4, 1}, 2);
    label(on ? "ON" : "OFF", on ? (w - h) / 2.0 : w - (w - h) / 2.0 - 0.0 * h, h / 2.0, w - h - 10, h * 0.6,
          h * 0.45, paletteColour("ink"));
  }

  void arrow() const {
    Rgba c = param("color", "accent");
    const std::string dir = e->get("dir", "right");
    cairo_save(cr);
    if (dir != "right") {
      // The arrow is always drawn pointing right and turned about the middle of the picture. A
      // direction that is not "left", "up" or "right" points down.
      double angle = dir == "left" ? kPi : dir == "up" ? -kPi / 2 : kPi / 2;
      cairo_translate(cr, w / 2.0, h / 2.0);
      cairo_rotate(cr, angle);
      if (dir == "up" || dir == "down") {
        // After a quarter turn the picture's height is the arrow's length, so w and h change
        // places: an upward arrow in 60 x 100 is drawn as one of 100 x 60. The second translation
        // must use the exchanged values to bring the corner into place.
        std::swap(const_cast<Impl*>(this)->w, const_cast<Impl*>(this)->h);
      }
      cairo_translate(cr, -w / 2.0, -h / 2.0);
    }
    cairo_move_to(cr, 4, h * 0.3);
    cairo_line_to(cr, w * 0.55, h * 0.3);
    cairo_line_to(cr, w * 0.55, 4);
    cairo_line_to(cr, w - 4, h / 2.0);
    cairo_line_to(cr, w * 0.55, h - 4);
    cairo_line_to(cr, w * 0.55, h * 0.7);
    cairo_line_to(cr, 4, h * 0.7);
    cairo_close_path(cr);
    glossy(0, h, c, darker(c, 0.55), 4);
    // Exchanged back before anything else reads them. The label is drawn after the restore, so it
    // stays level whatever the arrow's direction.
    if (dir == "up" || dir == "down") std::swap(const_cast<Impl*>(this)->w, const_cast<Impl*>(this)->h);
    cairo_restore(cr);
    if (!e->get("label").empty()) {
      label(e->get("label"), w * 0.4, h / 2.0, w * 0.6, h * 0.3, h * 0.25, paletteColour("ink"));
    }
  }

  // Light plates behind labels a screen puts on the picture: "X,Y,W,H;..." centred at (X, Y) in
  // the picture's own coordinates as the game places children on it (origin bottom-left), so dark
  // text reads on a dark picture. A plate as wide as it is tall is a disc.
  void plates() const {
    const std::string list = e->get("plates");
    if (list.empty()) return;
    const Rgba fill = param("platecolor", "#fff3d6");
    for (const auto& item : splitList(list, ';')) {
      auto v = splitList(item, ',');
      // An item that does not have exactly four parts is passed over, and the others are still
      // drawn.
      if (v.size() != 4) continue;
      const double pw = std::strtod(v[2].c_str(), nullptr), ph = std::strtod(v[3].c_str(), nullptr);
      const double x = std::strtod(v[0].c_str(), nullptr) - pw / 2;
      // Turns the upward y of the game into a downward row and goes from the centre to the top
      // edge. In a picture 100 high, "50,30,40,20" gives a plate from x = 30 and y = 60.
      const double y = h - std::strtod(v[1].c_str(), nullptr) - ph / 2;
      roundRect(x, y, pw, ph, std::min(pw, ph) / 2);
      glossy(y, y + ph, fill, darker(param("plateborder", "accent"), 0.2), 3);
    }
  }

  // A rounded outline with a clear middle, so what lies below it stays readable (a selection
  // mark). box="X,Y,W,H" places it by design coordinates with the picture's centre at (cx, cy);
  // without box it follows the picture's edge.
  void outline() const {
    const Rgba c = param("color", "accent");
    const double lw = e->number("linewidth", 4);
    // Without a box the outline is set in by half its line width plus one pixel, which keeps the
    // coloured line itself inside the picture.
    double bx = lw / 2 + 1, by = lw / 2 + 1, bw = w - lw - 2, bh = h - lw - 2;
    auto v = splitList(e->get("box"), ',');
    if (v.size() == 4) {
      const double cx = e->number("cx", w / 2.0), cy = e->number("cy", h / 2.0);
      bw = std::strtod(v[2].c_str(), nullptr);
      bh = std::strtod(v[3].c_str(), nullptr);
      // Takes off the picture's left edge in design coordinates and then half the width. With w =
      // 200 and cx = 480 that edge is 380, so a box 100 wide centred at 480 starts at 50.
      bx = std::strtod(v[0].c_str(), nullptr) - (cx - w / 2.0) - bw / 2;
      by = h - (std::strtod(v[1].c_str(), nullptr) - (cy - h / 2.0)) - bh / 2;
    }
    const double r = e->number("radius", 10);
    // The same outline is stroked three times, each time narrower: dark, the colour, then a light
    // line along the middle. cairo_stroke uses up the path, so it is built for each stroke.
    roundRect(bx, by, bw, bh, r);
    set(withAlpha(darker(c, 0.5), 0.9));
    cairo_set_line_width(cr, lw + 3);
    cairo_stroke(cr);
    roundRect(bx, by, bw, bh, r);
    set(c);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    roundRect(bx, by, bw, bh, r);
    set(withAlpha(lighter(c, 0.6), 0.8));
    cairo_set_line_width(cr, std::max(1.0, lw / 3));
    cairo_stroke(cr);
  }

  // Text items placed by design coordinates: "TEXT@x,y;TEXT@x,y" with the picture's centre at
  // (cx, cy) in the same frame (y up), so captions line up with the controls the screen places.
  void captions() const {
    std::string list = e->get("captions");
    if (list.empty()) return;
    const double cx = e->number("cx", w / 2.0), cy = e->number("cy", h / 2.0);
    const double size = e->number("captionsize", 26);
    const int highlight = static_cast<int>(e->number("captionhighlight", 0));  // 1-based, 0 none
    int index = 0;
    for (const auto& item : splitList(list, ';')) {
      // Counted before the checks below, so an item that is passed over still keeps its number and
      // captionhighlight= means the place in the list.
      ++index;
      // The last '@' separates text and position, so the text may hold one itself. A semicolon
      // cannot be part of a text, because the list was split at it.
      auto at = item.rfind('@');
      if (at == std::string::npos) continue;
      auto comma = item.find(',', at);
      if (comma == std::string::npos) continue;
      // The comma ends the first number for strtod. Both values are then moved from the design
      // frame into the picture, with y turned over.
      double x = std::strtod(item.c_str() + at + 1, nullptr) - (cx - w / 2.0);
      double y = h - (std::strtod(item.c_str() + comma + 1, nullptr) - (cy - h / 2.0));
      const double cw = e->number("captionwidth", w * 0.6);
      if (index == highlight) {
        // The selected tab: a lit plate behind its caption.
        roundRect(x - cw / 2, y - size * 0.8, cw, size * 1.6, size * 0.5);
        glossy(y - size * 0.8, y + size * 0.8, paletteColour("accent2"), darker(paletteColour("accent"), 0.3), 2);
      }
      label(item.substr(0, at), x, y, cw, size * 1.4, size, param("captioncolor", "ink"));
    }
  }

  void flame() const {
    double phase = e->number("phase", 0);
    Dice dice(hashOf(e->path) ^ 0x9e3779b9u);
    int tongues = static_cast<int>(e->number("tongues", 5));
    for (int layer = 0; layer < 3; ++layer) {
      for (int i = 0; i < tongues; ++i) {
        double t = (i + 0.5) / tongues;
        // The phase moves the tip like a pendulum, and i and layer shift the swing so that
        // neighbouring tongues do not move together.
        double wob = std::sin(phase * 2 * kPi + i * 1.7 + layer) * w * 0.06;
        // The height varies between 55 and 90 percent of the picture, less a quarter for each
        // further layer. The layers go from the large red tongues at the back to the small yellow
        // ones in front.
        double fh = h * (0.55 + 0.35 * std::fabs(std::sin(phase * 2 * kPi * 1.3 + i * 2.1))) * (1 - 0.25 * layer);
        double fw = w / tongues * (1.6 - 0.35 * layer);
        flamePath(w * t, h - 2, fw, fh, wob + (dice.next() - 0.5) * 4);
        Rgba top = layer == 0 ? Rgba{0.8, 0.1, 0.0, 0.55} : layer == 1 ? Rgba{1, 0.45, 0.05, 0.7} : Rgba{1, 0.9, 0.4, 0.85};
        // Fades from nothing at the tip to the layer's colour at the foot, so overlapping tongues
        // grow brighter towards the bottom.
        verticalGradient(h - fh, h, withAlpha(top, 0.0), top);
        cairo_fill(cr);
      }
    }
  }

  void ring() const {
    double phase = e->number("phase", 0);
    Rgba c = param("color", "accent");
    // A glow outside, a dark edge, the ring in a bevelled gold, a light line along its middle; the
    // glow pulses with the phase.
    const double pulse = 0.5 + 0.5 * std::cos(phase * 2 * kPi);
    // Glow, dark edge, gold and light line are strokes of falling width on nearly the same
    // outline, 10, 9, 6 and 1.5 pixels, so each leaves a border of the one before it.
    roundRect(5, 5, w - 10, h - 10, 18);
    set(withAlpha(lighter(c, 0.4), 0.25 + 0.25 * pulse));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    roundRect(8, 8, w - 16, h - 16, 16);
    set({0.08, 0.04, 0.0, 0.85});
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    roundRect(8, 8, w - 16, h - 16, 16);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgba a = lighter(c, 0.55), b = c, dk = darker(c, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, b.r, b.g, b.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, dk.r, dk.g, dk.b, 1);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    roundRect(8, 8, w - 16, h - 16, 16);
    set(withAlpha({1, 1, 0.9, 1}, 0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // sparkles travelling round the ring
    double perim = 2 * (w + h);
    for (int k = 0; k < 4; ++k) {
      // Four sparkles a quarter of the way round from each other. A phase of 1 carries each once
      // round the ring, so phases 0 and 1 give the same places. For 200 x 100 the way is 600 long,
      // and at phase 0 they stand at 0, 150, 300 and 450.
      double d = std::fmod((phase + k / 4.0) * perim, perim);
      double x, y;
      // Unrolls the distance along the top, down the right side, back along the bottom and up the
      // left side. The clamp below keeps the corners from pushing a star over the border.
      if (d < w) { x = d; y = 6; }
      else if (d < w + h) { x = w - 6; y = d - w; }
      else if (d < 2 * w + h) { x = w - (d - w - h); y = h - 6; }
      else { x = 6; y = h - (d - 2 * w - h); }
      x = std::clamp(x, 8.0, w - 8.0);
      y = std::clamp(y, 8.0, h - 8.0);
      star(x, y, 12, 3, 4, 0);
      set({1, 1, 0.85, 1});
      cairo_fill(cr);
    }
  }

  void shard() const {
    Dice dice(hashOf(e->path));
    Rgba c = param("color", "accent");
    if (e->get("smoke") == "1") {
      for (int i = 0; i < 5; ++i) {
        // Puffs of smoke are kept near the middle and fade out at their rim, so five overlapping
        // discs read as one cloud. A smoke picture ends after them without a splinter shape.
        double x = w * (0.3 + 0.4 * dice.next()), y = h * (0.3 + 0.4 * dice.next()), r = w * (0.2 + 0.15 * dice.next());
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        radial(x, y, r, {0.85, 0.85, 0.85, 0.6}, {0.6, 0.6, 0.6, 0});
        cairo_fill(cr);
      }
      return;
    }
    cairo_new_path(cr);
    // next() is below 1, so n is 5, 6 or 7. The corners go round at equal angles with radii
    // between 0.55 and 0.95 of the half size, which keeps the outline from crossing itself.
    int n = 5 + static_cast<int>(dice.next() * 3);
    for (int i = 0; i < n; ++i) {
      double a = 2 * kPi * i / n, r = 0.55 + 0.4 * dice.next();
      double x = w / 2.0 + (w / 2.0 - 2) * r * std::cos(a), y = h / 2.0 + (h / 2.0 - 2) * r * std::sin(a);
      if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    glossy(0, h, c, darker(c, 0.5), 2);
  }

  void glow() const {
    Rgba c = param("color", "accent");
    // The star's spikes are an addition: the round glow is drawn over them in either case.
    if (e->get("shape") == "star") {
      star(w / 2.0, h / 2.0, w / 2.0 - 1, w * 0.12, 4, 0);
      radial(w / 2.0, h / 2.0, w / 2.0, lighter(c, 0.8), withAlpha(c, 0.3));
      cairo_fill(cr);
    }
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0, 0, 2 * kPi);
    radial(w / 2.0, h / 2.0, w / 2.0, withAlpha(lighter(c, 0.7), 1.0), withAlpha(c, 0.0));
    cairo_fill(cr);
  }

  void rays() const {
    Rgba c = param("color", "accent");
    int n = static_cast<int>(e->number("rays", 16));
    double r = std::min(w, h) / 2.0;
    if (e->get("style") == "burst") {
      cairo_arc(cr, w / 2.0, h / 2.0, r, 0, 2 * kPi);
      radial(w / 2.0, h / 2.0, r, withAlpha(lighter(c, 0.5), 0.9), withAlpha(c, 0.0));
      cairo_fill(cr);
      return;
    }
    for (int i = 0; i < n; ++i) {
      // Each ray fills 30 percent of its share of the circle: 16 rays stand 22.5 degrees apart and
      // are 6.75 degrees wide. All go into one path and are filled once, so one radial fade runs
      // through them.
      double a0 = 2 * kPi * i / n, a1 = a0 + kPi / n * 0.6;
      cairo_move_to(cr, w / 2.0, h / 2.0);
      cairo_arc(cr, w / 2.0, h / 2.0, r, a0, a1);
      cairo_close_path(cr);
    }
    radial(w / 2.0, h / 2.0, r, withAlpha(lighter(c, 0.6), 0.85), withAlpha(c, 0.0));
    cairo_fill(cr);
  }

  void lobbyCard() const {
    Rgba bg = paletteColour("bg"), bg2 = paletteColour("bg2"), accent = paletteColour("accent");
    // The card may stand on a transparent strip (body= the card's own height from the top) where
    // a button placed behind it shows.
    const int body = static_cast<int>(e->number("body", h));
    if (body < h) {
      const int whole = h;
      // The card is drawn as if the picture ended at body, since its parts are all placed by h.
      // The full height is put back so that the strip below it is still part of the result.
      const_cast<Impl*>(this)->h = body;
      lobbyCardBody(bg, bg2, accent);
      const_cast<Impl*>(this)->h = whole;
      return;
    }
    lobbyCardBody(bg, bg2, accent);
  }

  void lobbyCardBody(Rgba bg, Rgba bg2, Rgba accent) const {
    roundRect(4, 4, w - 8, h - 8, 28);
    glossy(0, h, mix(accent, bg2, 0.3), darker(accent, 0.5), 6);
    roundRect(20, 20, w - 40, h - 40, 20);
    verticalGradient(0, h, lighter(bg2, 0.1), darker(bg, 0.2));
    cairo_fill(cr);
    Dice dice(hashOf(e->path));
    cairo_save(cr);
    roundRect(20, 20, w - 40, h - 40, 20);
    // Rays and stars reach past the inner face, and the clip keeps them off the rim.
    cairo_clip(cr);
    for (int i = 0; i < 14; ++i) {
      double a0 = 2 * kPi * i / 14;
      cairo_move_to(cr, w / 2.0, h * 0.45);
      cairo_arc(cr, w / 2.0, h * 0.45, h, a0, a0 + kPi / 28);
      cairo_close_path(cr);
    }
    set(withAlpha(accent, 0.12));
    cairo_fill(cr);
    scatterStars(dice, 40, 2, lighter(accent, 0.6), h);
    cairo_restore(cr);
    // The machine's god or hero (pic=) before a halo, its emblems (pics=, joined by ',') round it;
    // without a picture an icon.
    const std::string hero = e->get("pic");
    const double heroY = h * e->number("picy", 0.42);
    if (!hero.empty()) {
      cairo_save(cr);
      roundRect(20, 20, w - 40, h - 40, 20);
      cairo_clip(cr);
      cairo_arc(cr, w / 2.0, heroY, w * 0.36, 0, 2 * kPi);
      radial(w / 2.0, heroY, w * 0.36, withAlpha(lighter(accent, 0.6), 0.75), withAlpha(accent, 0.0));
      cairo_fill(cr);
      const auto emblems = splitList(e->get("pics"), ',');
      // Two emblems beside the hero's feet, two above its shoulders (below the name ribbon).
      const double box = w * 0.19;
      // Normally 11 percent of the height above the hero, but the emblem must stay 6 pixels below
      // the name ribbon, which ends at 0.195 of the height (centre 0.13 plus half of 0.13). The
      // result is an offset from heroY, and a negative one points up.
      const double upper = std::max(heroY - h * 0.11, h * 0.195 + box / 2 + 6) - heroY;
      const double spots[4][3] = {{0.2, 0.11, -0.25}, {0.8, 0.11, 0.25}, {0.2, upper / h, -0.1}, {0.8, upper / h, 0.1}};
      // There are four places, so further emblems are ignored.
      for (std::size_t i = 0; i < emblems.size() && i < 4; ++i) {
        picture(emblems[i], w * spots[i][0], heroY + h * spots[i][1], box, withAlpha({1, 1, 1, 1}, 0.8), spots[i][2]);
      }
      // Drawn after the emblems, so the hero covers them where they meet. The size is limited by
      // both the width and the height of the card.
      picture(hero, w / 2.0, heroY, std::min(w * 0.44, h * e->number("picsize", 0.4)), withAlpha({1, 1, 1, 1}, 0.9));
      cairo_restore(cr);
    } else {
      std::string ic = e->get("icon", "star");
      icon(ic, w / 2.0, h * 0.42, std::min(w, h) * 0.45, paletteColour("accent2"));
    }
    if (!e->get("label").empty()) {
      // The name on a ribbon in the machine's lettering.
      const double ry = h * 0.13, rh = h * 0.13;
      cairo_move_to(cr, 10, ry - rh / 2);
      cairo_line_to(cr, w - 10, ry - rh / 2);
      cairo_line_to(cr, w - 28, ry);
      cairo_line_to(cr, w - 10, ry + rh / 2);
      cairo_line_to(cr, 10, ry + rh / 2);
      cairo_line_to(cr, 28, ry);
      cairo_close_path(cr);
      glossy(ry - rh / 2, ry + rh / 2, paletteColour("accent2"), darker(accent, 0.4), 3);
      // The font comes from the entry, else from the palette's letters=, else it is the serif
      // face, so a card matches its machine's reels by default.
      text(e->get("label"), w / 2.0, ry, w - 80, rh * 0.9, rh * 0.8, e->get("font", paletteWord("letters", "serif")),
           lighter(accent, 0.2), darker(bg, 0.7), 3);
    }
    if (!e->get("sub").empty()) {
      roundRect(w * 0.15, h * 0.7, w * 0.7, h * 0.1, h * 0.05);
      glossy(h * 0.7, h * 0.8, paletteColour("accent2"), darker(accent, 0.4), 2);
      label(e->get("sub"), w / 2.0, h * 0.75, w * 0.64, h * 0.08, h * 0.06, paletteColour("ink"));
    }
  }

  void emblem() const {
    // One piece of a picture assembled from pieces down a column (slice="Y,TOP,BOTTOM": the piece's
    // centre and the whole picture's top and bottom, screen y): the piece shows its own part.
    const std::string slice = e->get("slice");
    double sy = 0, st = 0, sb = 0;
    // The slice is used only if three numbers can be read and the top lies above the bottom;
    // otherwise a free-standing icon is drawn.
    if (!slice.empty() && std::sscanf(slice.c_str(), "%lf,%lf,%lf", &sy, &st, &sb) == 3 && st > sb) {
      const double whole = st - sb, mid = (st + sb) / 2;
      cairo_save(cr);
      roundRect(1, 1, w - 2, h - 2, 6);
      cairo_clip(cr);
      // The picture's centre relative to this piece's centre, in picture rows (y down).
      const double cy = h / 2.0 + (sy - mid);
      const std::string pic = e->get("pic");
      if (!pic.empty()) {
        picture(pic, w / 2.0, cy, whole, {0, 0, 0, 0}, e->number("rotate", 0));
      } else {
        icon(e->get("icon", "sword"), w / 2.0, cy, whole, param("color", "accent"));
      }
      cairo_restore(cr);
      roundRect(1.5, 1.5, w - 3, h - 3, 6);
      set(withAlpha(lighter(param("color", "accent"), 0.5), 0.7));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      return;
    }
    // A free-standing icon with an optional caption below it.
    std::string ic = e->get("icon", "star");
    std::string cap = e->get("label");
    const double room = cap.empty() ? h : h * 0.78;
    // A sword is tall and narrow: let it use the height of a tall picture.
    double s = ic == "sword" ? std::min(room * 0.95, w / 0.46) : std::min(static_cast<double>(w), room);
    icon(ic, w / 2.0, cap.empty() ? h / 2.0 : s / 2.0, s, param("color", "accent"));
    if (!cap.empty()) label(cap, w / 2.0, h - h * 0.11, w * 0.95, h * 0.22, h * 0.18, paletteColour("ink"));
  }

  void paytable(const PageText& pages) const {
    Rgba bg = paletteColour("bg"), accent = paletteColour("accent");
    roundRect(2, 2, w - 4, h - 4, 18);
    verticalGradient(0, h, withAlpha(lighter(bg, 0.15), 0.96), withAlpha(darker(bg, 0.2), 0.96));
    cairo_fill_preserve(cr);
    set(accent);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    std::vector<std::string> lines;
    // Text computed for this path takes the place of the entry's lines=, which serves only pages
    // that were not computed.
    auto it = pages.find(e->path);
    if (it != pages.end()) {
      lines = it->second;
    } else {
      lines = splitList(e->get("lines"), ';');
    }
    std::string title = e->get("label");
    double y = 14;
    if (!title.empty()) {
      text(title, w / 2.0, y + 20, w * 0.9, 40, 32, "serif", accent, darker(bg, 0.6), 2);
      y += 48;
    }
    if (lines.empty()) return;
    // Lines with '|' are table rows of up to 6 cells; two columns of rows when many.
    std::size_t n = lines.size();
    bool pictures = false;  // rows that start with a symbol's picture
    for (const auto& l : lines) pictures = pictures || (!l.empty() && l[0] == '{');
    // Rows with pictures need more height, so the page turns to two columns from 7 rows on and not
    // only from 10.
    int columns = n > (pictures ? 6 : 9) ? 2 : 1;
    // Rounded up, so the first column takes the odd row: 11 rows in two columns give 6 and 5.
    std::size_t perColumn = (n + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
    bool prose = true;  // pages of sentences get taller rows than tables
    for (const auto& l : lines) prose = prose && l.find('|') == std::string::npos;
    // Rows are as high as the page allows, up to 52 pixels for prose and 38 for tables, so a short
    // page does not stretch to the bottom.
    double rowH = std::min(prose ? 52.0 : 38.0, (h - y - 12) / static_cast<double>(perColumn));
    double colW = (w - 24) / columns;
    std::size_t maxCells = 1;
    for (const auto& l : lines) maxCells = std::max(maxCells, splitList(l, '|').size());
    // One size for all symbol names and one for all pays of the page: the largest at which each fits.
    double nameSize = rowH * 0.46, paySize = rowH * 0.42;
    {
      cairo_set_font_options(cr, options);
      // The same widths for the first column and the pay slots as in the drawing loop below; if
      // one place changes, the other must follow, or texts no longer fit.
      const double firstW = colW * (pictures ? 0.4 : 0.34), cw = (colW - firstW) / static_cast<double>(std::max<std::size_t>(maxCells - 1, 1));
      for (const auto& l : lines) {
        auto cells = splitList(l, '|');
        if (cells.size() < 2) continue;
        std::string name = cells[0];
        double room = firstW - 8;
        if (!name.empty() && name[0] == '{' && name.find('}') != std::string::npos) {
          // The letter itself is the picture in such a row, so there is no name to measure. The
          // pays of the row are passed over as well.
          if (name.substr(1, name.find('}') - 1) == "rank") continue;
          name = name.substr(name.find('}') + 1);
          room = firstW - (rowH - 4) - 16;
        }
        cairo_text_extents_t ex;
        cairo_set_font_face(cr, const_cast<Impl*>(this)->face("condensed"));
        cairo_set_font_size(cr, 100);
        cairo_text_extents(cr, name.c_str(), &ex);
        // Measured at size 100 and scaled, which works because hinting is off. With 100 pixels of
        // room and an advance of 250, the name may be at most 100 * 97 / 250 = 38.8. The 3 pixels
        // taken off make way for the outline of 1.5 on both sides.
        if (ex.x_advance > 0) nameSize = std::min(nameSize, 100 * (room - 3) / ex.x_advance);
        cairo_set_font_face(cr, const_cast<Impl*>(this)->face("condensed"));
        for (std::size_t c = 1; c < cells.size(); ++c) {
          cairo_text_extents(cr, cells[c].c_str(), &ex);
          if (ex.x_advance > 0) paySize = std::min(paySize, 100 * (cw - 4 - 3) / ex.x_advance);
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      // Rows fill the first column from top to bottom before the second begins.
      int col = static_cast<int>(i / perColumn);
      double ry = y + rowH * static_cast<double>(i % perColumn);
      double x0 = 12 + colW * col;
      auto cells = splitList(lines[i], '|');
      if (i % 2 == 0) {
        cairo_rectangle(cr, x0 + 2, ry, colW - 4, rowH);
        set(withAlpha({1, 1, 1, 1}, 0.06));
        cairo_fill(cr);
      }
      // A line without '|' is a sentence and runs across the whole column.
      if (cells.size() == 1) {
        text(cells[0], x0 + colW / 2, ry + rowH / 2, colW - 16, rowH * 0.8, std::min(24.0, rowH * 0.55), "bold",
             paletteColour("ink"), darker(bg, 0.5), 1.5);
        continue;
      }
      double firstW = colW * (pictures ? 0.4 : 0.34);
      std::string name = cells[0], pic;
      bool rank = false;
      if (!name.empty() && name[0] == '{' && name.find('}') != std::string::npos) {
        // "{rank}K", "{1F989}OWL", "{}EXP": the symbol's picture on a small tile, then its name.
        pic = name.substr(1, name.find('}') - 1);
        name = name.substr(name.find('}') + 1);
        rank = pic == "rank";
      }
      if (!pic.empty()) {
        const double ts = rowH - 4, tx = x0 + 6, ty = ry + 2;
        roundRect(tx, ty, ts, ts, ts * 0.2);
        verticalGradient(ty, ty + ts, lighter(paletteColour("bg2"), 0.15), darker(paletteColour("bg"), 0.2));
        cairo_fill_preserve(cr);
        set(withAlpha(accent, 0.8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        if (rank) {
          static const std::map<std::string, std::string> tints = {
              {"J", "#3a86ff"}, {"Q", "#d81159"}, {"K", "#2b9348"}, {"A", "#f77f00"}, {"9", "#8338ec"}, {"10", "#00a6a6"}};
          auto t = tints.find(name);
          materialLetter(name, tx + ts / 2, ty + ts / 2, ts * 0.7, ts * 0.7, paletteWord("tile", "gold"),
                         paletteWord("letters", "serif"), colour(t == tints.end() ? "#8338ec" : t->second));
        } else {
          picture(pic, tx + ts / 2, ty + ts / 2, ts * 0.82);
        }
        const double nx = tx + ts + 6, nw = x0 + firstW - nx - 2;
        // A letter row shows its letter on the tile and nothing beside it. Other names are left
        // out when 12 pixels or less remain.
        if (!rank && nw > 12) {
          text(name, nx + nw / 2, ry + rowH / 2, nw, rowH * 0.7, nameSize, "condensed", accent, darker(bg, 0.5), 1.5);
        }
      } else {
        text(name, x0 + firstW / 2, ry + rowH / 2, firstW - 8, rowH * 0.8, rowH * 0.55, "bold", accent,
             darker(bg, 0.5), 1.5);
      }
      // Equal slots for the counts across the whole page, so the columns line up.
      double cw = (colW - firstW) / static_cast<double>(maxCells - 1);
      for (std::size_t c = 1; c < cells.size(); ++c) {
        // Cell c is centred in slot c, where the slots begin after the first column and their
        // number follows the longest row of the page. A shorter row therefore leaves its last
        // slots empty.
        text(cells[c], x0 + firstW + cw * (static_cast<double>(c) - 0.5), ry + rowH / 2, cw - 4, rowH * 0.8,
             paySize, "condensed", paletteColour("ink"), darker(bg, 0.5), 1.5);
      }
    }
  }

  Image run(const Entry& entry, const Palette* palette, const PageText& pages) {
    // Sets every per-picture field before a look is called, since the looks read them without
    // checking. The new surface starts out fully transparent.
    e = &entry;
    pal = palette;
    w = entry.width;
    h = entry.height;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    const std::string& look = entry.look;
    if (look == "backdrop") backdrop();
    else if (look == "landscape") landscape();
    else if (look == "reelframe") reelFrame();
    else if (look == "panel") panel();
    else if (look == "button") button();
    else if (look == "symbol") offsetSymbol();
    else if (look == "banner") banner();
    else if (look == "card") card();
    else if (look == "coin") coin();
    else if (look == "egg") egg();
    else if (look == "bar") bar();
    else if (look == "toggle") toggle();
    else if (look == "arrow") arrow();
    else if (look == "flame") flame();
    else if (look == "ring") ring();
    else if (look == "shard") shard();
    else if (look == "glow") glow();
    else if (look == "rays") rays();
    else if (look == "lobbycard") lobbyCard();
    else if (look == "emblem") emblem();
    else if (look == "paytable") paytable(pages);
    else if (look == "outline") outline();
    // These two run for every look and lie on top of it. They expect w and h to be the picture's
    // own size again, so a look that changes them must restore them.
    plates();
    captions();
    // A cairo context keeps its first error and ignores the calls after it, so one check at the
    // end covers the whole drawing. It is read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cr = nullptr;
    cairo_surface_flush(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      throw std::runtime_error("cairo: " + std::string(cairo_status_to_string(status)) + " drawing " + entry.path);
    }
    // Premultiplied native-endian ARGB -> straight RGBA.
    Image out(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // cairo may pad its rows, so the source moves by the stride while the output is packed
    // tightly.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = row[x];
        unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        // Colour cannot be recovered without alpha, and the division below needs a divisor, so
        // clear pixels become four zeros.
        if (a == 0) {
          o[0] = o[1] = o[2] = o[3] = 0;
        } else {
          // Undoes the premultiplication, and a / 2 rounds to the nearest value: 64 at alpha 128
          // gives (16320 + 64) / 128 = 128. The cap holds the result within one byte.
          o[0] = static_cast<std::uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
          o[1] = static_cast<std::uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
          o[2] = static_cast<std::uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
          o[3] = static_cast<std::uint8_t>(a);
        }
      }
    }
    cairo_surface_destroy(surface);
    return out;
  }
};

// Painter owns the Impl and frees it in its destructor. Starting FreeType may throw here, while
// the fonts are opened only when a picture first needs them.
Painter::Painter(std::string fontDir) : impl_(new Impl(std::move(fontDir))) {}
Painter::~Painter() { delete impl_; }

// This list must match the chain in Impl::run. A name found only here would give an empty picture,
// and one found only there would be refused by paint().
bool Painter::knowsLook(const std::string& look) {
  static const char* looks[] = {"backdrop", "landscape", "reelframe", "panel", "button", "symbol", "banner",
                                "card",     "coin",      "egg",       "bar",   "toggle", "arrow",  "flame",
                                "ring",     "shard",     "glow",      "rays",  "lobbycard", "emblem", "paytable",
                                "outline"};
  return std::find(std::begin(looks), std::end(looks), look) != std::end(looks);
}

// Throws for an unknown look, for a font that cannot be opened and for a cairo error. Each call
// rewrites the fields in Impl, so threads that paint at the same time need a Painter each.
Image Painter::paint(const Entry& entry, const Palette* palette, const PageText& pages) {
  if (!knowsLook(entry.look)) throw std::runtime_error("unknown look \"" + entry.look + "\" for " + entry.path);
  return impl_->run(entry, palette, pages);
}

}  // namespace velmora::assetgen
