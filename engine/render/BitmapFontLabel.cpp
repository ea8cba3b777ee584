/*
 * Lays out text in a bitmap font and draws it as one quad per visible glyph. loadFont() parses a
 * font file and loads its pages, and labels naming the same path share the result through a cache.
 * Changing the text, font, width or alignment runs layout(), which rebuilds glyphs_, the line
 * count and the content size; draw() only transforms the stored quads. A label whose font did not
 * load has no glyphs and a size of zero. The caches have no lock, so calls must not overlap
 * between threads.
 */
#include "engine/render/BitmapFontLabel.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {

// pages runs parallel to definition.pages, and a glyph's page number indexes it. Labels hold a
// shared pointer, so a font stays alive after the cache is purged.
struct BitmapFontLabel::Font {
  BMFontDefinition definition;
  std::vector<RefPtr<Texture>> pages;
};

namespace {

std::unordered_map<std::string, std::shared_ptr<BitmapFontLabel::Font>>& fontCache() {
  static std::unordered_map<std::string, std::shared_ptr<BitmapFontLabel::Font>> cache;
  return cache;
}

std::unordered_set<std::string>& reportedFonts() {
  static std::unordered_set<std::string> reported;
  return reported;
}

// Only successes are cached: a font that failed is tried again on the next call, but its error is
// logged once until purgeCachedFonts().
std::shared_ptr<BitmapFontLabel::Font> loadFont(const std::string& fntFile) {
  auto& cache = fontCache();
  if (auto it = cache.find(fntFile); it != cache.end()) return it->second;
  std::string error;
  std::shared_ptr<BitmapFontLabel::Font> font;
  if (!FileUtils::shared().isFileExist(fntFile)) {
    error = "missing font \"" + fntFile + "\"";
  } else if (auto text = FileUtils::shared().readText(fntFile); !text) {
    error = "cannot read font \"" + fntFile + "\"";
  } else if (auto parsed = parseBMFont(*text, fntFile); !parsed) {
    error = parsed.error();
  } else {
    font = std::make_shared<BitmapFontLabel::Font>();
    font->definition = std::move(*parsed);
    const auto slash = fntFile.find_last_of('/');
    // Page names are relative to the font file: "fonts/a.fnt" gives "fonts/", while "a.fnt" gives
    // an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : fntFile.substr(0, slash + 1);
    for (const std::string& page : font->definition.pages) {
      font->pages.emplace_back(TextureCache::shared().addImage(folder + page));
    }
  }
  if (!font) {
    if (reportedFonts().insert(fntFile).second) log("font> %s", error.c_str());
    return nullptr;
  }
  cache[fntFile] = font;
  reportedFonts().erase(fntFile);
  return font;
}

}  // namespace

// Existing labels keep the font they hold; setFntFile() with an unchanged name returns early and
// does not reload it.
void BitmapFontLabel::purgeCachedFonts() {
  fontCache().clear();
  reportedFonts().clear();
}

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fntFile, float width,
                                         TextAlignment alignment) {
  auto* label = new BitmapFontLabel();
  if (label->init() && label->initWithString(text, fntFile, width, alignment)) {
    label->autorelease();
    return label;
  }
  delete label;
  return nullptr;
}

bool BitmapFontLabel::initWithString(const std::string& text, const std::string& fntFile, float width,
                                     TextAlignment alignment) {
  text_ = text;
  fntFile_ = fntFile;
  // Zero, which negative widths also become, means no wrapping.
  width_ = std::max(0.0f, width);
  alignment_ = alignment;
  setAnchorPoint({0.5f, 0.5f});
  font_ = loadFont(fntFile);
  layout();
  // True even when the font is missing: the label stays empty until setFntFile() names one that
  // loads.
  return true;
}

void BitmapFontLabel::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void BitmapFontLabel::setFntFile(const std::string& fntFile) {
  if (fntFile == fntFile_) return;
  fntFile_ = fntFile;
  font_ = loadFont(fntFile);
  layout();
}

void BitmapFontLabel::setWidth(float width) {
  width_ = std::max(0.0f, width);
  layout();
}

void BitmapFontLabel::setAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  layout();
}

const BMFontDefinition* BitmapFontLabel::getFont() const { return font_ ? &font_->definition : nullptr; }

