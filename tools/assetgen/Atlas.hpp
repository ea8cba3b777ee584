// Packs the frames of one sprite sheet into an atlas texture and writes its XML property list
// (format 2: frame, offset, rotated, sourceColorRect, sourceSize; metadata with the texture name).
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Image.hpp"

namespace velmora::assetgen {

struct AtlasFrame {
  std::string name;
  Image image;
  int x = 0;  // placement in the atlas, filled by packAtlas
  int y = 0;
};

// Places every frame (2 points apart, power-of-two atlas width and height) and returns the atlas.
// The placement depends only on the frames' sizes and order.
[[nodiscard]] Image packAtlas(std::vector<AtlasFrame>& frames);

// The plist text for the packed frames; textureName is the file name of the atlas as the sheet
// names it (relative to the sheet's folder).
[[nodiscard]] std::string sheetPlist(const std::vector<AtlasFrame>& frames, const std::string& textureName,
                                     int atlasWidth, int atlasHeight);

}  // namespace velmora::assetgen
