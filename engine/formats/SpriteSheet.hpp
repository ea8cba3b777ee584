// Sprite-sheet property lists: the frames of one atlas picture (frame formats 0 to 3, rotated
// frames, trim offsets, source sizes, aliases) and the metadata naming the picture. A plain value;
// the sprite-frame cache turns it into sprite frames.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Parsed.hpp"
#include "engine/formats/Plist.hpp"

namespace stage {

struct SheetFrame {
  std::string name;
  // The frame's place in the atlas, pixels, origin at the top-left; width/height are those of the
  // upright (unrotated) frame, so a rotated frame covers height x width pixels of the atlas.
  float x = 0, y = 0, width = 0, height = 0;
  bool rotated = false;  // stored turned a quarter clockwise in the atlas
  // From the centre of the untrimmed picture to the centre of the trimmed one, y up.
  float offsetX = 0, offsetY = 0;
  // The untrimmed picture's size.
  float sourceWidth = 0, sourceHeight = 0;
  std::vector<std::string> aliases;  // other names of the same frame (format 3)
};

struct SpriteSheetDefinition {
  int format = 0;
  std::string textureFileName;  // as written (relative to the sheet's folder), may be empty
  float textureWidth = 0, textureHeight = 0;  // from the metadata "size" when given
  std::vector<SheetFrame> frames;  // in file order
};

// Builds a sheet from a parsed property list; name labels error messages.
[[nodiscard]] Parsed<SpriteSheetDefinition> spriteSheetFromPlist(const PlistValue& root, const std::string& name);
// Parses the text of a sheet property list.
[[nodiscard]] Parsed<SpriteSheetDefinition> parseSpriteSheet(std::string_view text, const std::string& name);
// Reads and parses the sheet property list at path.
[[nodiscard]] Parsed<SpriteSheetDefinition> readSpriteSheetFile(const std::string& path);

// Reads the numbers of a geometry string such as "{{1,2},{3,4}}" or "{5,6}"; false unless exactly
// count numbers are present.
[[nodiscard]] bool parseGeometryString(std::string_view text, float* out, int count);

}  // namespace stage
