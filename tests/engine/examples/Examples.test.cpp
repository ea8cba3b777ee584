/*
 * Golden-pixel tests for the engine's example scenes. The fixture finds an example by name, builds
 * its scene into a fresh director with an off-screen backend, runs the number of frames the
 * example asks for, and then lets the test sample pixels. A test must therefore call render()
 * before at(), and the backend stays alive in the fixture because the director is given a plain
 * pointer to it. Coordinates count from the bottom left of the frame, so expected positions are
 * window pixels and not design units.
 */
#include "engine/examples/Examples.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "tests/support/StageHarness.hpp"

namespace stage {
namespace {

// Renders an example off-screen, as the stage-examples program does, and reads pixels back.
class ExampleShot : public velmora::testsupport::StageHarness {
 protected:
  // The default size equals the 960 x 640 design size, so scene positions and pixels coincide
  // unless a test passes another window size.
  void render(const std::string& name, int width = 960, int height = 640) {
    const Example* e = findExample(name);
    ASSERT_NE(e, nullptr) << name;
    backend = OffscreenBackend::create(width, height);
    ASSERT_NE(backend, nullptr);
    // The first size is the window and the second the design area; keeping the second fixed is
    // what lets a wider window produce bars.
    freshDirector({static_cast<float>(width), static_cast<float>(height)}, {960, 640});
    Director::shared().setBackend(backend.get());
    Director::shared().runWithScene(e->build());
    frames(e->frames);
  }
  // The pixel at a frame position (origin bottom left), without alpha.
  [[nodiscard]] Color3B at(int x, int y) const { return backend->pixelAt(x, y).rgb(); }

  std::unique_ptr<OffscreenBackend> backend;
};

// Channels are compared one by one, so a failure shows which of red, green or blue is off; a
// tolerance of 0 demands an exact match.
void expectColour(Color3B got, Color3B want, int tolerance, const char* where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

TEST_F(ExampleShot, ActionsLeaveEachSquareWhereItsActionEnds) {
  render("actions");
  expectColour(at(80, 120), {255, 80, 80}, 0, "the bounced square rests 200 lower");
  expectColour(at(80, 320), {30, 30, 40}, 0, "and is gone from where it started");
  expectColour(at(630, 320), {0, 200, 200}, 0, "the tinted square");
  // Turning by 60 degrees scales the width by cos 60 = 0.5, so the square's right edge must fall
  // between 10 and 20 pixels from its middle at x = 740.
  expectColour(at(740 + 10, 320), {255, 160, 60}, 0, "a 60 degree orbit halves the width...");
  expectColour(at(740 + 20, 320), {30, 30, 40}, 0, "...so 20 right of the middle is background");
  expectColour(at(850, 320), {30, 30, 40}, 0, "the Bezier square has hidden itself");
}

TEST_F(ExampleShot, MenuItemsShowTheirStateImages) {
  render("menu");
  expectColour(at(200, 320), {230, 180, 40}, 0, "normal");
  expectColour(at(400, 320), {90, 90, 90}, 0, "disabled");
  expectColour(at(600, 320), {230, 40, 40}, 0, "the toggle's second item");
  expectColour(at(800, 320), {115, 115, 115}, 0, "held: the selected image");
}

TEST_F(ExampleShot, ReelsAreClippedToTheirWindows) {
  render("clipping");
  expectColour(at(133 + 65, 600), {10, 10, 10}, 0, "above the window the strip is cut off");
  expectColour(at(133 + 65, 40), {10, 10, 10}, 0, "below the window too");
  // The strip's picture at this height is not pinned down, so the check is merely that something
  // other than the background was drawn.
  Color3B inside = at(133 + 65, 68 + 256 + 30);
  EXPECT_NE(inside, (Color3B{10, 10, 10})) << "inside the window the strip shows";
}

TEST_F(ExampleShot, PolylinesAreThickAndOpen) {
  render("draw");
  expectColour(at(200, 400), {255, 51, 51}, 0, "on the red line");
  expectColour(at(200, 400 + 12), {0, 0, 60}, 0, "beyond its 10-pixel width");
  expectColour(at(480, 150), {0, 0, 60}, 0, "the lines do not close back to their start");
  expectColour(at(700, 585), {255, 255, 255}, 0, "the polygon's border");
}

TEST_F(ExampleShot, AdditiveBlendingAddsColours) {
  render("blend");
  expectColour(at(360, 320), {255, 255, 0}, 0, "red + green");
  // Ordinary half-transparent blending gives about 255 * 0.5 = 128 in both channels; the tolerance
  // of 3 absorbs rounding of the alpha.
  expectColour(at(680, 320), {128, 128, 0}, 3, "half-transparent green over red");
}

TEST_F(ExampleShot, TheFarLayerMovesAtHalfTheSpeed) {
  render("parallax");
  expectColour(at(20, 100), {230, 200, 90}, 0, "a post of the near layer, moved 480 left");
  expectColour(at(10, 500), {60, 60, 160}, 0, "far stripes moved only 240 left");
  expectColour(at(70, 500), {40, 40, 120}, 0, "the next stripe");
}

TEST_F(ExampleShot, TheFadePassesThroughItsColour) {
  render("fade");
  Color3B c = at(480, 320);
  // Late in the fade white covers nearly everything, so red and green are high but not pinned to
  // an exact value.
  EXPECT_GT(c.r, 235);
  EXPECT_GT(c.g, 235);
  EXPECT_GE(c.b, c.r) << "the new blue scene is under the white";
}

TEST_F(ExampleShot, AWideWindowLetterboxesTheDesignArea) {
  // The spare width is 1136 - 960 = 176, split into two bars of 88, so x = 40 is in the left bar
  // and design x = 200 lands on pixel 288.
  render("menu", 1136, 640);
  expectColour(at(40, 320), {0, 0, 0}, 0, "the bar left of the design area");
  expectColour(at(88 + 40, 320), {20, 60, 20}, 0, "the scene starts 88 pixels in");
  expectColour(at(88 + 200, 320), {230, 180, 40}, 0, "and is laid out from there");
}

}  // namespace
}  // namespace stage
