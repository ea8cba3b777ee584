// Draws the pictures of the manifest with cairo: shapes, gradients, outlines and text labels in the
// machine's palette. Text uses the DejaVu faces loaded from their files, so the output does not
// depend on the font configuration of the machine. One Painter per thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Image.hpp"
#include "tools/assetgen/Manifest.hpp"

namespace velmora::assetgen {

// Extra text a picture may carry that is computed, not written in the manifest (the pay tables).
using PageText = std::map<std::string, std::vector<std::string>>;

class Painter {
 public:
  // fontDir holds the DejaVu TrueType files.
  explicit Painter(std::string fontDir);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Renders one picture or frame entry; unknown looks are an error naming the entry.
  [[nodiscard]] Image paint(const Entry& entry, const Palette* palette, const PageText& pages);

  // True when the look is one this painter knows.
  [[nodiscard]] static bool knowsLook(const std::string& look);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace velmora::assetgen