// Works in three passes: split the text into lines, measure them, then place the glyphs, since
// alignment needs the widths first.
void BitmapFontLabel::layout() {
  glyphs_.clear();
  lines_ = 0;
  if (!font_) {
    setContentSize({0, 0});
    return;
  }
  const BMFontDefinition& f = font_->definition;
  const std::vector<std::uint32_t> text = decodeUtf8(text_);

  // Split into lines: hard breaks, then (with a width) breaks at the last space that fits.
  std::vector<std::vector<std::uint32_t>> lines(1);
  // prev 0 marks the start of a line, where no kerning applies. A character without a glyph adds
  // no advance of its own.
  auto advanceOf = [&f](std::uint32_t prev, std::uint32_t cp) {
    const BMFontGlyph* g = f.glyph(cp);
    return (g ? g->xadvance : 0) + (prev != 0 ? f.kerning(prev, cp) : 0);
  };
  for (std::uint32_t cp : text) {
    if (cp == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(cp);
    if (width_ <= 0) continue;
    // Measures the whole line again after each character so that kerning counts; the cost grows
    // with the square of the line length.
    float w = 0;
    std::uint32_t prev = 0;
    for (std::uint32_t c : lines.back()) {
      w += static_cast<float>(advanceOf(prev, c));
      prev = c;
    }
    // A space never causes a break itself; it may overhang until the next visible character forces
    // one.
    if (w > width_ && cp != ' ') {
      auto& line = lines.back();
      auto space = std::find(line.rbegin(), line.rend(), static_cast<std::uint32_t>(' '));
      // Without a space there is nowhere to break, so a single long word stays whole and runs past
      // the width.
      if (space != line.rend()) {
        // For "ab cd" the space has index 2 and cut is 3: the rest is "cd", and resizing to 2
        // leaves "ab", dropping the space.
        const auto cut = static_cast<std::size_t>(line.rend() - space);  // index after the space
        std::vector<std::uint32_t> rest(line.begin() + static_cast<long>(cut), line.end());
        line.resize(cut - 1);
        // May reallocate lines, so the reference line must not be used after this.
        lines.push_back(std::move(rest));
      }
    }
  }

  std::vector<float> widths;
  for (const auto& line : lines) {
    float pen = 0;
    std::uint32_t prev = 0;
    for (std::uint32_t cp : line) {
      pen += static_cast<float>(advanceOf(prev, cp));
      prev = cp;
    }
    widths.push_back(pen);
  }
  const float maxWidth = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  const float boxWidth = width_ > 0 ? width_ : maxWidth;
  const float lineHeight = static_cast<float>(f.lineHeight);
  // At least 1, as an empty text still has one empty line and so the height of one line.
  lines_ = static_cast<int>(lines.size());
  const float boxHeight = lineHeight * static_cast<float>(lines_);

  for (std::size_t li = 0; li < lines.size(); ++li) {
    // The share is the part of the free space left of the line. A line wider than the box makes
    // that space negative, so a nonzero share starts it left of 0.
    float pen = (boxWidth - widths[li]) * alignmentShare(alignment_);
    // y points up: three lines of height 20 have their tops at 60, 40 and 20.
    const float top = boxHeight - lineHeight * static_cast<float>(li);
    std::uint32_t prev = 0;
    for (std::uint32_t cp : lines[li]) {
      const BMFontGlyph* g = f.glyph(cp);
      if (prev != 0) pen += static_cast<float>(f.kerning(prev, cp));
      prev = cp;
      if (g == nullptr) continue;
      // Glyphs without a picture, as a space often is, only move the pen.
      if (g->width > 0 && g->height > 0) {
        Texture* page = font_->pages[static_cast<std::size_t>(g->page)].get();
        const float tw = static_cast<float>(page->width()), th = static_cast<float>(page->height());
        Glyph q;
        // yoffset runs down from the line's top: with top 40, yoffset 3 and height 12 the quad
        // spans y 25 to 37.
        q.rect = Rect{pen + static_cast<float>(g->xoffset), top - static_cast<float>(g->yoffset + g->height),
                      static_cast<float>(g->width), static_cast<float>(g->height)};
        const float u0 = static_cast<float>(g->x) / tw, u1 = static_cast<float>(g->x + g->width) / tw;
        const float v0 = static_cast<float>(g->y) / th, v1 = static_cast<float>(g->y + g->height) / th;
        // v grows downward in the page, so the bottom corners take v1. The order bottom-left,
        // bottom-right, top-left, top-right has to match corners in draw().
        q.uv[0] = {u0, v1};
        q.uv[1] = {u1, v1};
        q.uv[2] = {u0, v0};
        q.uv[3] = {u1, v0};
        q.page = g->page;
        glyphs_.push_back(q);
      }
      pen += static_cast<float>(g->xadvance);
    }
  }
  setContentSize({boxWidth, boxHeight});
}

void BitmapFontLabel::draw(const RenderContext& ctx) {
  if (ctx.renderer == nullptr || !font_ || glyphs_.empty()) return;
  const Color4B c = ctx.modulate();
  for (const Glyph& g : glyphs_) {
    const Vec2 corners[4] = {{g.rect.minX(), g.rect.minY()},
                             {g.rect.maxX(), g.rect.minY()},
                             {g.rect.minX(), g.rect.maxY()},
                             {g.rect.maxX(), g.rect.maxY()}};
    Vertex v[4];
    // The transform is applied at each draw, so moving the label needs no new layout.
    for (int i = 0; i < 4; ++i) v[i] = Vertex{ctx.transform.apply(corners[i]), c, g.uv[i]};
    ctx.renderer->addQuad(font_->pages[static_cast<std::size_t>(g.page)].get(), blend_, v);
  }
}

}  // namespace stage
