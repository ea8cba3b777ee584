/*
 * Turns a string into a white picture with glyph coverage in alpha, using FreeType. Creation and
 * the setters store their value and end in render(), which resolves the font file, breaks the text
 * into measured lines, sizes a pixel buffer and draws the glyphs into it. Opened faces are shared
 * by all labels through one process-wide object, so render() has to set the pixel size each time
 * before it measures anything.
 */
#include "engine/render/SystemFontLabel.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"

namespace stage {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// The FreeType library and the faces opened so far, for the life of the process.
class Faces {
 public:
  static Faces& shared() {
    static Faces faces;
    return faces;
  }
  Faces(const Faces&) = delete;
  Faces& operator=(const Faces&) = delete;

  // Failures are stored as null too, so a path that did not open is not tried again during the
  // process.
  FT_Face face(const std::string& path) {
    if (library_ == nullptr) return nullptr;
    if (auto it = faces_.find(path); it != faces_.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) face = nullptr;
    faces_[path] = face;
    return face;
  }

  // True the first time a key is seen. Font paths and "size:" keys share the one set.
  bool reportOnce(const std::string& what) { return reported_.insert(what).second; }

 private:
  Faces() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~Faces() {
    // Faces go before the library, because FT_Done_FreeType also destroys the faces that belong to
    // it and would leave these pointers dangling.
    for (auto& [path, face] : faces_) {
      if (face != nullptr) FT_Done_Face(face);
    }
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  FT_Library library_ = nullptr;
  std::unordered_map<std::string, FT_Face> faces_;
  std::unordered_set<std::string> reported_;
};

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 are where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The length test comes first, as the subtraction would wrap around for a string shorter than
  // the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Matching ignores case and looks for parts of the name: "Courier Bold" gives
// DejaVuSansMono-Bold.ttf. Mono is tested before serif, so a name with both is mono.
std::string SystemFontLabel::fontFileFor(const std::string& fontName) {
  const std::string l = lower(fontName);
  if (endsWith(l, ".ttf") || endsWith(l, ".otf") || endsWith(l, ".ttc")) {
    const std::string full = FileUtils::shared().fullPathForFilename(fontName);
    // An unresolved file name is passed on unchanged, so FreeType can still try it as a path.
    return full.empty() ? fontName : full;
  }
  const bool bold = l.find("bold") != std::string::npos;
  std::string family = "DejaVuSans";
  if (l.find("mono") != std::string::npos || l.find("courier") != std::string::npos) {
    // The "sans" test keeps names such as "Sans Serif" out of the serif family.
    family = "DejaVuSansMono";
  } else if (l.find("serif") != std::string::npos && l.find("sans") == std::string::npos) {
    family = "DejaVuSerif";
  } else if (l.find("times") != std::string::npos || l.find("georgia") != std::string::npos) {
    family = "DejaVuSerif";
  }
  return std::string(kFontFolder) + family + (bold ? "-Bold" : "") + ".ttf";
}

SystemFontLabel* SystemFontLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                         Size dimensions, TextAlignment alignment) {
  auto* label = new SystemFontLabel();
  if (label->init() && label->initWithString(text, fontName, fontSize, dimensions, alignment)) {
    label->autorelease();
    return label;
  }
  // Autorelease happens only after success, so no release is pending here and the label can be
  // deleted directly.
  delete label;
  return nullptr;
}

bool SystemFontLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                     Size dimensions, TextAlignment alignment) {
  text_ = text;
  fontName_ = fontName;
  // A size of zero or less becomes 12 here, whereas setFontSize() keeps the current size.
  fontSize_ = fontSize > 0 ? fontSize : 12;
  dimensions_ = dimensions;
  alignment_ = alignment;
  render();
  return true;
}

void SystemFontLabel::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  render();
}

void SystemFontLabel::setFontName(const std::string& fontName) {
  fontName_ = fontName;
  render();
}

void SystemFontLabel::setFontSize(float size) {
  fontSize_ = size > 0 ? size : fontSize_;
  render();
}

void SystemFontLabel::setDimensions(Size dimensions) {
  dimensions_ = dimensions;
  render();
}

void SystemFontLabel::setAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  render();
}

