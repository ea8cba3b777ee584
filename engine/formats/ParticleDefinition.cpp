/*
 * Fills a ParticleDefinition from an emitter property list. The text and file entry points parse
 * the plist first and pass its root to particleDefinitionFromPlist. There a Fields object looks up
 * and checks one key after another in a single && chain, so the first failure stops the chain and
 * its message is the one returned. Range checks, the derived emission rate and the unpacking of
 * the embedded picture come after the chain, because they need the converted values. Keys the code
 * does not ask for are ignored.
 */
#include "engine/formats/ParticleDefinition.hpp"

#include <zlib.h>

#include <cmath>

#include "engine/formats/FileBytes.hpp"

namespace stage {

namespace {

// Looks up keys of one dict and converts them. It keeps references to the dict and the name, so
// both must outlive it. After a method returns false, error holds the message.
class Fields {
 public:
  Fields(const PlistValue& root, const std::string& name) : root_(root), name_(name) {}

  // A missing key has no line of its own, so a null v reports the line of the dict instead.
  std::string at(const PlistValue* v, const std::string& what) const {
    return name_ + ":" + std::to_string(v != nullptr ? v->line() : root_.line()) + ": " + what;
  }

  // A number under key; missing keys keep out unchanged unless required.
  bool number(const char* key, float& out, bool required = false) {
    const PlistValue* v = root_.find(key);
    if (v == nullptr) {
      if (required) error = at(nullptr, std::string("missing key \"") + key + "\"");
      return !required;
    }
    if (!v->isNumber()) {
      error = at(v, std::string("\"") + key + "\" must be a number, found " + PlistValue::typeName(v->type()));
      return false;
    }
    const double d = v->asReal();
    // The plist reader accepts nan and inf in a <real>; they are stopped here, before they can
    // reach later arithmetic.
    if (!std::isfinite(d)) {
      error = at(v, std::string("\"") + key + "\" is not a finite number");
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }

  // Goes through float and rounds to the nearest whole number, halves away from zero: 2.6 and 2.5
  // both give 3. Float holds whole numbers exactly up to 16777216, so a default such as 770 comes
  // back unchanged when the key is missing.
  bool integer(const char* key, int& out, bool required = false) {
    float f = static_cast<float>(out);
    if (!number(key, f, required)) return false;
    out = static_cast<int>(std::lround(f));
    return true;
  }

  // Builds four keys from the prefix, such as startColorRed from startColor. A channel whose key
  // is missing keeps the value it had.
  bool color(const char* prefix, ParticleColor& c) {
    const std::string p = prefix;
    return number((p + "Red").c_str(), c.r) && number((p + "Green").c_str(), c.g) &&
           number((p + "Blue").c_str(), c.b) && number((p + "Alpha").c_str(), c.a);
  }

  bool text(const char* key, std::string& out) {
    const PlistValue* v = root_.find(key);
    if (v == nullptr) return true;
    if (!v->isString()) {
      error = at(v, std::string("\"") + key + "\" must be a string, found " + PlistValue::typeName(v->type()));
      return false;
    }
    out = v->asString();
    return true;
  }

  bool boolean(const char* key, bool& out) {
    const PlistValue* v = root_.find(key);
    if (v == nullptr) return true;
    if (v->isBoolean()) {
      out = v->asBool();
    } else if (v->isNumber()) {
      // Numbers are accepted as flags too: 0 is false, and 1 or another non-zero value is true.
      out = v->asReal() != 0;
    } else {
      error = at(v, std::string("\"") + key + "\" must be true/false, found " + PlistValue::typeName(v->type()));
      return false;
    }
    return true;
  }

  const PlistValue& root_;
  const std::string& name_;
  std::string error;
};

// Unpacks the embedded picture: base64 text of a gzip (or zlib) stream.
bool unpackImageData(const std::string& base64, std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> packed;
  if (!decodeBase64(base64, packed) || packed.empty()) return false;
  // The zeroed struct leaves the allocator hooks null, which tells zlib to use its own.
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // +32: gzip or zlib header
  zs.next_in = packed.data();
  zs.avail_in = static_cast<uInt>(packed.size());
  std::uint8_t buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    // avail_out is the room left, so the difference is what this round produced. If 384 of the
    // 16384 bytes are unused, 16000 are appended.
    out.insert(out.end(), buffer, buffer + (sizeof buffer - zs.avail_out));
    // Stops once the output passes 64 MiB (67108864 bytes), since a small packed stream can expand
    // to a huge one. Changing rc ends the loop and makes the result false.
    if (out.size() > (64u << 20)) rc = Z_MEM_ERROR;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  // Only Z_STREAM_END means the stream was complete. On false, out may already hold the part that
  // was unpacked.
  return rc == Z_STREAM_END;
}

}  // namespace

Parsed<ParticleDefinition> particleDefinitionFromPlist(const PlistValue& root, const std::string& name) {
  using Result = Parsed<ParticleDefinition>;
  if (!root.isDict()) {
    return Result::failure(name + ":" + std::to_string(root.line()) + ": an emitter definition must be a dict, found " +
                           PlistValue::typeName(root.type()));
  }
  ParticleDefinition d;
  Fields f(root, name);
  // Read as a plain int first; the cast to the enum waits until the value is known to be 0 or 1.
  int emitterType = 0;
  const bool ok =
      f.integer("maxParticles", d.maxParticles, true) && f.number("duration", d.duration, true) &&
      f.number("particleLifespan", d.particleLifespan, true) &&
      f.number("particleLifespanVariance", d.particleLifespanVariance) && f.number("emissionRate", d.emissionRate) &&
      f.integer("emitterType", emitterType) && f.number("angle", d.angle) && f.number("angleVariance", d.angleVariance) &&
      f.number("startParticleSize", d.startParticleSize) &&
      f.number("startParticleSizeVariance", d.startParticleSizeVariance) &&
      f.number("finishParticleSize", d.finishParticleSize) &&
      f.number("finishParticleSizeVariance", d.finishParticleSizeVariance) &&
      f.number("rotationStart", d.rotationStart) && f.number("rotationStartVariance", d.rotationStartVariance) &&
      f.number("rotationEnd", d.rotationEnd) && f.number("rotationEndVariance", d.rotationEndVariance) &&
      f.color("startColor", d.startColor) && f.color("startColorVariance", d.startColorVariance) &&
      f.color("finishColor", d.finishColor) && f.color("finishColorVariance", d.finishColorVariance) &&
      f.number("sourcePositionx", d.sourcePositionX) && f.number("sourcePositiony", d.sourcePositionY) &&
      f.number("sourcePositionVariancex", d.sourcePositionVarianceX) &&
      f.number("sourcePositionVariancey", d.sourcePositionVarianceY) && f.number("speed", d.speed) &&
      f.number("speedVariance", d.speedVariance) && f.number("gravityx", d.gravityX) &&
      f.number("gravityy", d.gravityY) && f.number("radialAcceleration", d.radialAcceleration) &&
      f.number("radialAccelVariance", d.radialAccelVariance) &&
      f.number("tangentialAcceleration", d.tangentialAcceleration) &&
      f.number("tangentialAccelVariance", d.tangentialAccelVariance) && f.boolean("rotationIsDir", d.rotationIsDir) &&
      f.number("maxRadius", d.maxRadius) && f.number("maxRadiusVariance", d.maxRadiusVariance) &&
      f.number("minRadius", d.minRadius) && f.number("minRadiusVariance", d.minRadiusVariance) &&
      f.number("rotatePerSecond", d.rotatePerSecond) &&
      f.number("rotatePerSecondVariance", d.rotatePerSecondVariance) &&
      f.integer("blendFuncSource", d.blendFuncSource) && f.integer("blendFuncDestination", d.blendFuncDestination) &&
      f.text("textureFileName", d.textureFileName);
  if (!ok) return Result::failure(f.error);
  if (d.maxParticles < 1 || d.maxParticles > 100000) {
    return Result::failure(f.at(root.find("maxParticles"),
                                "\"maxParticles\" is " + std::to_string(d.maxParticles) + ", expected 1..100000"));
  }
  if (emitterType != 0 && emitterType != 1) {
    return Result::failure(f.at(root.find("emitterType"), "\"emitterType\" is " + std::to_string(emitterType) +
                                                              ", expected 0 (gravity) or 1 (radius)"));
  }
  d.emitterType = static_cast<ParticleDefinition::EmitterType>(emitterType);
  if (d.particleLifespan < 0) {
    return Result::failure(f.at(root.find("particleLifespan"), "\"particleLifespan\" is negative"));
  }
  // A rate that is missing, zero or negative is derived so that about maxParticles are alive at
  // once: 200 particles living 4 seconds give 50 per second. A lifespan of 0 would divide by zero,
  // so the count itself is used.
  if (d.emissionRate <= 0) {
    const float count = static_cast<float>(d.maxParticles);
    d.emissionRate = d.particleLifespan > 0 ? count / d.particleLifespan : count;
  }
  // Embedded data that is missing, empty or not a string is no error; textureImageData then stays
  // empty.
  if (const PlistValue* data = root.find("textureImageData"); data != nullptr && data->isString() &&
                                                               !data->asString().empty()) {
    if (!unpackImageData(data->asString(), d.textureImageData)) {
      return Result::failure(f.at(data, "\"textureImageData\" is not base64 of a gzip stream"));
    }
  }
  return d;
}

Parsed<ParticleDefinition> parseParticleDefinition(std::string_view text, const std::string& name) {
  auto plist = parsePlist(text, name);
  if (!plist) return Parsed<ParticleDefinition>::failure(plist.error());
  return particleDefinitionFromPlist(*plist, name);
}

Parsed<ParticleDefinition> readParticleDefinitionFile(const std::string& path) {
  auto plist = readPlistFile(path);
  if (!plist) return Parsed<ParticleDefinition>::failure(plist.error());
  // The path serves as the name, so messages from here and from the plist reader look alike.
  return particleDefinitionFromPlist(*plist, path);
}

}  // namespace stage
