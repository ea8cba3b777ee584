// The game's busiest kind of frame, drawn off-screen at 1136 x 640: five clipped reels of five
// symbols scrolling, 120 falling coins run by actions, a 200-particle emitter and 40 labels. Reports
// the update time (input, scheduler, actions, queue, release pool) and the draw time per frame, and
// the frames per second of the whole step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/FileUtils.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/formats/Png.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SystemFontLabel.hpp"

namespace {

using namespace stage;

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr float kFrame = 1.0f / 60;

// Clips its children to its content box.
class Clip : public Node {
 public:
  static Clip* create(Size size) {
    auto* c = new Clip();
    c->init();
    c->setContentSize(size);
    c->setAnchorPoint({0, 0});
    c->autorelease();
    return c;
  }
  void visit(const RenderContext& parent) override {
    if (!isVisible()) return;
    const RenderContext ctx = contextFor(parent);
    ctx.pushNodeScissor(Rect{Vec2{}, getContentSize()});
    visitChildrenAndSelf(ctx);
    if (ctx.renderer != nullptr) ctx.renderer->popScissor();
  }
};

// One reel: five symbols moving down, wrapping around, while it spins.
class Reel : public Clip {
 public:
  // Takes the symbols from four 128-wide cells of the atlas, shifted by the column so that
  // neighbouring reels differ: column 3 uses cells 3, 0, 1, 2, 3. They are placed 120 apart, at y
  // 60 to 540, so the fifth sits above the 480-high box and scrolls in from there.
  static Reel* create(Texture* atlas, int column) {
    auto* r = new Reel();
    r->init();
    r->setContentSize({150, 480});
    r->setAnchorPoint({0, 0});
    for (int i = 0; i < 5; ++i) {
      Sprite* s = Sprite::createWithTexture(atlas, Rect{static_cast<float>(((i + column) % 4) * 128), 0, 128, 120});
      s->setPosition(75, 60 + 120.0f * static_cast<float>(i));
      r->addChild(s);
    }
    r->autorelease();
    return r;
  }
  void onEnter() override {
    Node::onEnter();
    scheduleUpdate();
  }
  void update(float dt) override {
    for (Node* s : getChildren()) {
      // At 1/60 s a frame the strip moves 30 down. The wrap adds 600, which is five symbols of
      // 120, so the spacing is kept: a symbol at -60 stays, the next frame takes it to -90 and it
      // reappears at 510. One addition is enough while a frame moves at most 600, which holds for
      // dt up to a third of a second.
      float y = s->getPositionY() - 1800 * dt;
      if (y < -60) y += 600;
      s->setPositionY(y);
    }
  }
};

// Fills the image with colour ramps that wrap at 256 and cuts transparent 8 x 8 blocks along
// diagonals, one block in five, so the sprites have both opaque and fully transparent pixels. The
// top left block is transparent, as (0 + 0) % 5 is 0.
Image pattern(int w, int h, std::uint8_t tint) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.at(x, y);
      p[0] = static_cast<std::uint8_t>(x * 2 + tint);
      p[1] = static_cast<std::uint8_t>(y * 2);
      p[2] = tint;
      p[3] = ((x / 8 + y / 8) % 5 == 0) ? 0 : 255;
    }
  return img;
}

// Writes the digits font the labels use: glyphs of a white 128 x 16 page.
std::string writeFont(const std::string& folder) {
  Image page(128, 16);
  for (auto& b : page.pixels) b = 255;
  auto png = encodePng(page);
  // The stream is a temporary, so the page is closed at the end of this statement; the description
  // file is closed when the function returns, before a label reads either.
  std::ofstream(folder + "/digits.png", std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                                  static_cast<std::streamsize>(png->size()));
  std::ofstream fnt(folder + "/digits.fnt");
  fnt << "common lineHeight=16 base=13 scaleW=128 scaleH=16 pages=1\npage id=0 file=\"digits.png\"\n";
  const std::string glyphs = "0123456789$,.";
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // The glyph is written as its character code, so '0' becomes 48. Cells are 9 wide: the comma,
    // at index 11, starts at x 99, and all 13 glyphs end within the 128-wide page.
    fnt << "char id=" << int(glyphs[i]) << " x=" << i * 9 << " y=0 width=8 height=14 xoffset=0 yoffset=1 xadvance=9 page=0\n";
  }
  return folder + "/digits.fnt";
}

// Sets up the shared Director for one benchmark, so only one of these may exist at a time. The
// scheduled counter captures this, so the object must stay in place while the scene runs. The
// label and particle pointers do not own their nodes; those belong to the scene.
struct BusyScene {
  std::unique_ptr<OffscreenBackend> backend;
  ParticleSystem* particles = nullptr;
  std::vector<BitmapFontLabel*> rolling;
  std::string folder;
  long long value = 1000;