// Rebuilds the whole picture from the stored fields. Measuring and drawing must add up kerning and
// advances in the same way, or aligned lines would end up off their place.
void SystemFontLabel::render() {
  Faces& faces = Faces::shared();
  const std::string path = fontFileFor(fontName_);
  FT_Face face = faces.face(path);
  if (face == nullptr) {
    if (faces.reportOnce(path)) log("font> cannot open the font \"%s\" (for \"%s\"); using DejaVu Sans", path.c_str(), fontName_.c_str());
    face = faces.face(std::string(kFontFolder) + "DejaVuSans.ttf");
  }
  // Whole pixels, at least one: 12.5 becomes 13, and 0.4 rounds to 0 and is raised to 1.
  const auto pixels = static_cast<FT_UInt>(std::max(1.0f, std::round(fontSize_)));
  if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, pixels) != 0) {
    // Without a usable font the label shows one transparent pixel and has no size.
    setTexture(Texture::create(1, 1, std::vector<std::uint8_t>(4, 0), "<text>"));
    setContentSize({0, 0});
    return;
  }
  // FreeType gives metrics in 1/64 pixel, so 832 means 13 pixels.
  const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
  const float lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
  const bool kerning = FT_HAS_KERNING(face);

  // The width cp adds after prev; prev 0 marks the start of a line and skips kerning. A glyph that
  // fails to load adds no advance.
  auto advance = [&](std::uint32_t prev, std::uint32_t cp) {
    const FT_UInt gi = FT_Get_Char_Index(face, cp);
    float a = 0;
    if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) == 0) a = static_cast<float>(face->glyph->advance.x) / 64.0f;
    if (kerning && prev != 0) {
      FT_Vector k{};
      FT_Get_Kerning(face, FT_Get_Char_Index(face, prev), gi, FT_KERNING_DEFAULT, &k);
      a += static_cast<float>(k.x) / 64.0f;
    }
    return a;
  };

  // Lines: hard breaks, then breaks at the last space that fits the wrapping width.
  std::vector<std::vector<std::uint32_t>> lines(1);
  // Runs parallel to lines. Both start with one entry, so an empty text still has a line and
  // max_element has something to point at.
  std::vector<float> widths(1, 0.0f);
  for (std::uint32_t cp : decodeUtf8(text_)) {
    if (cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      continue;
    }
    auto& line = lines.back();
    widths.back() += advance(line.empty() ? 0 : line.back(), cp);
    line.push_back(cp);
    // A space may hang over the edge without a break; the next other character then triggers it.
    if (dimensions_.width > 0 && widths.back() > dimensions_.width && cp != ' ') {
      auto space = std::find(line.rbegin(), line.rend(), static_cast<std::uint32_t>(' '));
      if (space != line.rend()) {
        // The reverse distance is the index just after the space. For "ab cd" it is 3: rest
        // becomes "cd" and the line shrinks to 2 characters, dropping the space. With no space
        // found, the long word stays whole and runs past the width.
        const auto cut = static_cast<std::size_t>(line.rend() - space);
        std::vector<std::uint32_t> rest(line.begin() + static_cast<long>(cut), line.end());
        line.resize(cut - 1);
        float w = 0;
        for (std::size_t i = 0; i < line.size(); ++i) w += advance(i == 0 ? 0 : line[i - 1], line[i]);
        widths.back() = w;
        float rw = 0;
        // Measured afresh because the first character of rest no longer has kerning against the
        // space before it.
        for (std::size_t i = 0; i < rest.size(); ++i) rw += advance(i == 0 ? 0 : rest[i - 1], rest[i]);
        lines.push_back(std::move(rest));
        widths.push_back(rw);
      }
    }
  }
  const float textWidth = *std::max_element(widths.begin(), widths.end());
  const float boxW = dimensions_.width > 0 ? dimensions_.width : std::ceil(textWidth);
  const float boxH = dimensions_.height > 0 ? dimensions_.height : std::ceil(lineHeight * static_cast<float>(lines.size()));
  // A picture larger than renderers take is cut (and said so once per text size).
  constexpr int kMaxSide = 8192;
  if ((boxW > kMaxSide || boxH > kMaxSide) && faces.reportOnce("size:" + std::to_string(boxW) + "x" + std::to_string(boxH))) {
    log("font> a %.0fx%.0f text picture is cut to %d pixels a side", boxW, boxH, kMaxSide);
  }
  // At least one pixel, since an empty text measures 0 wide.
  const int w = std::max(1, static_cast<int>(std::min(boxW, static_cast<float>(kMaxSide))));
  const int h = std::max(1, static_cast<int>(std::min(boxH, static_cast<float>(kMaxSide))));
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  // Drawing below writes alpha only, so every pixel needs its white now.
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;

  for (std::size_t li = 0; li < lines.size(); ++li) {
    // The free width is shared out by alignment: a 60-pixel line in a box of 100 starts at 0, 20
    // or 40. A line wider than the box gives a negative start when centred or right-aligned, and
    // its left end is clipped.
    float pen = (boxW - widths[li]) * alignmentShare(alignment_);
    const float baseline = ascender + lineHeight * static_cast<float>(li);
    std::uint32_t prev = 0;
    for (std::uint32_t cp : lines[li]) {
      const FT_UInt gi = FT_Get_Char_Index(face, cp);
      if (kerning && prev != 0) {
        FT_Vector k{};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, prev), gi, FT_KERNING_DEFAULT, &k);
        pen += static_cast<float>(k.x) / 64.0f;
      }
      prev = cp;
      if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER) != 0) continue;
      // The slot belongs to the face and the next FT_Load_Glyph overwrites it, so the bitmap is
      // copied out within this pass.
      const FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      const int ox = static_cast<int>(std::lround(pen)) + g->bitmap_left;
      // bitmap_top counts upwards from the baseline while picture rows count downwards, hence the
      // subtraction.
      const int oy = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (unsigned row = 0; row < bm.rows; ++row) {
          const int y = oy + static_cast<int>(row);
          if (y < 0 || y >= h) continue;
          for (unsigned col = 0; col < bm.width; ++col) {
            const int x = ox + static_cast<int>(col);
            if (x < 0 || x >= w) continue;
            // Rows are pitch bytes apart, which need not equal the width. The cast to long keeps
            // the product signed, as pitch can be negative.
            const std::uint8_t cov = bm.buffer[static_cast<long>(row) * bm.pitch + col];
            std::uint8_t& a = rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3];
            // Neighbouring glyph boxes can overlap; taking the larger coverage keeps an empty
            // corner from erasing the previous glyph.
            a = std::max(a, cov);
          }
        }
      }
      // The pen keeps its fraction and is rounded only for placing, so rounding errors do not add
      // up along the line.
      pen += static_cast<float>(g->advance.x) / 64.0f;
    }
  }
  Texture* tex = Texture::create(w, h, std::move(rgba), "<text>");
  if (tex != nullptr) setTexture(tex);
  // Uses the box rather than w and h, so a picture cut at kMaxSide still reports the full layout
  // size.
  setContentSize({boxW, boxH});
}

}  // namespace stage
