// Shared helpers of the render tests: a temporary resource folder, pictures written into it, and
// drawing a node tree into an off-screen backend.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Node.hpp"
#include "engine/formats/Image.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "tests/support/StageHarness.hpp"

namespace stage::test {

// Gives each test a fresh resource folder (the FileUtils root), fresh caches and an empty release
// pool at the end: the stage harness's resource folder.
class RenderTest : public velmora::testsupport::StageHarness {
 protected:
  void SetUp() override;

  // Writes a file (folders created) under the resource folder; returns its resource name.
  std::string writeFile(const std::string& name, const std::string& bytes);
  std::string writePng(const std::string& name, const Image& image);
  std::string writePvrCcz(const std::string& name, const Image& image);

  // Draws root (the whole tree) into backend with frame = world space, cleared to clear.
  static void drawScene(Node* root, OffscreenBackend& backend, Color4B clear = {0, 0, 0, 255});

  std::string root_;
};

// A picture of one colour.
Image solidImage(int w, int h, Color4B c);

}  // namespace stage::test

// Pixel comparisons print as r,g,b,a.
namespace stage {
inline std::ostream& operator<<(std::ostream& os, Color4B c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace stage
