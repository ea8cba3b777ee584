/*
 * Drives particle systems by hand with fixed update steps, so that emission, ageing and movement
 * can be worked out in advance. Most tests copy one base definition and override only the fields
 * they depend on. Some then count live particles, while others draw the system through a Renderer
 * into a NullBackend and read the corners of the recorded quads. The emitter file test instead
 * writes its own plist and picture into the resource folder first.
 */
#include "engine/render/ParticleSystem.hpp"

#include <gtest/gtest.h>

#include "RenderFixture.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {
namespace {

using test::RenderTest;
using test::solidImage;

// The duration of -1 sets no end to emission, and no variance is set here, so a test that needs
// random spread must add it.
ParticleDefinition fountain() {
  ParticleDefinition d;
  d.maxParticles = 200;
  d.duration = -1;
  d.particleLifespan = 1;
  d.emissionRate = 100;
  d.angle = 90;
  d.speed = 100;
  d.gravityY = -50;
  d.startParticleSize = 8;
  d.finishParticleSize = 2;
  d.startColor = {1, 1, 1, 1};
  d.finishColor = {1, 0, 0, 0};
  return d;
}

class ParticleSystemTest : public RenderTest {};

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToTheLimitAndParticlesDie) {
  ParticleDefinition d = fountain();
  // The limit equals what the rate yields in the first 0.3 s, 100 * 0.3 = 30, so both checks below
  // meet the same number.
  d.maxParticles = 30;
  ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
  ASSERT_NE(ps, nullptr);
  for (int i = 0; i < 6; ++i) ps->update(0.05f);  // 0.3 s at 100 a second
  EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 30, 1);
  // This makes 0.8 s in all, less than the 1 s lifespan, so no particle has died yet and the count
  // rests exactly on the limit.
  for (int i = 0; i < 10; ++i) ps->update(0.05f);
  EXPECT_EQ(ps->getParticleCount(), 30u) << "held at maxParticles";
  ps->stopSystem();
  EXPECT_FALSE(ps->isActive());
  // 25 * 0.05 = 1.25 s, which outlasts even a particle born just before the stop.
  for (int i = 0; i < 25; ++i) ps->update(0.05f);
  EXPECT_EQ(ps->getParticleCount(), 0u) << "all lived their second";
  ps->resetSystem();
  EXPECT_TRUE(ps->isActive());
  ps->update(0.1f);
  EXPECT_GT(ps->getParticleCount(), 5u);
}

TEST_F(ParticleSystemTest, StopsEmittingAfterItsDurationAndCanRemoveItself) {
  ParticleDefinition d = fountain();
  d.duration = 0.2f;
  Node* parent = Node::create();
  ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
  ps->setAutoRemoveOnFinish(true);
  parent->addChild(ps);
  // Five steps make 0.25 s, just past the 0.2 s duration. Emission ends at about 100 * 0.2 = 20
  // particles, none of them old enough to die.
  for (int i = 0; i < 5; ++i) ps->update(0.05f);
  EXPECT_FALSE(ps->isActive());
  const std::size_t emitted = ps->getParticleCount();
  EXPECT_NEAR(static_cast<double>(emitted), 20, 2);
  ps->update(0.05f);
  EXPECT_LE(ps->getParticleCount(), emitted);
  // The extra reference keeps the system alive through its removal from the parent, so getParent
  // can still be called; the release below balances it.
  ps->retain();
  // Removal waits for the last particle, and 1.5 s is longer than the 1 s any of them lives.
  for (int i = 0; i < 30; ++i) ps->update(0.05f);
  EXPECT_EQ(ps->getParent(), nullptr);
  ps->release();
}

