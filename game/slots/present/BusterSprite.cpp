/*
 * Plays a one-shot burst. init() loads the frames and the batch node; start() then scatters the
 * pieces with random direction, distance, scale and timing, and leaves each to its own actions.
 * The puffs count down a shared counter as they finish, and the last one has the whole node
 * removed. start() needs a successful init(), because it adds the pieces to the batch node.
 */
#include "game/slots/present/BusterSprite.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/core/Actions.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/util/Random.hpp"

namespace velmora::present {

using stage::Vec2;

BusterSprite* BusterSprite::create() { return stage::initAndAutorelease(new BusterSprite); }

bool BusterSprite::init() {
  if (!stage::Sprite::init()) return false;
  withSound = false;
  stage::SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/bust.plist");
  batchNode_ = stage::SpriteBatchNode::create("gfx/bust.png");
  if (!batchNode_) return false;
  addChild(batchNode_);
  return true;
}

void BusterSprite::start() {
  if (withSound) stage::Audio::shared().playEffect("sfx/icon_bomb");
  Random& rng = Random::process();
  const auto unit = [&rng] { return static_cast<float>(static_cast<double>(rng.draw()) / 2147483648.0); };
  // Only puffs are counted, because they outlast the fragments: a fragment is done within 0.7 s,
  // while a puff takes at least 1 s.
  puffsLeft_ = kPuffs;
  for (int k = 0; k < kFragments + kPuffs; ++k) {
    const bool fragment = k < kFragments;
    const std::string frame =
        fragment ? "bust" + std::to_string(k) + ".png" : "smoke" + std::to_string(k - kFragments) + ".png";
    stage::Sprite* piece = stage::Sprite::createWithSpriteFrameName(frame);
    batchNode_->addChild(piece);

    const long n = rng.draw() % 180;
    // The direction is n / pi radians, the rotation n degrees (as the burst has always been drawn).
    const float angle = static_cast<float>(n) / std::numbers::pi_v<float>;
    piece->setRotation(static_cast<float>(n));
    const float distance = static_cast<float>((fragment ? 150 : 100) + rng.draw() % 100);
    const float s = static_cast<float>(rng.draw() % 100);
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    // The piece starts 0 to 99 points out and its target is at least 100 away, so it moves
    // outward.
    piece->setPosition(dir.x * s, dir.y * s);
    const Vec2 target{dir.x * distance, dir.y * distance};
    const float u = unit();

    if (fragment) {
      piece->setScale(std::min(1.0f, 0.5f + 0.3f * u));
      const float t = 0.6f + unit() / 10;
      const float drop = 20 + static_cast<float>(rng.draw() % 50);
      // MoveBy is relative, so the second leg continues from the target. With target (200, 0) and
      // drop 30 the fragment ends at (400, -30).
      piece->runAction(stage::Sequence::create(stage::MoveTo::create(0.4f * t, target),
                                               stage::MoveBy::create(0.6f * t, Vec2{target.x, target.y - drop})));
      // Runs alongside the movement: the fragment stays opaque for half its time, then fades out.
      piece->runAction(stage::Sequence::create(stage::DelayTime::create(t / 2), stage::FadeTo::create(t / 2, 0)));
    } else {
      piece->setScale(std::min(3.0f, 1.5f + 2 * u));
      const float b = 1 + u / 10;
      piece->runAction(stage::MoveTo::create(b, target));
      piece->runAction(stage::Sequence::create(stage::DelayTime::create(b / 2), stage::FadeTo::create(b / 2, 0),
                                               stage::CallFunc::create([this] {
                                                 if (--puffsLeft_ == 0) {
                                                   // This callback runs inside a child's sequence, so
                                                   // the removal is handed to an action of the burst
                                                   // itself.
                                                   stage::Node* self = this;
                                                   self->runAction(stage::RemoveSelf::create());
                                                 }
                                               })));
    }
  }
}

}  // namespace velmora::present