  // With draw false the Director gets no backend, so its steps run the same scene without drawing
  // it.
  explicit BusyScene(bool draw) {
    Director& d = Director::shared();
    d.reset();
    folder = (std::filesystem::temp_directory_path() / "velmora_render_bench").string();
    std::filesystem::create_directories(folder);
    FileUtils::shared().setResourceRoot(folder);
    const std::string font = writeFont(folder);
    backend = OffscreenBackend::create(kWidth, kHeight);
    d.setFrameSize({kWidth, kHeight});
    d.setDesignResolutionSize({kWidth, kHeight});
    d.setBackend(draw ? backend.get() : nullptr);

    Scene* scene = Scene::create();
    Image atlasImage = pattern(512, 120, 40);
    Texture* atlas = Texture::create(atlasImage.width, atlasImage.height, atlasImage.pixels, "reels");
    for (int c = 0; c < 5; ++c) {
      Reel* reel = Reel::create(atlas, c);
      reel->setPosition(118 + 182.0f * static_cast<float>(c), 80);
      scene->addChild(reel);
    }

    Image coinImage = pattern(32, 32, 200);
    Texture* coinTex = Texture::create(32, 32, coinImage.pixels, "coin");
    SpriteBatchNode* coins = SpriteBatchNode::createWithTexture(coinTex);
    for (int i = 0; i < 120; ++i) {
      Sprite* coin = Sprite::createWithTexture(coinTex);
      // The multipliers scatter the coins without a random generator, so each run has the same
      // layout. Coin 50 starts at x 4850 % 1136 = 306 and y 640 + 1850 % 200 = 690, above the
      // screen.
      const Vec2 start{static_cast<float>((i * 97) % kWidth), static_cast<float>(kHeight + (i * 37) % 200)};
      coin->setPosition(start);
      coins->addChild(coin);
      const float t = 1.2f + static_cast<float>(i % 7) * 0.1f;
      // A fall of 900 takes even the highest start, 839, below the bottom edge. Place and the
      // zero-length FadeIn undo the fall and the fade; without them the second round would start
      // off-screen and invisible. The seven durations, 1.2 s to 1.8 s, keep the coins from moving
      // in step.
      coin->runAction(RepeatForever::create(Sequence::create(
          Spawn::create(MoveBy::create(t, {0, -900}), RotateBy::create(t, 720), FadeOut::create(t)), Place::create(start),
          FadeIn::create(0.0f))));
    }
    scene->addChild(coins);

    ParticleDefinition fountain;
    fountain.maxParticles = 200;
    fountain.duration = -1;
    fountain.particleLifespan = 1.5f;
    fountain.particleLifespanVariance = 0.3f;
    // At 400 a second the limit of 200 is reached after half a second, before the shortest life of
    // 1.2 s ends, so the limit and not the rate sets the load.
    fountain.emissionRate = 400;
    fountain.angle = 90;
    fountain.angleVariance = 40;
    fountain.speed = 300;
    fountain.speedVariance = 80;
    fountain.gravityY = -250;
    fountain.startParticleSize = 24;
    fountain.finishParticleSize = 6;
    fountain.startColor = {1, 0.8f, 0.2f, 1};
    fountain.finishColor = {1, 0.2f, 0, 0};
    ParticleSystem* ps = ParticleSystem::createWithDefinition(fountain);
    ps->setBlendAdditive(true);
    ps->setPosition(kWidth / 2.0f, 60);
    particles = ps;
    scene->addChild(ps);

    for (int i = 0; i < 40; ++i) {
      const Vec2 at{40 + static_cast<float>(i % 8) * 135, 560 - static_cast<float>(i / 8) * 30};
      // Indices 9, 19, 29 and 39 become system font labels, which leaves 36 bitmap ones.
      if (i % 10 == 9) {
        SystemFontLabel* l = SystemFontLabel::create("WIN", "Arial", 18);
        l->setPosition(at);
        scene->addChild(l);
        continue;
      }
      BitmapFontLabel* l = BitmapFontLabel::create("$1,000", font);
      l->setPosition(at);
      l->setScale(i % 2 == 0 ? 1.0f : 0.6f);
      l->setColor({255, 220, 0});
      scene->addChild(l);
      // Every fourth index rolls, ten labels in all; these indices are even, so none was taken by
      // the branch above.
      if (i % 4 == 0) rolling.push_back(l);
    }
    // A rolling counter changes its text every frame.
    scene->schedule(
        [this](float) {
          // The first tick shows $1137: to_string adds no thousands separator, so the text needs
          // only glyphs the font has.
          value += 137;
          std::string text(1, '$');
          text += std::to_string(value);
          for (BitmapFontLabel* l : rolling) l->setString(text);
        },
        "roll");
    d.runWithScene(scene);
    for (int i = 0; i < 120; ++i) d.step(kFrame);  // warm up: particles at their full count
  }
  ~BusyScene() {
    // The backend is detached first because its owner frees it after this body. The reset comes
    // while the members used by the rolling counter still exist.
    Director::shared().setBackend(nullptr);
    Director::shared().reset();
    std::filesystem::remove_all(folder);
  }
};

// Sums the times the Director measures in each step and reports their mean; draw calls and
// particles are those of the last frame only.
void BM_BusiestFrame(benchmark::State& state) {
  BusyScene busy(true);
  Director& d = Director::shared();
  double update = 0, draw = 0;
  for (auto _ : state) {
    d.step(kFrame);
    update += d.getLastUpdateSeconds();
    draw += d.getLastDrawSeconds();
  }
  // VELMORA_BENCH_SHOT=FILE.png keeps a picture of the last frame for a look by eye.
  if (const char* shot = std::getenv("VELMORA_BENCH_SHOT"); shot != nullptr && *shot != '\0') {
    busy.backend->saveScreenshot(shot);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["update_ms"] = update / n * 1e3;
  state.counters["draw_ms"] = draw / n * 1e3;
  state.counters["draw_calls"] = d.getLastDrawCalls();
  state.counters["particles"] = static_cast<double>(busy.particles->getParticleCount());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Steps the same scene without a backend, so the measured time is that of the update work alone.
void BM_BusiestFrameUpdateOnly(benchmark::State& state) {
  BusyScene busy(false);
  Director& d = Director::shared();
  for (auto _ : state) d.step(kFrame);
  state.counters["particles"] = static_cast<double>(busy.particles->getParticleCount());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusiestFrameUpdateOnly)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
