/*
 * Checks how particle emitter plists become a ParticleDefinition. A helper wraps test-specific
 * keys in a minimal valid emitter, so each test spells out just what it is about. Two tests cover
 * gravity and radius emitters, the second also carrying a picture inside the file, and a table of
 * broken definitions checks that errors point at the right place. The file names passed in are
 * labels for messages and nothing is opened from disk.
 */
#include "engine/formats/ParticleDefinition.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

namespace stage {
namespace {

std::string emitter(const std::string& extra, bool withRequired = true) {
  std::string text = "<plist version=\"1.0\">\n<dict>\n";
  if (withRequired) {
    text +=
        "<key>maxParticles</key><integer>200</integer>\n"
        "<key>duration</key><real>-1</real>\n"
        "<key>particleLifespan</key><real>2</real>\n";
  }
  return text + extra + "</dict>\n</plist>\n";
}

TEST(ParticleDefinition, ReadsTheGravityEmitterKeys) {
  // Number kinds are mixed on purpose of coverage: speedVariance is written as an integer though
  // it is read as a float, and emitterType as a real though it selects an enum value. Both
  // spellings must be accepted.
  const std::string extra =
      "<key>angle</key><real>90</real><key>angleVariance</key><real>15</real>\n"
      "<key>speed</key><real>120</real><key>speedVariance</key><integer>30</integer>\n"
      "<key>gravityx</key><real>0</real><key>gravityy</key><real>-300</real>\n"
      "<key>particleLifespanVariance</key><real>0.5</real>\n"
      "<key>startParticleSize</key><real>16</real><key>startParticleSizeVariance</key><real>4</real>\n"
      "<key>finishParticleSize</key><real>2</real>\n"
      "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>\n"
      "<key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>\n"
      "<key>startColorVarianceAlpha</key><real>0.1</real>\n"
      "<key>finishColorAlpha</key><real>0</real>\n"
      "<key>emitterType</key><real>0</real>\n"
      "<key>sourcePositionVariancex</key><real>40</real><key>sourcePositionVariancey</key><real>5</real>\n"
      "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>\n"
      "<key>textureFileName</key><string>gfx/star.png</string>\n"
      "<key>radialAcceleration</key><real>-10</real><key>tangentialAcceleration</key><real>5</real>\n"
      "<key>rotationStart</key><real>0</real><key>rotationEnd</key><real>360</real>\n";
  auto r = parseParticleDefinition(emitter(extra), "gfx/coins.plist");
  ASSERT_TRUE(r) << r.error();
  const ParticleDefinition& d = *r;
  EXPECT_EQ(d.maxParticles, 200);
  EXPECT_FLOAT_EQ(d.duration, -1);
  EXPECT_FLOAT_EQ(d.particleLifespan, 2);
  // The file has no key for the rate; it is derived as 200 / 2 = 100 particles per second.
  EXPECT_FLOAT_EQ(d.emissionRate, 100);  // maxParticles / lifespan
  EXPECT_EQ(d.emitterType, ParticleDefinition::EmitterType::Gravity);
  EXPECT_FLOAT_EQ(d.angle, 90);
  EXPECT_FLOAT_EQ(d.speedVariance, 30);
  EXPECT_FLOAT_EQ(d.gravityY, -300);
  EXPECT_FLOAT_EQ(d.startParticleSize, 16);
  EXPECT_FLOAT_EQ(d.finishParticleSize, 2);
  EXPECT_FLOAT_EQ(d.startColor.g, 0.8f);
  EXPECT_FLOAT_EQ(d.startColorVariance.a, 0.1f);
  EXPECT_FLOAT_EQ(d.finishColor.a, 0);
  EXPECT_FLOAT_EQ(d.sourcePositionVarianceX, 40);
  EXPECT_EQ(d.blendFuncSource, 770);
  EXPECT_EQ(d.blendFuncDestination, 1);
  EXPECT_EQ(d.textureFileName, "gfx/star.png");
  EXPECT_FLOAT_EQ(d.radialAcceleration, -10);
  EXPECT_FLOAT_EQ(d.rotationEnd, 360);
}

// The picture travels as zlib data inside base64, and the parser has to undo both layers. The
// payload is plain text, so the test also shows that parsing hands the bytes over without decoding
// them as a picture.
TEST(ParticleDefinition, ReadsRadiusModeAndAnEmbeddedPicture) {
  const std::string payload = "not really a png";
  // compress needs room for the worst case up front; size goes in as the capacity and comes back
  // as the number of bytes written.
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  std::vector<std::uint8_t> z(size);
  compress(z.data(), &size, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()));
  // Without this trim the unused tail of the buffer would be encoded into the document along with
  // the stream.
  z.resize(size);
  const std::string extra = "<key>emitterType</key><integer>1</integer>\n"
                            "<key>maxRadius</key><real>100</real><key>minRadius</key><real>10</real>\n"
                            "<key>rotatePerSecond</key><real>180</real>\n"
                            "<key>textureImageData</key><string>" + encodeBase64(z.data(), z.size()) + "</string>\n";
  auto r = parseParticleDefinition(emitter(extra), "ring.plist");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->emitterType, ParticleDefinition::EmitterType::Radius);
  EXPECT_FLOAT_EQ(r->maxRadius, 100);
  EXPECT_FLOAT_EQ(r->rotatePerSecond, 180);
  // Compares the bytes after unpacking, so a result that was still compressed would fail here.
  EXPECT_EQ(std::string(r->textureImageData.begin(), r->textureImageData.end()), payload);
}

TEST(ParticleDefinition, BadDefinitionsNameTheFileAndLine) {
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {emitter("", false), "p.plist:2: missing key \"maxParticles\""},
      {emitter("<key>speed</key>\n<string>fast</string>\n"), "p.plist:7: \"speed\" must be a number, found string"},
      {emitter("<key>emitterType</key>\n<integer>4</integer>\n"), "p.plist:7: \"emitterType\" is 4"},
      {emitter("<key>textureFileName</key>\n<integer>4</integer>\n"), "p.plist:7: \"textureFileName\" must be a string"},
      {emitter("<key>textureImageData</key>\n<string>bm90IGd6aXA=</string>\n"), "p.plist:7: \"textureImageData\""},
      {"<plist version=\"1.0\"><dict><key>maxParticles</key><integer>0</integer><key>duration</key><real>1</real>"
       "<key>particleLifespan</key><real>1</real></dict></plist>",
       "\"maxParticles\" is 0"},
      {"<plist version=\"1.0\"><array/></plist>", "must be a dict, found array"},
      {"<plist version=\"1.0\"><dict>", "malformed XML"},
  };
  // The cases without a line in their fragment are one-line documents or XML failures, where just
  // the reason is matched.
  for (const auto& c : cases) {
    auto r = parseParticleDefinition(c.text, "p.plist");
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.text << " -> " << r.error();
  }
}

}  // namespace
}  // namespace stage
