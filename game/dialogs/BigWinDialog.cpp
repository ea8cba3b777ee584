/*
 * Builds the celebration with its content at scale 0, then lets show() pop it in and throw the
 * coins. _start() creates the coins of all waves at once; each carries its own delay, so the waves
 * need no timers. One timer is set for dimiss(), which can also be called earlier, and closing_
 * makes sure that the closing runs once.
 */
#include "game/dialogs/BigWinDialog.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

constexpr float kTwoTo31 = 2147483648.0f;
constexpr stage::Vec2 kMiddle{480, 320};
// One full turn of the shine behind the picture.
constexpr float kShineTurnSeconds = 2.0f;
// The leaving pop: each step scales to its size in its seconds.
constexpr PopStep kLeave[2] = {{1.1f, 0.2f}, {0.0f, 0.25f}};

// A uniform draw in [0, 1).
float uniform() { return static_cast<float>(static_cast<double>(Random::process().draw()) / kTwoTo31); }
long below(long n) { return Random::process().below(n); }

}  // namespace

BigWinDialog* BigWinDialog::create() { return stage::initAndAutorelease(new BigWinDialog); }

bool BigWinDialog::init() {
  using namespace stage;
  if (!Layer::init()) return false;
  const Size win = Director::shared().getWinSize();
  LayerColor* dim = LayerColor::create({0, 0, 0, 100}, win.width, win.height);
  dim->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(dim);
  // The shade and the barrier hang on the dialog and not on content, so they keep their full size
  // while content is scaled.
  addChild(LayerDialog::create());

  content = Layer::create();
  content->setContentSize({960, 640});  // pops about the middle of the 960 x 640 area
  content->setScale(0);
  addChild(content);
  Sprite* shineBg = Sprite::create("gfx/img_shine_bg.png");
  shineBg->setPosition(kMiddle);
  shineBg->setScale(3);
  content->addChild(shineBg);
  Sprite* shine = Sprite::create("gfx/img_shine.png");
  shine->setPosition(kMiddle);
  shine->setScale(3);
  shine->setBlendFunc(BlendFunc::additive());
  shine->runAction(RepeatForever::create(RotateBy::create(kShineTurnSeconds, 360)));
  content->addChild(shine);
  // The frames must be in the cache before _throwCoin() makes sprites by frame name.
  SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/fly_coins.plist");
  coinBatch = SpriteBatchNode::create("gfx/fly_coins.png");
  content->addChild(coinBatch);
  Sprite* picture = Sprite::create("gfx/img_bigwin.png");
  picture->setPosition(kMiddle);
  content->addChild(picture);
  return true;
}

void BigWinDialog::show() {
  content->runAction(dialogs::popIn());
  _start();
}

void BigWinDialog::_start() {
  Util::playEffect("sfx/coins_drop");
  for (int w = 0; w < kWaves; ++w) {
    // The draw gives 0 to 9, so a wave has 20 to 29 coins and the whole show 160 to 232.
    const long count = kCoinsBase + below(kCoinsSpread);
    for (long i = 0; i < count; ++i) _throwCoin(w);
  }
  scheduleOnce([this](float) { dimiss(); }, "bigwin.dimiss", kShowTime);
}

void BigWinDialog::_throwCoin(int wave) {
  using namespace stage;
  const std::string frame = "fly_coin" + std::to_string(below(3)) + ".png";
  Sprite* coin = Sprite::createWithSpriteFrameName(frame);
  coin->setVisible(false);
  // The angle is the drawn number divided by pi, taken as radians.
  const float a = static_cast<float>(below(360)) / std::numbers::pi_v<float>;
  // The end lies 400 to 999 from the middle and the start 0 to 99 on the same ray, so a coin
  // always flies outwards.
  const float r = static_cast<float>(400 + below(600));
  const float s = static_cast<float>(below(100));
  const float t = 0.5f + 0.5f * uniform();
  // Waves begin 0.5 s apart and each spreads over 1 s, so neighbours overlap: wave 0 covers 0 to 1
  // s, wave 1 covers 0.5 to 1.5 s.
  const float wait = 0.5f * static_cast<float>(wave) + uniform();
  coin->setPosition(kMiddle.x + s * std::cos(a), kMiddle.y + s * std::sin(a));
  const Vec2 end{kMiddle.x + r * std::cos(a), kMiddle.y + r * std::sin(a)};
  // The coin stays hidden through its wait. The fade fills the last fifth of the flight: with t =
  // 1 it runs from 0.8 s to 1 s, ending together with the move.
  coin->runAction(Sequence::create(
      DelayTime::create(wait), Show::create(),
      Spawn::create(MoveTo::create(t, end), Sequence::create(DelayTime::create(0.8f * t), FadeTo::create(0.2f * t, 0))),
      RemoveSelf::create()));
  coinBatch->addChild(coin);
  ++thrown_;
}

void BigWinDialog::dimiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  // Drops the pending timer when the dialog is closed before its time.
  unschedule("bigwin.dimiss");
  if (coinBatch != nullptr) {
    coinBatch->removeFromParent();
    coinBatch = nullptr;
  }
  // A pop-in that is still running would go on setting the scale against the pop-out.
  content->stopAllActions();
  content->runAction(Sequence::create(ScaleTo::create(kLeave[0].seconds, kLeave[0].scale),
                                      ScaleTo::create(kLeave[1].seconds, kLeave[1].scale),
                                      CallFunc::create([this] { removeFromParent(); })));
}

}  // namespace velmora
