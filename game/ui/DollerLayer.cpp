/*
 * Runs both coin rains through initRain(); the two forms differ in picture, sound and whether the
 * shake is optional. Each coin is a child of the batch with its own chain of actions, so after
 * init() no further code drives the rain.
 */
#include "game/ui/DollerLayer.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/ui/ShakeAction.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// The rain's motion (960 x 640 coordinates, seconds): each coin falls from above the screen to below
// it, starting a little after the one before, turning meanwhile; the screen shakes as it starts.
struct RainLayout {
  float startY;
  float endY;
  float gap;
  float fallSeconds;
  float spinSeconds;
  float shakeSeconds;
  float shakeStrength;
};
constexpr RainLayout kRain{
    .startY = 700,
    .endY = -100,
    .gap = 0.02f,
    .fallSeconds = 0.8f,
    .spinSeconds = 0.5f,
    .shakeSeconds = 3.0f,
    .shakeStrength = 5.0f,
};

}  // namespace

DollerLayer* DollerLayer::create(float delay) { return stage::initAndAutorelease(new DollerLayer, delay); }

bool DollerLayer::init(float delay) { return initRain(delay, "gfx/img_doller.png", "sfx/coins_drop", true); }

bool DollerLayer::initRain(float delay, const std::string& picture, const std::string& sound, bool shake) {
  using namespace stage;
  if (!Layer::init()) return false;
  delay_ = delay;
  batch_ = SpriteBatchNode::create(picture);
  // Without a batch there is no texture for the coins, so creation fails before any sound or shake
  // starts.
  if (batch_ == nullptr) return false;
  addChild(batch_);
  Random& rng = Random::process();
  for (int i = 0; i < kCoins; ++i) {
    // Kept for the end point as well, so that the coin falls straight down.
    const auto x = static_cast<float>(rng.below(960));
    Sprite* coin = Sprite::createWithTexture(batch_->getTexture());
    coin->setPosition(x, kRain.startY);
    coin->setVisible(false);
    auto tilt = static_cast<float>(rng.below(30));
    coin->setRotation(i % 2 == 1 ? -tilt : tilt);
    // The draw is divided by 2 to the power 31 in double: a draw of 1073741824 gives 0.5 + 1.5 *
    // 0.5 = 1.25.
    coin->setScale(0.5f + 1.5f * static_cast<float>(static_cast<double>(rng.draw()) / 2147483648.0));
    auto spin = static_cast<float>(rng.below(60));
    if (i == 0) spin = -spin;
    batch_->addChild(coin);
    // Coin i waits delay + 0.02 * i seconds, so the last, 119, starts 2.38 s after the first and
    // is gone at about 3.18 s. Turning ends after 0.5 s, but the spawn lasts until the 0.8 s fall
    // is over, and only then is the coin removed.
    coin->runAction(Sequence::create(
        DelayTime::create(delay + kRain.gap * static_cast<float>(i)), Show::create(),
        Spawn::create(EaseSineOut::create(MoveTo::create(kRain.fallSeconds, Vec2{x, kRain.endY})),
                      RotateBy::create(kRain.spinSeconds, spin)),
        RemoveSelf::create()));
  }
  Util::playEffect(sound);
  if (shake) {
    Scene* running = Director::shared().getRunningScene();
    // With no running scene, or one without children, the rain goes on without a shake.
    if (running != nullptr) {
      log("pcs count:%d", static_cast<int>(running->getChildrenCount()));
      if (!running->getChildren().empty()) {
        // The action runs on the scene's content and not on this layer, so it needs the delay
        // again to start together with the first coin.
        running->getChildren().front()->runAction(
            Sequence::create(DelayTime::create(delay), ShakeAction::create(kRain.shakeSeconds, kRain.shakeStrength)));
      }
    }
  }
  return true;
}

DollerLayerEx* DollerLayerEx::create(bool shake, float delay) {
  return stage::initAndAutorelease(new DollerLayerEx, shake, delay);
}

bool DollerLayerEx::init(bool shake, float delay) {
  shake_ = shake;
  // shake_ only records the request for isShaking(); the rain acts on the argument.
  return initRain(delay, "wm/gfx/coin_texture.png", "wm/sfx/coins_get2", shake);
}

}  // namespace velmora
