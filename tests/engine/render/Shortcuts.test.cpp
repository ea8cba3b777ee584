// The backend's own drawing of what SDL's software renderer draws slowly (unblended copies of opaque
// pictures, translucent fills, blended copies of picture rectangles) gives the very pixels SDL
// gives: each scene is drawn with the shortcuts on and off, into the off-screen surface and into
// a window (SDL's dummy video driver, a surface of another pixel layout), and compared byte for
// byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "RenderFixture.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "engine/render/WindowBackend.hpp"

namespace stage {
namespace {

using test::RenderTest;

// Odd sizes, so that rows end in pixels left over from groups of four.
constexpr int kWidth = 67;
constexpr int kHeight = 45;
constexpr Color4B kWhite{255, 255, 255, 255};

// A picture whose colour and alpha both change across it: every alpha from 0 to 255 occurs.
Texture* translucentPicture(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 7 + y);
      p[1] = static_cast<std::uint8_t>(255 - y * 5);
      p[2] = static_cast<std::uint8_t>(x * y);
      p[3] = static_cast<std::uint8_t>((x * 13 + y * 29) % 256);
    }
  }
  // Whole runs of the fully transparent and the fully opaque alpha, which SDL treats apart.
  for (int x = 0; x < w; ++x) {
    px[(static_cast<std::size_t>(1) * w + x) * 4 + 3] = 0;
    px[(static_cast<std::size_t>(2) * w + x) * 4 + 3] = 255;
  }
  return Texture::create(w, h, std::move(px), "translucent");
}

// An opaque picture of changing colours.
Texture* opaquePicture(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 9);
      p[1] = static_cast<std::uint8_t>(y * 11);
      p[2] = static_cast<std::uint8_t>(200 - x - y);
      p[3] = 255;
    }
  }
  return Texture::create(w, h, std::move(px), "opaque");
}

// Corners bottom-left, bottom-right, top-left, top-right of a rectangle of frame pixels showing
// the part (u0, v0)-(u1, v1) of a picture.
void quad(Renderer& r, Texture* t, Rect at, Color4B c, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1,
          BlendFunc blend = BlendFunc::alpha()) {
  const Vertex corners[4] = {{{at.minX(), at.minY()}, c, {u0, v1}},
                             {{at.maxX(), at.minY()}, c, {u1, v1}},
                             {{at.minX(), at.maxY()}, c, {u0, v0}},
                             {{at.maxX(), at.maxY()}, c, {u1, v0}}};
  r.addQuad(t, blend, corners);
}

// The same rectangle turned by degrees about its centre.
void turnedQuad(Renderer& r, Texture* t, Rect at, float degrees, Color4B c) {
  const float a = degrees * std::numbers::pi_v<float> / 180;
  const Vec2 centre{at.midX(), at.midY()};
  const auto turn = [&](float x, float y) {
    const float dx = x - centre.x, dy = y - centre.y;
    return Vec2{centre.x + dx * std::cos(a) - dy * std::sin(a), centre.y + dx * std::sin(a) + dy * std::cos(a)};
  };
  const Vertex corners[4] = {{turn(at.minX(), at.minY()), c, {0, 1}},
                             {turn(at.maxX(), at.minY()), c, {1, 1}},
                             {turn(at.minX(), at.maxY()), c, {0, 0}},
                             {turn(at.maxX(), at.maxY()), c, {1, 0}}};
  r.addQuad(t, BlendFunc::alpha(), corners);
}

struct Pictures {
  Texture* background;
  Texture* translucent;
  Texture* opaque;
};

struct Scene {
  std::string name;
  std::function<void(Renderer&, const Pictures&)> draw;
  bool shortcuts = true;  // false: nothing of it is one
};

