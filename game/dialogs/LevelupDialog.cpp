/*
 * Credits the level-up reward and plays a timed notice that ends by removing itself. Both looks go
 * the same way: create() runs init(), which passes its pictures, places and times to build().
 * build() pays the chips, lays the labels on the picture and starts one action sequence on it.
 * That sequence drives the rest without outside calls: grow in, drop the coins, hold, fade, call
 * the leaving hook, remove. The coins hang on the dialog, not on the picture, so the picture's
 * scale and fade do not touch them.
 */
#include "game/dialogs/LevelupDialog.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Actions.hpp"
#include "engine/core/Ease.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/economy/EconomyRules.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

constexpr float kTwoTo31 = 2147483648.0f;

// Scales a draw by 2^31, dividing in double so that the draw's low bits survive until the final
// rounding. A draw of 1073741824 gives 0.5; one of 2147483647 rounds up to exactly 1.0f, so the
// upper end can be reached.
float uniform() { return static_cast<float>(static_cast<double>(Random::process().draw()) / kTwoTo31); }
long below(long n) { return Random::process().below(n); }

// What both looks share: the picture grows in from three times its size while it appears, holds
// (the look's time), then its labels and the picture fade out; the reward line sits under the level.
struct LevelupLayout {
  float pictureStartScale;
  float arriveSeconds;
  float fadeSeconds;
  stage::Vec2 rewardAt;  // on the picture
  float rewardScale;
};
constexpr LevelupLayout kLayout{
    .pictureStartScale = 3,
    .arriveSeconds = 0.5f,
    .fadeSeconds = 0.3f,
    .rewardAt = {148.86f, 51},
    .rewardScale = 0.6f,
};

}  // namespace

LevelupDialog* LevelupDialog::create() { return stage::initAndAutorelease(new LevelupDialog); }

bool LevelupDialog::init() {
  if (!Layer::init()) return false;
  return build({"gfx/img_levelup.png", {480, 320}, "gfx/zeusfont.fnt", {0, 0, 0}, {148.86f, 230.63f}, true, "sfx/coins_drop", 2.0f});
}

bool LevelupDialog::build(const Look& look) {
  using namespace stage;
  // Kept in a member because _dropCoins() runs from the sequence, long after this Look is gone.
  coinSound_ = look.coinSound;
  // The frames must be in the cache before _dropCoins() asks for coins by frame name.
  SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/fly_coins.plist");
  addChild(LayerDialog::create());

  picture_ = Sprite::create(look.picture);
  picture_->setPosition(look.pictureAt);
  picture_->setScale(kLayout.pictureStartScale);
  picture_->setOpacity(0);
  addChild(picture_);

  // The reward is credited before anything is shown.
  DataCenter* center = DataCenter::sharedCenter();
  level_ = center->getLevel();
  reward_ = rules::levelUpReward(level_);
  center->addChips(reward_);

  // The labels are children of the picture: they grow with it, and their places are measured on
  // it.
  levelLabel_ = BitmapFontLabel::create(Util::int2Str(level_), look.font);
  levelLabel_->setColor(look.labelColour);
  levelLabel_->setPosition(look.levelAt);
  picture_->addChild(levelLabel_);
  // The extended look leaves rewardLabel_ null, which the fade below has to test for.
  if (look.rewardLabel) {
    std::string reward = "$";  // built in two steps: the one-expression form trips a false -Wrestrict
    reward += Util::int2Str(reward_);
    rewardLabel_ = BitmapFontLabel::create(reward, look.font);
    rewardLabel_->setColor(look.labelColour);
    rewardLabel_->setPosition(kLayout.rewardAt);
    rewardLabel_->setScale(kLayout.rewardScale);
    picture_->addChild(rewardLabel_);
  }

  // Classic times: full size at 0.5 s, coins start, hold until 2.5 s, gone at 2.8 s; the extended
  // look ends at 3.8 s. The labels' fades start in the step before the picture's and last as long,
  // so they go out together.
  picture_->runAction(Sequence::create(
      Spawn::create(EaseExponentialIn::create(ScaleTo::create(kLayout.arriveSeconds, 1.0f)),
                    FadeTo::create(kLayout.arriveSeconds, 255)),
      CallFunc::create([this] { _dropCoins(); }), DelayTime::create(look.hold), CallFunc::create([this] {
        levelLabel_->runAction(FadeTo::create(kLayout.fadeSeconds, 0));
        if (rewardLabel_ != nullptr) rewardLabel_->runAction(FadeTo::create(kLayout.fadeSeconds, 0));
      }),
      FadeTo::create(kLayout.fadeSeconds, 0), CallFunc::create([this] {
        // The hook comes first because removeFromParent() may release the last reference to the
        // dialog.
        _beforeLeaving();
        removeFromParent();
      })));
  return true;
}

