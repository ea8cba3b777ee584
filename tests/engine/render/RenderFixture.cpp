/*
 * Puts test files on disk and draws node trees for the render tests. Pictures are encoded in
 * memory and pass through writeFile, which returns the resource name that the engine's loaders
 * take.
 */
#include "RenderFixture.hpp"

#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/formats/Png.hpp"
#include "engine/formats/PvrCcz.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage::test {

namespace fs = std::filesystem;

void RenderTest::SetUp() { root_ = useResourceFolder("velmora-render").string(); }

std::string RenderTest::writeFile(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::path(root_) / name;
  fs::create_directories(path.parent_path());
  // Binary mode keeps encoded pictures byte for byte. The temporary stream closes at the end of
  // this statement, so the file is complete before its name is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return name;
}

std::string RenderTest::writePng(const std::string& name, const Image& image) {
  auto bytes = encodePng(image);
  EXPECT_TRUE(bytes) << bytes.error();
  return writeFile(name, std::string(bytes->begin(), bytes->end()));
}

std::string RenderTest::writePvrCcz(const std::string& name, const Image& image) {
  auto bytes = encodePvrCcz(image);
  EXPECT_TRUE(bytes) << bytes.error();
  return writeFile(name, std::string(bytes->begin(), bytes->end()));
}

void RenderTest::drawScene(Node* root, OffscreenBackend& backend, Color4B clear) {
  Renderer renderer(backend);
  // The frame takes the backend's own size, so one world unit covers one pixel and tests can turn
  // positions straight into pixel coordinates.
  const Size frame{static_cast<float>(backend.width()), static_cast<float>(backend.height())};
  renderer.beginFrame(frame, clear);
  RenderContext ctx;
  ctx.renderer = &renderer;
  root->visit(ctx);
  renderer.endFrame();
}

Image solidImage(int w, int h, Color4B c) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.at(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  return img;
}

}  // namespace stage::test