const std::vector<Scene>& scenes() {
  static const std::vector<Scene> all = {
      {"translucent fills of every kind of alpha, partly outside the frame",
       [](Renderer& r, const Pictures&) {
         const Color4B fills[] = {{0, 0, 0, 150}, {255, 40, 7, 1}, {9, 200, 255, 77}, {30, 60, 90, 0},
                                  {250, 250, 10, 254}, {100, 0, 200, 255}, {255, 255, 255, 128}};
         float x = -6.5f;
         for (const Color4B c : fills) {
           drawSolidRect(RenderContext{&r, {}, {}, 255, {255, 255, 255}}, Rect{x, -3.25f, 17.75f, 52.5f}, c);
           x += 11.3f;
         }
         // Rectangles as sprites give their corners, thin ones, and some beyond the frame.
         quad(r, nullptr, Rect{2.5f, 30.2f, 60.25f, 9.9f}, {200, 10, 90, 99});
         quad(r, nullptr, Rect{30, 5, 1, 30}, {0, 0, 0, 200});
         quad(r, nullptr, Rect{-10.75f, 40.5f, 90, 10}, {255, 255, 0, 60});
         drawSolidRect(RenderContext{&r, {}, {}, 255, {255, 255, 255}}, Rect{40, 2, 0.5f, 30}, {0, 0, 0, 150});
         drawSolidRect(RenderContext{&r, {}, {}, 255, {255, 255, 255}}, Rect{44, 20, 19, 1}, {0, 0, 0, 150});
       }},
      {"a translucent fill under a scissor",
       [](Renderer& r, const Pictures&) {
         r.pushScissor(Rect{10, 7, 33, 21});
         drawSolidRect(RenderContext{&r, {}, {}, 255, {255, 255, 255}}, Rect{0, 0, kWidth, kHeight}, {0, 0, 0, 150});
         r.popScissor();
       }},
      {"a translucent picture at its own size, at fractions of pixels and over the edges",
       [](Renderer& r, const Pictures& p) {
         quad(r, p.translucent, Rect{3.4f, 5.7f, 40, 30}, kWhite);
         quad(r, p.translucent, Rect{-13.5f, 20.2f, 40, 30}, kWhite);
         quad(r, p.translucent, Rect{45.9f, -11.1f, 40, 30}, kWhite);
       }},
      {"parts of a sheet, many in one batch, under a scissor",
       [](Renderer& r, const Pictures& p) {
         r.pushScissor(Rect{5, 4, 50, 33});
         for (int i = 0; i < 12; ++i) {
           const float u = static_cast<float>(i % 4) * 10 / 40, v = static_cast<float>(i / 4) * 10 / 30;
           quad(r, p.translucent, Rect{static_cast<float>(i % 4) * 13.3f, static_cast<float>(i / 4) * 12.6f + 1, 10, 10},
                kWhite, u, v, u + 10.0f / 40, v + 10.0f / 30);
         }
         r.popScissor();
       }},
      {"one batch of copies, turned, scaled, tinted, mirrored rectangles and a lone triangle",
       [](Renderer& r, const Pictures& p) {
         quad(r, p.translucent, Rect{1, 1, 40, 30}, kWhite);
         turnedQuad(r, p.translucent, Rect{20, 8, 40, 30}, 30, kWhite);
         quad(r, p.translucent, Rect{25.5f, 12, 40, 30}, kWhite);
         quad(r, p.translucent, Rect{2, 14, 60, 20}, kWhite);                 // scaled
         quad(r, p.translucent, Rect{12, 3, 40, 30}, {255, 128, 64, 200});   // tinted
         quad(r, p.translucent, Rect{30, 2, 40, 30}, kWhite, 1, 0, 0, 1);     // mirrored
         const Vertex triangle[3] = {{{5, 40}, kWhite, {0, 0}}, {{40, 44}, kWhite, {1, 0}}, {{20, 20}, kWhite, {0.5f, 1}}};
         const std::uint32_t order[3] = {0, 1, 2};
         r.addTriangles(p.translucent, BlendFunc::alpha(), triangle, order);
         quad(r, p.translucent, Rect{-4, 20, 40, 30}, kWhite);
       }},
      {"an opaque picture scaled beyond the frame, tinted, faded, turned and at its own size",
       [](Renderer& r, const Pictures& p) {
         quad(r, p.opaque, Rect{-3, -7.33f, 80.5f, 60.25f}, kWhite);
         quad(r, p.opaque, Rect{4, 4, 40, 30}, {200, 100, 50, 255});
         quad(r, p.opaque, Rect{20, 10, 40, 30}, {255, 255, 255, 90});
         turnedQuad(r, p.opaque, Rect{10, 5, 40, 30}, -20, kWhite);
         quad(r, p.opaque, Rect{30.5f, 20.5f, 40, 30}, kWhite);
       }},
      {"a translucent picture scaled beyond the frame, and parts of it",
       [](Renderer& r, const Pictures& p) {
         quad(r, p.translucent, Rect{-5.5f, -4, 90.25f, 60}, kWhite);
         quad(r, p.translucent, Rect{40, 30, 37, 21}, kWhite, 0.25f, 0.1f, 0.75f, 0.6f);
         r.pushScissor(Rect{3, 3, 30, 30});
         quad(r, p.opaque, Rect{-20, -20, 61, 45}, kWhite);
         r.popScissor();
       }},
      {"additive and opaque blending of a translucent picture",
       [](Renderer& r, const Pictures& p) {
         quad(r, p.translucent, Rect{3, 3, 40, 30}, kWhite, 0, 0, 1, 1, BlendFunc::additive());
         quad(r, p.translucent, Rect{20, 10, 40, 30}, kWhite, 0, 0, 1, 1, BlendFunc::opaque());
       },
       false},
  };
  return all;
}

