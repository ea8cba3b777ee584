#include "engine/render/WindowBackend.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderFixture.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace stage {
namespace {

using test::RenderTest;

class WindowBackendTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // No display in tests: SDL's dummy video driver gives a window without a screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
};

TEST_F(WindowBackendTest, DrawsTheSameTrianglesIntoAWindowWithoutADisplay) {
  auto backend = WindowBackend::create("test", 64, 48, true);
  ASSERT_NE(backend, nullptr) << SDL_GetError();
  ASSERT_NE(backend->window(), nullptr);
  EXPECT_EQ(backend->drawableSize(), (Size{64, 48}));
  EXPECT_FALSE(backend->hasVsync()) << "a software renderer does not wait for the display";
  Sprite* s = Sprite::createWithTexture(Texture::createFilled(10, 10, {255, 0, 0, 255}));
  s->setPosition(20, 10);
  Renderer renderer(*backend);
  renderer.beginFrame({64, 48}, {0, 0, 255, 255});
  RenderContext ctx;
  ctx.renderer = &renderer;
  s->visit(ctx);
  renderer.flush();
  // Read back before the frame is presented: the picture is the backbuffer's.
  std::uint8_t px[4] = {};
  const SDL_Rect at{20, 48 - 1 - 10, 1, 1};  // frame (20, 10), origin bottom left
  ASSERT_EQ(SDL_RenderReadPixels(backend->sdlRenderer(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[2], 0);
  const SDL_Rect off{50, 5, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(backend->sdlRenderer(), &off, SDL_PIXELFORMAT_RGBA32, px, 4), 0);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[2], 255);
  renderer.endFrame();
  EXPECT_EQ(backend->uploadedTextures(), 1u);
}

}  // namespace
}  // namespace stage
