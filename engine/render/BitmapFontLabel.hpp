// A label drawn from a bitmap font (BMFont text .fnt with its page pictures): kerning, several
// lines ('\n'), line height, optional wrapping at a fixed width with left/centre/right alignment.
// The content size follows the text (automatic width) unless a width is set. The node's colour,
// opacity, scale and anchor apply as to any node.
//
// Fonts are parsed once and shared by all labels (page pictures through the texture cache). A font
// that cannot be read is logged once; its labels draw nothing and measure zero. Autoreleased by
// create(). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/formats/BMFont.hpp"
#include "engine/render/TextAlignment.hpp"

namespace stage {

class BitmapFontLabel : public Node {
 public:
  // A label of text in the font of fntFile; width > 0 wraps lines at that width.
  static BitmapFontLabel* create(const std::string& text, const std::string& fntFile, float width = 0,
                                 TextAlignment alignment = TextAlignment::Left);
  // The initialiser used by create().
  bool initWithString(const std::string& text, const std::string& fntFile, float width, TextAlignment alignment);

  // The text shown (UTF-8); a change lays the glyphs out again.
  void setString(const std::string& text);
  [[nodiscard]] const std::string& getString() const { return text_; }
  // Another font file.
  void setFntFile(const std::string& fntFile);
  [[nodiscard]] const std::string& getFntFile() const { return fntFile_; }
  // Wrapping width in points (0: each line as wide as its text).
  void setWidth(float width);
  [[nodiscard]] float getWidth() const { return width_; }
  // How lines shorter than the label's width are placed.
  void setAlignment(TextAlignment alignment);
  [[nodiscard]] TextAlignment getAlignment() const { return alignment_; }
  // The blend function of the glyphs (alpha by default).
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  [[nodiscard]] BlendFunc getBlendFunc() const { return blend_; }

  // The parsed font, or null when it could not be loaded.
  [[nodiscard]] const BMFontDefinition* getFont() const;
  // The number of glyph quads laid out.
  [[nodiscard]] std::size_t glyphCount() const { return glyphs_.size(); }
  // The number of lines laid out.
  [[nodiscard]] int lineCount() const { return lines_; }

  // Emits one quad per glyph (one batch per run of glyphs on the same page).
  void draw(const RenderContext& ctx) override;

  // Forgets every parsed font (labels keep theirs until they change font).
  static void purgeCachedFonts();

  struct Font;

 protected:
  BitmapFontLabel() = default;

 private:
  struct Glyph {
    Rect rect;  // node space
    Vec2 uv[4];  // bottom-left, bottom-right, top-left, top-right
    int page;
  };
  void layout();

  std::string text_;
  std::string fntFile_;
  float width_ = 0;
  TextAlignment alignment_ = TextAlignment::Left;
  BlendFunc blend_ = BlendFunc::alpha();
  std::shared_ptr<Font> font_;
  std::vector<Glyph> glyphs_;
  int lines_ = 0;
};

}  // namespace stage
