// A label drawn with an outline font from the system (FreeType): the text is rendered into a
// picture of its own (white, coverage in alpha), shown like a sprite, so the node's colour tints it.
// Several lines ('\n'), wrapping at the width of the given dimensions, left/centre/right alignment.
// The content size is the text's size unless dimensions are given.
//
// Font names: a path or resource name of a .ttf/.otf file, or a family name mapped onto the DejaVu
// fonts of the system ("Arial", "Helvetica", "" -> DejaVu Sans; names containing "Bold" -> bold;
// "Mono"/"Courier" -> DejaVu Sans Mono; "Serif"/"Times" -> DejaVu Serif). A font that cannot be
// opened is logged once and DejaVu Sans is used; when no font opens at all the label is empty.
// Autoreleased by create(). Main thread only.
#pragma once

#include <string>

#include "engine/render/Sprite.hpp"
#include "engine/render/TextAlignment.hpp"

namespace stage {

class SystemFontLabel : public Sprite {
 public:
  static SystemFontLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                 Size dimensions = {}, TextAlignment alignment = TextAlignment::Left);
  bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                      TextAlignment alignment);

  void setString(const std::string& text);
  [[nodiscard]] const std::string& getString() const { return text_; }
  void setFontName(const std::string& fontName);
  [[nodiscard]] const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  [[nodiscard]] float getFontSize() const { return fontSize_; }
  void setDimensions(Size dimensions);
  [[nodiscard]] Size getDimensions() const { return dimensions_; }
  void setAlignment(TextAlignment alignment);
  [[nodiscard]] TextAlignment getAlignment() const { return alignment_; }

  // The font file a name resolves to (before falling back).
  [[nodiscard]] static std::string fontFileFor(const std::string& fontName);

 protected:
  SystemFontLabel() = default;

 private:
  void render();

  std::string text_;
  std::string fontName_;
  float fontSize_ = 12;
  Size dimensions_;
  TextAlignment alignment_ = TextAlignment::Left;
};

}  // namespace stage