void LevelupDialog::_dropCoins() {
  using namespace stage;
  Util::playEffect(coinSound_);
  coinBatch_ = SpriteBatchNode::create("gfx/fly_coins.png");
  coinBatch_->setBlendFunc(BlendFunc::additive());  // every coin is drawn additively
  addChild(coinBatch_);
  // Drawn once, so the three bursts have equal size: 40 to 49 coins, 120 to 147 in total.
  const long n = kCoinsBase + below(kCoinsSpread);
  // Not reset between bursts, so they join into one stream with a coin every 0.01 s. At most the
  // last coin waits 1.46 s and flies 0.8 s, 2.26 s in total, which just fits the classic 2.3 s of
  // hold and fade; more coins would be cut off by the removal.
  float wait = 0;
  for (int burst = 0; burst < kBursts; ++burst) {
    for (long i = 0; i < n; ++i) {
      Sprite* coin = Sprite::createWithSpriteFrameName("fly_coin" + std::to_string(below(3)) + ".png");
      const float s = static_cast<float>(below(50));
      // The angle is the drawn number divided by pi, taken as radians.
      const float a = static_cast<float>(below(360)) / std::numbers::pi_v<float>;
      const Vec2 start{480 + s * std::cos(a), 300 + s * std::sin(a)};
      coin->setPosition(start);
      coin->setScale(0);
      coin->setVisible(false);
      coin->setOpacity(180);
      // One side for both the control point and the end, so a coin does not swing back across its
      // start.
      const float sigma = Random::process().draw() % 2 == 1 ? 1.0f : -1.0f;
      const float d = static_cast<float>(below(200));
      const Vec2 control{start.x + sigma * d, start.y + 800 + static_cast<float>(below(50))};
      const float endDx = sigma * (d + static_cast<float>(below(10)));
      const Vec2 end{start.x + endDx, start.y - 1000 - static_cast<float>(below(50))};
      const float t = 0.5f + 0.3f * uniform();
      // The same control point serves twice. With 800 up and 1000 down, the coin peaks 512 above
      // its start at 40% of the curve, then falls below the screen.
      BezierConfig curve{control, control, end};
      coin->runAction(Sequence::create(
          DelayTime::create(wait), Show::create(),
          Spawn::create(BezierTo::create(t, curve), ScaleTo::create(t / 2, 1.0f), FadeTo::create(t / 4, 180)),
          RemoveSelf::create()));
      coinBatch_->addChild(coin);
      wait += 0.01f;
    }
  }
}

LevelupDialogEx* LevelupDialogEx::create() { return stage::initAndAutorelease(new LevelupDialogEx); }

bool LevelupDialogEx::init() {
  if (!Layer::init()) return false;
  // Played here because build() starts no sound until the coins drop.
  Util::playEffect("wm/sfx/levelup");
  return build({"wm/gfx/img_levelup.png", {481, 369}, "wm/fnt/fnt4.fnt", {255, 255, 255}, {120, 169.5f}, false, "wm/sfx/coins_get1", 3.0f});
}

void LevelupDialogEx::_showADs() { stage::NativeBridge::shared().send("showCBADs", {{"cb", "lobby"}}); }

}  // namespace velmora