enum class Target { Offscreen, Window };

class Shortcuts : public RenderTest, public ::testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (GetParam() == Target::Offscreen) {
      offscreen_ = OffscreenBackend::create(kWidth, kHeight);
      backend_ = offscreen_.get();
    } else {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      window_ = WindowBackend::create("shortcuts", kWidth, kHeight, false);
      backend_ = window_.get();
    }
    ASSERT_NE(backend_, nullptr) << SDL_GetError();
    pictures_ = {opaquePicture(kWidth, kHeight), translucentPicture(40, 30), opaquePicture(40, 30)};
    for (Texture* t : {pictures_.background, pictures_.translucent, pictures_.opaque}) t->retain();
  }
  void TearDown() override {
    for (Texture* t : {pictures_.background, pictures_.translucent, pictures_.opaque}) t->release();
    offscreen_.reset();
    window_.reset();
    RenderTest::TearDown();
  }

  // Draws the scene over the background and reads the picture back (RGBA, rows from the top).
  std::vector<std::uint8_t> draw(const Scene& scene, bool shortcuts) {
    backend_->setShortcuts(shortcuts);
    Renderer r(*backend_);
    r.beginFrame({kWidth, kHeight}, {10, 20, 30, 100});
    // A background that is not one colour, over two thirds of a translucent clear colour (whose
    // alpha the off-screen surface keeps).
    quad(r, pictures_.background, Rect{0, 0, 45, kHeight}, {255, 255, 255, 255}, 0, 0, 45.0f / kWidth, 1);
    r.flush();
    const auto before = backend_->shortcutCount();
    scene.draw(r, pictures_);
    r.flush();
    sceneShortcuts_ = backend_->shortcutCount() - before;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
    EXPECT_EQ(SDL_RenderReadPixels(backend_->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kWidth * 4), 0)
        << SDL_GetError();
    r.endFrame();
    return px;
  }

  std::unique_ptr<OffscreenBackend> offscreen_;
  std::unique_ptr<WindowBackend> window_;
  SdlRenderBackend* backend_ = nullptr;
  Pictures pictures_{};
  std::uint64_t sceneShortcuts_ = 0;  // shortcuts the last scene drawn took (its background aside)
};

TEST_P(Shortcuts, DrawTheSamePixelsAsSdl) {
  for (const Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    const std::vector<std::uint8_t> sdl = draw(scene, false);
    EXPECT_EQ(sceneShortcuts_, 0u);
    // Three frames: a picture scaled the same way in frames in a row is kept scaled.
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const std::vector<std::uint8_t> own = draw(scene, true);
      if (scene.shortcuts) {
        EXPECT_GT(sceneShortcuts_, 0u) << "the scene takes no shortcut";
      } else {
        EXPECT_EQ(sceneShortcuts_, 0u);
      }
      std::size_t differing = 0, first = own.size();
      for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i] != sdl[i]) {
          ++differing;
          if (first == own.size()) first = i;
        }
      }
      EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 % kWidth << "," << first / 4 / kWidth << " byte "
                               << first % 4 << ": " << int(own[first < own.size() ? first : 0]) << " instead of "
                               << int(sdl[first < sdl.size() ? first : 0]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Shortcuts, ::testing::Values(Target::Offscreen, Target::Window),
                         [](const auto& p) { return p.param == Target::Offscreen ? "Offscreen" : "Window"; });

}  // namespace
}  // namespace stage
