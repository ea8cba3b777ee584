/*
 * Checks how picture files become shared textures, by direct and by asynchronous requests. A
 * direct request returns the texture, or a placeholder when the file is absent or damaged. An
 * asynchronous one leaves its report on a MainQueue, and the callback runs only when the test
 * drains that queue, so those tests wait on it with a time limit.
 */
#include "engine/render/TextureCache.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RenderFixture.hpp"
#include "engine/base/FileUtils.hpp"

namespace stage {
namespace {

using test::RenderTest;
using test::solidImage;

class TextureCacheTest : public RenderTest {};

TEST_F(TextureCacheTest, LoadsPngAndPvrCczOnceAndSharesThem) {
  writePng("gfx/a.png", solidImage(3, 5, {1, 2, 3, 255}));
  writePvrCcz("gfx/b.pvr.ccz", solidImage(7, 2, {9, 8, 7, 6}));
  TextureCache cache;
  Texture* a = cache.addImage("gfx/a.png");
  Texture* b = cache.addImage("gfx/b.pvr.ccz");
  EXPECT_EQ(a->width(), 3);
  EXPECT_EQ(a->height(), 5);
  EXPECT_EQ(b->pixelAt(6, 1), (Color4B{9, 8, 7, 6}));
  EXPECT_EQ(cache.addImage("gfx/a.png"), a);
  EXPECT_EQ(cache.textureForKey("gfx/b.pvr.ccz"), b);
  EXPECT_EQ(cache.count(), 2u);
  cache.removeTextureForKey("gfx/a.png");
  EXPECT_EQ(cache.textureForKey("gfx/a.png"), nullptr);
}

TEST_F(TextureCacheTest, TwoNamesOfOneFileShareItsTexture) {
  writePng("gfx/a.png", solidImage(3, 5, {1, 2, 3, 255}));
  // With gfx as a search path both names lead to one file; the count of 1 shows that the cache
  // goes by the file found, not by the name asked for.
  FileUtils::shared().addSearchPath("gfx");
  TextureCache cache;
  EXPECT_EQ(cache.addImage("a.png"), cache.addImage("gfx/a.png"));
  EXPECT_EQ(cache.count(), 1u);
}

TEST_F(TextureCacheTest, DamagedPictureGivesThePlaceholderAndLoadsOnceRepaired) {
  // The PNG signature is right and the rest is not, so a check of the signature alone would let
  // this file pass.
  writeFile("gfx/bad.png", "\x89PNG\r\n\x1a\nnot really");
  TextureCache cache;
  EXPECT_TRUE(cache.isPlaceholder(cache.addImage("gfx/bad.png")));
  // late.png does not exist yet. Its placeholder must not be kept under the name, or the request
  // made after the file is written would get it again.
  EXPECT_TRUE(cache.isPlaceholder(cache.addImage("gfx/late.png")));
  writePng("gfx/late.png", solidImage(2, 2, {0, 0, 0, 255}));
  Texture* late = cache.addImage("gfx/late.png");
  EXPECT_FALSE(cache.isPlaceholder(late));
  EXPECT_EQ(late->width(), 2);
}

TEST_F(TextureCacheTest, AsyncLoadsReportEachPictureOnTheMainQueueDrain) {
  writePng("gfx/one.png", solidImage(4, 4, {255, 0, 0, 255}));
  writePvrCcz("gfx/two.pvr.ccz", solidImage(6, 3, {0, 255, 0, 255}));
  MainQueue queue;
  TextureCache cache(queue);
  std::vector<std::pair<std::string, Texture*>> reports;
  // The callback runs after report has returned, so it holds its own copy of name.
  auto report = [&reports](const std::string& name) {
    return [&reports, name](Texture* t) { reports.emplace_back(name, t); };
  };
  cache.addImageAsync("gfx/one.png", report("one"));
  cache.addImageAsync("gfx/two.pvr.ccz", report("two"));
  cache.addImageAsync("gfx/one.png", report("one again"));
  cache.addImageAsync("gfx/missing.png", report("missing"));
  EXPECT_TRUE(reports.empty()) << "nothing is reported before the main thread drains";
  // The limit turns a lost report into a failed assertion instead of a test that hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (reports.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].first, "one");
  // The repeated request joins the load already under way, so it is reported right after the first
  // and ahead of "two", which was requested before it.
  EXPECT_EQ(reports[1].first, "one again");
  EXPECT_EQ(reports[0].second, reports[1].second) << "one decode serves both requests";
  EXPECT_EQ(reports[0].second->width(), 4);
  EXPECT_EQ(reports[2].first, "two");
  EXPECT_EQ(reports[2].second->width(), 6);
  EXPECT_EQ(reports[3].first, "missing");
  EXPECT_TRUE(cache.isPlaceholder(reports[3].second));
  EXPECT_EQ(cache.pendingAsync(), 0u);
  EXPECT_EQ(cache.textureForKey("gfx/one.png"), reports[0].second);

  // A cached picture is reported at the next drain too.
  cache.addImageAsync("gfx/two.pvr.ccz", report("cached"));
  EXPECT_EQ(reports.size(), 4u);
  queue.drain();
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[4].second, reports[2].second);
}

TEST_F(TextureCacheTest, ReportsQueuedForADestroyedCacheAreDropped) {
  writePng("gfx/one.png", solidImage(4, 4, {255, 0, 0, 255}));
  MainQueue queue;
  int calls = 0;
  {
    // The cache must die after its report is queued and before the drain; the queue is declared
    // outside this block so that it outlives the cache.
    TextureCache cache(queue);
    cache.addImageAsync("gfx/one.png", [&calls](Texture*) { ++calls; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  queue.drain();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace stage