TEST_F(ParticleSystemTest, GravityPullsParticlesAndColoursMoveToTheFinish) {
  ParticleDefinition d = fountain();
  d.speed = 0;
  d.gravityY = -100;
  // At 1000 a second the first 0.01 s step is enough to emit, and the limit of 1 leaves a single
  // quad to measure.
  d.emissionRate = 1000;
  d.maxParticles = 1;
  ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
  ps->update(0.01f);
  ASSERT_EQ(ps->getParticleCount(), 1u);
  for (int i = 0; i < 30; ++i) ps->update(1.0f / 60);  // 0.5 s falling in frames
  auto backend = std::make_unique<NullBackend>();
  Renderer renderer(*backend);
  renderer.beginFrame({100, 100}, {});
  RenderContext ctx;
  ctx.renderer = &renderer;
  ps->visit(ctx);
  renderer.endFrame();
  ASSERT_EQ(backend->calls().size(), 1u);
  const auto& v = backend->calls()[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  // Corners 0 and 3 are diagonally opposite, so their mean is the centre: 100 * 0.5 * 0.5 / 2 =
  // 12.5 down. The tolerance absorbs the error of moving in steps and the extra 0.01 s.
  const float centreY = (v[0].position.y + v[3].position.y) / 2;
  EXPECT_NEAR(centreY, -12.5f, 1.0f) << "about g t^2 / 2 below the source";
  const float size = v[3].position.x - v[0].position.x;
  EXPECT_NEAR(size, 5, 0.7f) << "half way from 8 to 2";
  // Green and alpha both run from 1 to 0, so half way is 0.5 * 255, about 127.
  EXPECT_NEAR(v[0].color.g, 127, 8) << "half way from white to red";
  EXPECT_NEAR(v[0].color.a, 127, 8);
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindWhenTheEmitterMovesGroupedOnesFollow) {
  ParticleDefinition d = fountain();
  // Without speed or gravity, only the emitter's own move can change where the particle is drawn.
  d.speed = 0;
  d.gravityY = 0;
  d.maxParticles = 1;
  d.emissionRate = 1000;
  for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
    ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
    ps->setPositionType(type);
    ps->setPosition(10, 10);
    ps->update(0.01f);
    // The emitter moves after the birth and no update follows, so the position type alone decides
    // between x = 10 and x = 50 at drawing time.
    ps->setPosition(50, 10);
    auto backend = std::make_unique<NullBackend>();
    Renderer renderer(*backend);
    renderer.beginFrame({100, 100}, {});
    RenderContext ctx;
    ctx.renderer = &renderer;
    ps->visit(ctx);
    renderer.endFrame();
    ASSERT_EQ(backend->calls().size(), 1u);
    const auto& v = backend->calls()[0].vertices;
    const float centreX = (v[0].position.x + v[3].position.x) / 2;
    EXPECT_NEAR(centreX, type == ParticleSystem::PositionType::Free ? 10 : 50, 0.01f);
  }
}

TEST_F(ParticleSystemTest, LoadsAnEmitterFileWithItsPictureAndBlending) {
  // The plist names the picture without a folder, so it has to be found beside the plist in psx.
  writePng("psx/star.png", solidImage(4, 4, {255, 255, 0, 255}));
  writeFile("psx/fire.plist",
            "<plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><integer>200</integer><key>duration</key><real>-1</real>"
            "<key>particleLifespan</key><real>1</real><key>blendFuncSource</key><integer>770</integer>"
            "<key>blendFuncDestination</key><integer>1</integer>"
            "<key>textureFileName</key><string>star.png</string></dict></plist>");
  ParticleSystem* ps = ParticleSystem::create("psx/fire.plist");
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->isBlendAdditive());
  EXPECT_EQ(ps->getTexture()->width(), 4);
  // The placeholder is a texture too, so a non-null texture alone would not prove that star.png
  // was loaded.
  EXPECT_FALSE(TextureCache::shared().isPlaceholder(ps->getTexture()));
  EXPECT_EQ(ps->definition().maxParticles, 200);
  ps->setBlendAdditive(false);
  EXPECT_EQ(ps->getBlendFunc(), BlendFunc::alpha());

  // A limit that is not a number fails the whole load, with the same null result as an absent
  // file.
  writeFile("psx/broken.plist", "<plist><dict><key>maxParticles</key><string>x</string></dict></plist>");
  EXPECT_EQ(ParticleSystem::create("psx/broken.plist"), nullptr);
  EXPECT_EQ(ParticleSystem::create("psx/absent.plist"), nullptr);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
  ParticleDefinition d = fountain();
  // Spread in angle and speed makes the positions depend on random numbers; without it two runs
  // would agree whatever the seed.
  d.angleVariance = 180;
  d.speedVariance = 50;
  auto run = [&d] {
    ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
    // The seed has to be set before the first update, because particles are already emitted there.
    ps->setSeed(7);
    for (int i = 0; i < 10; ++i) ps->update(1.0f / 60);
    auto backend = std::make_unique<NullBackend>();
    Renderer renderer(*backend);
    renderer.beginFrame({100, 100}, {});
    RenderContext ctx;
    ctx.renderer = &renderer;
    ps->visit(ctx);
    renderer.endFrame();
    std::vector<float> xs;
    for (const auto& v : backend->calls().at(0).vertices) xs.push_back(v.position.x);
    return xs;
  };
  const auto a = run();
  // Two empty lists would also compare equal, so the first run must have drawn something.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, run());
}

}  // namespace
}  // namespace stage
