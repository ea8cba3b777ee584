/*
 * Turns an emitter definition into a live set of particles and draws them as one batch of textured
 * quads. Initialisation copies the definition, settles on a texture and resets the emission state.
 * Each update() first emits through emit(), which fixes a particle's random start values and its
 * rates of change per second, then ages and moves the whole set by those rates. draw() only reads
 * the particles and places them according to the position type. The definition is consulted again
 * on every step, so edits to its rate, limit, duration or gravity act at once.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/formats/PvrCcz.hpp"
#include "engine/render/TextureCache.hpp"

namespace stage {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// A white disc fading out towards its rim, for emitters without a picture.
Texture* softDot() {
  // The static reference keeps one dot alive for all emitters that fall back to it.
  static RefPtr<Texture> dot;
  if (!dot) {
    constexpr int kSide = 32;
    std::vector<std::uint8_t> px(kSide * kSide * 4, 255);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Distances are taken from pixel centres and scaled so the rim lies at 1. Pixel (16, 16)
        // has dx = dy = 0.03125 and gets alpha 243; corner (0, 0) lies beyond the rim and is
        // clamped to 0.
        const float dx = (static_cast<float>(x) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
        const float dy = (static_cast<float>(y) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
        const float k = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        px[static_cast<std::size_t>(y * kSide + x) * 4 + 3] = static_cast<std::uint8_t>(k * 255.0f);
      }
    }
    dot = Texture::create(kSide, kSide, std::move(px), "<particle>");
  }
  return dot.get();
}

}  // namespace

// Codes without a case give the caller's fallback, which lets source and destination default to
// different factors.
BlendFactor ParticleSystem::blendFactorFromCode(int code, BlendFactor fallback) {
  switch (code) {
    case 0: return BlendFactor::Zero;
    case 1: return BlendFactor::One;
    case 0x0302: return BlendFactor::SrcAlpha;
    case 0x0303: return BlendFactor::OneMinusSrcAlpha;
    case 0x0306: return BlendFactor::DstColor;
    case 0x0301: return BlendFactor::OneMinusSrcColor;
    default: return fallback;
  }
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  if (!FileUtils::shared().isFileExist(plistFile)) {
    log("particle> missing emitter definition \"%s\"", plistFile.c_str());
    return nullptr;
  }
  auto text = FileUtils::shared().readText(plistFile);
  if (!text) return nullptr;
  auto def = parseParticleDefinition(*text, plistFile);
  if (!def) {
    log("particle> %s", def.error().c_str());
    return nullptr;
  }
  const auto slash = plistFile.find_last_of('/');
  // The slash is kept so a file name can be appended directly: "fx/fire.plist" gives "fx/".
  // Without a slash the folder is empty and the lookup beside the definition is skipped.
  const std::string folder = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
  auto* ps = new ParticleSystem();
  if (ps->init() && ps->initWithDefinition(*def, nullptr, folder)) {
    ps->autorelease();
    return ps;
  }
  delete ps;
  return nullptr;
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition, Texture* texture) {
  auto* ps = new ParticleSystem();
  if (ps->init() && ps->initWithDefinition(definition, texture, std::string())) {
    ps->autorelease();
    return ps;
  }
  delete ps;
  return nullptr;
}

bool ParticleSystem::initWithDefinition(const ParticleDefinition& definition, Texture* texture,
                                        const std::string& folder) {
  if (definition.maxParticles <= 0) return false;
  def_ = definition;
  blend_ = {blendFactorFromCode(def_.blendFuncSource, BlendFactor::SrcAlpha),
            blendFactorFromCode(def_.blendFuncDestination, BlendFactor::OneMinusSrcAlpha)};
  // The picture is sought in order: the caller's texture, the file beside the definition, the file
  // under its plain name, the embedded data, and last the soft dot. A plain name that does not
  // exist is still requested when there is no embedded data, as no other source is left.
  if (texture == nullptr && !def_.textureFileName.empty()) {
    FileUtils& files = FileUtils::shared();
    const std::string besideSheet = folder + def_.textureFileName;
    if (!folder.empty() && files.isFileExist(besideSheet)) {
      texture = TextureCache::shared().addImage(besideSheet);
    } else if (files.isFileExist(def_.textureFileName) || def_.textureImageData.empty()) {
      texture = TextureCache::shared().addImage(def_.textureFileName);
    }
  }
  if (texture == nullptr && !def_.textureImageData.empty()) {
    auto image = decodePicture(def_.textureImageData, def_.textureFileName + " (embedded)");
    if (image) {
      texture = Texture::create(image->width, image->height, std::move(image->pixels), def_.textureFileName);
      if (texture != nullptr) TextureCache::shared().addTexture(def_.textureFileName, texture);
    } else {
      log("particle> %s", image.error().c_str());
    }
  }
  texture_ = texture != nullptr ? texture : softDot();
  particles_.reserve(static_cast<std::size_t>(def_.maxParticles));
  setAnchorPoint({0, 0});
  resetSystem();
  return true;
}

void ParticleSystem::setTotalParticles(int count) {
  def_.maxParticles = std::max(1, count);
  // Shrinking drops particles from the end of the array at once, without waiting for their lives
  // to finish.
  if (particles_.size() > static_cast<std::size_t>(def_.maxParticles)) particles_.resize(static_cast<std::size_t>(def_.maxParticles));
}

void ParticleSystem::setBlendAdditive(bool additive) {
  blend_ = additive ? BlendFunc::additiveAlpha() : BlendFunc::alpha();
}

void ParticleSystem::setTexture(Texture* texture) { texture_ = texture != nullptr ? texture : softDot(); }

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = def_.duration;
  emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// Dividing the 32-bit state by 2^31 and subtracting 1 maps it onto -1..1. A state of zero would
// stay zero for ever under these shifts, so the seed must never be 0.
float ParticleSystem::random11() {
  // xorshift32: small, fast and independent of every other generator in the process.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return static_cast<float>(random_) / 2147483648.0f - 1.0f;
}

// Draws one particle's random values and appends it. The order of the random11() calls is part of
// the result: adding, removing or moving one changes what a given seed produces.
void ParticleSystem::emit() {
  Particle p;
  p.timeToLive = std::max(0.0f, def_.particleLifespan + def_.particleLifespanVariance * random11());
  // A particle without lifetime is dropped here, which also keeps the divisions by timeToLive
  // below from dividing by zero.
  if (p.timeToLive <= 0) return;
  p.pos = {def_.sourcePositionX + def_.sourcePositionVarianceX * random11(),
           def_.sourcePositionY + def_.sourcePositionVarianceY * random11()};
  auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  const ParticleColor& s = def_.startColor;
  const ParticleColor& sv = def_.startColorVariance;
  const ParticleColor& e = def_.finishColor;
  const ParticleColor& ev = def_.finishColorVariance;
  p.r = clamp01(s.r + sv.r * random11());
  p.g = clamp01(s.g + sv.g * random11());
  p.b = clamp01(s.b + sv.b * random11());
  p.a = clamp01(s.a + sv.a * random11());
  const float er = clamp01(e.r + ev.r * random11()), eg = clamp01(e.g + ev.g * random11());
  const float eb = clamp01(e.b + ev.b * random11()), ea = clamp01(e.a + ev.a * random11());
  // Rates are per second of this particle's own life: red going from 1 to 0 over 2 seconds gives
  // -0.5.
  p.dr = (er - p.r) / p.timeToLive;
  p.dg = (eg - p.g) / p.timeToLive;
  p.db = (eb - p.b) / p.timeToLive;
  p.da = (ea - p.a) / p.timeToLive;
  p.size = std::max(0.0f, def_.startParticleSize + def_.startParticleSizeVariance * random11());
  // A negative finish size means the particle keeps its start size, as deltaSize stays 0.
  if (def_.finishParticleSize >= 0) {
    const float end = std::max(0.0f, def_.finishParticleSize + def_.finishParticleSizeVariance * random11());
    p.deltaSize = (end - p.size) / p.timeToLive;
  }
  p.rotation = def_.rotationStart + def_.rotationStartVariance * random11();
  const float endRotation = def_.rotationEnd + def_.rotationEndVariance * random11();
  p.deltaRotation = (endRotation - p.rotation) / p.timeToLive;
  // Grouped particles need no start position, because draw() places them by pos alone.
  if (positionType_ == PositionType::Free) {
    p.startPos = convertToWorldSpace(Vec2{});
  } else if (positionType_ == PositionType::Relative) {
    p.startPos = getPosition();
  }
  const float angle = (def_.angle + def_.angleVariance * random11()) * kDegToRad;
  if (def_.emitterType == ParticleDefinition::EmitterType::Gravity) {
    const float speed = def_.speed + def_.speedVariance * random11();
    p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAccel = def_.radialAcceleration + def_.radialAccelVariance * random11();
    p.tangentialAccel = def_.tangentialAcceleration + def_.tangentialAccelVariance * random11();
    // Angles from atan2 run counter-clockwise while rotation is clockwise, hence the minus sign: a
    // direction of (0, 1) gives -90.
    if (def_.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
  } else {
    const float startRadius = def_.maxRadius + def_.maxRadiusVariance * random11();
    const float endRadius = def_.minRadius + def_.minRadiusVariance * random11();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / p.timeToLive;
    p.angle = angle;
    // Despite the field's name the value is stored in radians per second, ready to be added to
    // angle in update().
    p.degreesPerSecond = (def_.rotatePerSecond + def_.rotatePerSecondVariance * random11()) * kDegToRad;
  }
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (dt <= 0) return;
  const auto limit = static_cast<std::size_t>(def_.maxParticles);
  if (active_ && def_.emissionRate > 0) {
    const float interval = 1.0f / def_.emissionRate;
    // Time accumulates only below the limit, and the remainder carries over between frames. At 20
    // particles a second the interval is 0.05, so a dt of 0.125 emits two and keeps 0.025.
    if (particles_.size() < limit) emitCounter_ += dt;
    while (particles_.size() < limit && emitCounter_ > 0 && emitCounter_ >= interval) {
      emit();
      emitCounter_ -= interval;
    }
    // Clearing the counter when full prevents a burst of overdue particles once places become
    // free.
    if (particles_.size() >= limit) emitCounter_ = 0;
    elapsed_ += dt;
    // A negative duration never ends. A duration of 0 stops after this first step, with whatever
    // that step emitted.
    if (def_.duration >= 0 && elapsed_ >= def_.duration) stopSystem();
  }
  const Vec2 gravity{def_.gravityX, def_.gravityY};
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The last particle fills the gap, so removal is cheap but the drawing order changes. The
      // index stays put because the moved particle has not been stepped yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (def_.emitterType == ParticleDefinition::EmitterType::Gravity) {
      // Radial points away from the emission origin, and tangential is the same direction turned a
      // quarter counter-clockwise. Velocity is updated before position, so the new speed already
      // counts in this step.
      const Vec2 radial = p.pos.normalized();
      const Vec2 tangential{-radial.y, radial.x};
      const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // Position is rebuilt from angle and radius each step, replacing the one emit() chose, so
      // source position variance has no effect in this mode. Angle 0 with radius 100 lies at
      // (-100, 0).
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.r += p.dr * dt;
    p.g += p.dg * dt;
    p.b += p.db * dt;
    p.a += p.da * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  // Kept as the last step because removal can release the final reference to this emitter; no
  // member may be touched afterwards.
  if (!active_ && particles_.empty() && autoRemove_ && getParent() != nullptr) {
    removeFromParentAndCleanup(true);
  }
}

void ParticleSystem::draw(const RenderContext& ctx) {
  if (ctx.renderer == nullptr || particles_.empty() || !texture_) return;
  vertices_.clear();
  indices_.clear();
  vertices_.reserve(particles_.size() * 4);
  indices_.reserve(particles_.size() * 6);
  // Corners run bottom-left, bottom-right, top-left, top-right. Texture v grows downwards, so the
  // bottom corners use 1.
  const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  // Free particles live in world space, the others in this node's space (Relative ones offset by
  // how far the emitter has moved in its parent since they left it).
  const AffineTransform worldToNode = positionType_ == PositionType::Free ? getWorldToNodeTransform() : AffineTransform{};
  const Vec2 here = getPosition();
  auto clampByte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (const Particle& p : particles_) {
    Vec2 center = p.pos;
    if (positionType_ == PositionType::Free) {
      center = worldToNode.apply(p.startPos + p.pos);
    } else if (positionType_ == PositionType::Relative) {
      // If a particle left at x = 10 and the emitter now stands at 30, the offset is -20, which
      // cancels the emitter's movement.
      center = p.pos + (p.startPos - here);
    }
    const float half = p.size / 2;
    const float rad = -p.rotation * kDegToRad;  // clockwise degrees
    const float c = std::cos(rad) * half, s = std::sin(rad) * half;
    // These are the four corners (±half, ±half) already multiplied by the rotation. With size 10
    // and no rotation, c is 5 and s is 0, giving (-5, -5) to (5, 5) around the centre.
    const Vec2 corners[4] = {center + Vec2{-c + s, -s - c}, center + Vec2{c + s, s - c}, center + Vec2{-c - s, -s + c},
                             center + Vec2{c - s, s + c}};
    const Color4B color = ctx.modulate({clampByte(p.r), clampByte(p.g), clampByte(p.b), clampByte(p.a)});
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (int k = 0; k < 4; ++k) vertices_.push_back(Vertex{ctx.transform.apply(corners[k]), color, uv[k]});
    // The two triangles share the edge between corners 1 and 2 and wind the same way.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
  ctx.renderer->addTriangles(texture_.get(), blend_, vertices_, indices_);
}

}  // namespace stage
