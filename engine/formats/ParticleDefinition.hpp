// A particle emitter definition as read from an emitter property list (the usual keys:
// maxParticles, duration, angle, speed, gravityx/y, particleLifespan, start/finish sizes and colours
// with their variances, emitterType, blend functions, textureFileName, radial/tangential
// acceleration, rotation, radius mode ...). A plain value; ParticleSystem runs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Parsed.hpp"
#include "engine/formats/Plist.hpp"

namespace stage {

struct ParticleColor {
  float r = 0, g = 0, b = 0, a = 0;
};

struct ParticleDefinition {
  enum class EmitterType { Gravity = 0, Radius = 1 };

  int maxParticles = 0;
  float duration = -1;  // seconds; -1 emits for ever
  float emissionRate = 0;  // particles per second; maxParticles / particleLifespan when not given
  EmitterType emitterType = EmitterType::Gravity;

  float angle = 0, angleVariance = 0;  // degrees, 0 = right, counter-clockwise
  float particleLifespan = 0, particleLifespanVariance = 0;
  float startParticleSize = 0, startParticleSizeVariance = 0;
  float finishParticleSize = -1, finishParticleSizeVariance = 0;  // -1: keep the start size
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  ParticleColor startColor, startColorVariance, finishColor, finishColorVariance;
  float sourcePositionX = 0, sourcePositionY = 0;
  float sourcePositionVarianceX = 0, sourcePositionVarianceY = 0;

  // gravity mode
  float speed = 0, speedVariance = 0;
  float gravityX = 0, gravityY = 0;
  float radialAcceleration = 0, radialAccelVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelVariance = 0;
  bool rotationIsDir = false;

  // radius mode
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;

  // blending, as the numeric blend-factor codes of the file (1 one, 770 source alpha,
  // 771 one minus source alpha, ...)
  int blendFuncSource = 770;
  int blendFuncDestination = 771;

  std::string textureFileName;
  std::vector<std::uint8_t> textureImageData;  // the embedded picture (base64 of gzip), unpacked; may be empty
};

// Builds a definition from a parsed emitter property list; name labels error messages.
// Required: maxParticles (1..100000), duration and particleLifespan; other keys default to 0 (the
// sizes and colours as documented above); a key of the wrong kind is an error naming its line.
[[nodiscard]] Parsed<ParticleDefinition> particleDefinitionFromPlist(const PlistValue& root, const std::string& name);
// Parses the text of an emitter property list.
[[nodiscard]] Parsed<ParticleDefinition> parseParticleDefinition(std::string_view text, const std::string& name);
// Reads and parses the emitter property list at path.
[[nodiscard]] Parsed<ParticleDefinition> readParticleDefinitionFile(const std::string& path);

}  // namespace stage
