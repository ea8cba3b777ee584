// A particle emitter run from an emitter definition (a property list of the usual keys): gravity
// mode (speed, gravity, radial and tangential acceleration) and radius mode (particles circling
// the source while their radius shrinks or grows), sizes, colours and spins with their variances.
// Emits emissionRate particles a second up to maxParticles, for `duration` seconds (-1: for ever).
//
// Position types: Free (particles stay where they were emitted in the world when the emitter
// moves), Relative (they follow the emitter's parent), Grouped (they move with the emitter).
// Runs while in the running scene (a per-frame update), or by calling update(dt) directly. Its
// randomness is its own generator: it never draws from the process-wide lrand48 sequence, so
// particles cannot change the game's results.
//
// Autoreleased by create(); retains its texture. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/formats/ParticleDefinition.hpp"

namespace stage {

class ParticleSystem : public Node {
 public:
  enum class PositionType { Free, Relative, Grouped };

  // A running emitter from an emitter property list; null (logged) when it cannot be read.
  static ParticleSystem* create(const std::string& plistFile);
  // A running emitter of a definition; texture null = the definition's picture, else a soft dot.
  static ParticleSystem* createWithDefinition(const ParticleDefinition& definition, Texture* texture = nullptr);
  // The initialiser: folder is where the definition's picture is looked for first.
  bool initWithDefinition(const ParticleDefinition& definition, Texture* texture, const std::string& folder);

  // Restarts emission from zero particles.
  void resetSystem();
  // Stops emitting; living particles finish their lives.
  void stopSystem();
  // True while emitting.
  [[nodiscard]] bool isActive() const { return active_; }
  // The number of living particles.
  [[nodiscard]] std::size_t getParticleCount() const { return particles_.size(); }
  // When set, the emitter removes itself from its parent once stopped and empty.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  [[nodiscard]] bool isAutoRemoveOnFinish() const { return autoRemove_; }

  // How particles move with the emitter (see the class comment); Free by default.
  void setPositionType(PositionType type) { positionType_ = type; }
  [[nodiscard]] PositionType getPositionType() const { return positionType_; }
  // The blend function of the particles (from the definition's factor codes at first).
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  [[nodiscard]] BlendFunc getBlendFunc() const { return blend_; }
  // Additive (source alpha, destination one) or back to alpha blending.
  void setBlendAdditive(bool additive);
  [[nodiscard]] bool isBlendAdditive() const { return blend_.dst == BlendFactor::One; }
  // The particle picture (null: the soft dot).
  void setTexture(Texture* texture);
  [[nodiscard]] Texture* getTexture() const { return texture_.get(); }

  // The definition in use; changes apply to particles emitted afterwards.
  [[nodiscard]] ParticleDefinition& definition() { return def_; }
  [[nodiscard]] const ParticleDefinition& definition() const { return def_; }
  // Shortcuts for the definition's emission time (-1 for ever), rate, limit, spread and gravity.
  void setDuration(float seconds) { def_.duration = seconds; }
  void setEmissionRate(float perSecond) { def_.emissionRate = perSecond; }
  void setTotalParticles(int count);
  void setSourcePositionVariance(Vec2 v) { def_.sourcePositionVarianceX = v.x, def_.sourcePositionVarianceY = v.y; }
  void setGravity(Vec2 g) { def_.gravityX = g.x, def_.gravityY = g.y; }
  // Reseeds the emitter's own random generator (for repeatable pictures).
  void setSeed(std::uint32_t seed) { random_ = seed != 0 ? seed : 1; }

  // The GL-style blend factor code of emitter files (1, 770, 771, ...) as a blend factor.
  [[nodiscard]] static BlendFactor blendFactorFromCode(int code, BlendFactor fallback);

  // Entering the running scene schedules the per-frame update; leaving drops it.
  void onEnter() override;
  void onExit() override;
  // Emits, moves, ages and retires particles by dt seconds.
  void update(float dt) override;
  // Emits every living particle as a quad, all in one batch.
  void draw(const RenderContext& ctx) override;

 protected:
  ParticleSystem() = default;

 private:
  struct Particle {
    Vec2 pos;       // relative to the start position
    Vec2 startPos;  // where the emitter was (world for Free, parent space for Relative)
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    float r = 0, g = 0, b = 0, a = 0, dr = 0, dg = 0, db = 0, da = 0;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
  };

  void emit();
  float random11();  // uniform in -1..1

  ParticleDefinition def_;
  RefPtr<Texture> texture_;
  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  BlendFunc blend_ = BlendFunc::alpha();
  PositionType positionType_ = PositionType::Free;
  bool active_ = true;
  bool autoRemove_ = false;
  float elapsed_ = 0;
  float emitCounter_ = 0;
  std::uint32_t random_ = 0x2545F491u;
};

}  // namespace stage
