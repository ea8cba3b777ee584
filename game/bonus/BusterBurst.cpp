/*
 * Prepares a batch of burst frames and, on start(), throws ten sprites outwards, each with its own
 * random angle, distance, scale and timing. The pieces run their actions independently, and the
 * last puff created carries the step that removes the whole burst. init() must have succeeded
 * before start(), which puts the pieces into the batch.
 */
#include "game/bonus/BusterBurst.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "engine/core/Actions.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/util/Util.hpp"

namespace velmora::bonusdetail {

using namespace stage;

namespace {
// The draw is below 2^31, so the quotient is below 1 in double; the cast to float can round the
// largest draws up to 1.
float unit() { return static_cast<float>(static_cast<double>(::lrand48()) / 2147483648.0); }
}  // namespace

BusterSprite* BusterSprite::create() { return initAndAutorelease(new BusterSprite); }

bool BusterSprite::init() {
  if (!Sprite::init()) return false;
  SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/bust.plist");
  batch_ = SpriteBatchNode::create("gfx/bust.png");
  if (batch_ == nullptr) return false;
  addChild(batch_);
  return true;
}

void BusterSprite::start() {
  if (withSound) Util::playEffect("sfx/icon_bomb");
  char name[32];
  for (int piece = 0; piece < 10; ++piece) {
    const bool fragment = piece < 7;
    const int k = fragment ? piece : piece - 7;
    std::snprintf(name, sizeof name, fragment ? "bust%d.png" : "smoke%d.png", k);
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    // A missing frame falls back to the batch's own texture, since a batch draws its children from
    // one texture.
    if (sprite == nullptr) sprite = Sprite::createWithTexture(batch_->getTexture());
    const long n = ::lrand48() % 180;
    const float direction = static_cast<float>(n) / std::numbers::pi_v<float>;
    sprite->setRotation(static_cast<float>(n));
    const float distance = static_cast<float>((fragment ? 150 : 100) + ::lrand48() % 100);
    const float s = static_cast<float>(::lrand48() % 100);
    const Vec2 from{s * std::cos(direction), s * std::sin(direction)};
    const Vec2 target{distance * std::cos(direction), distance * std::sin(direction)};
    const float u = unit();
    sprite->setPosition(from);
    batch_->addChild(sprite);
    if (fragment) {
      sprite->setScale(std::min(1.0f, 0.5f + 0.3f * u));
      const float t = 0.6f + unit() / 10;
      const float drop = static_cast<float>(20 + ::lrand48() % 50);
      // The second move is relative: with target (100, 50) and drop 30 the fragment passes (100,
      // 50) and ends at (200, 70).
      sprite->runAction(act::seq(MoveTo::create(0.4f * t, target), MoveBy::create(0.6f * t, {target.x, target.y - drop})));
      sprite->runAction(act::seq(act::wait(t / 2), FadeTo::create(t / 2, 0)));
    } else {
      sprite->setScale(std::min(3.0f, 1.5f + 2 * u));
      const float b = 1 + u / 10;
      sprite->runAction(MoveTo::create(b, target));
      FiniteTimeAction* fade = act::seq(act::wait(b / 2), FadeTo::create(b / 2, 0));
      // Fragments last at most 0.7 s and puffs at least 1 s, so the fragments have finished when
      // the burst goes.
      if (k == 2) {
        sprite->runAction(act::seq(fade, act::call([this] { removeFromParent(); })));
      } else {
        sprite->runAction(fade);
      }
    }
  }
}

}  // namespace velmora::bonusdetail
