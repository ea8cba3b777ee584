#include "game/ui/TipsLevel.hpp"

#include "engine/core/Actions.hpp"
#include "game/ui/BMFontEx.hpp"

namespace velmora {
namespace {

// Where the tip's pictures sit on its background, and the rhythm in which the unlock picture (with
// its level number) and the locker take turns (seconds).
struct TipsLevelLayout {
  stage::Vec2 picture;  // the coming-soon, locker and unlock pictures
  stage::Vec2 number;   // on the unlock picture
  float fadeSeconds;
  float shortWait;
  float longWait;
};
constexpr TipsLevelLayout kLayout{
    .picture = {88.5f, 82.5f},
    .number = {98, 44.5f},
    .fadeSeconds = 1,
    .shortWait = 1,
    .longWait = 3,
};

}  // namespace

TipsLevel* TipsLevel::create(int lvl) { return stage::initAndAutorelease(new TipsLevel, lvl); }

bool TipsLevel::init(int lvl) {
  using namespace stage;
  level = lvl;
  Sprite* background = Sprite::create("wm/gfx/img_tips_level_bg.png");
  if (background == nullptr || !initWithSpriteFrame(background->getSpriteFrame())) return false;
  if (level == -1) {
    Sprite* coming = Sprite::create("wm/gfx/img_tips_level_coming.png");
    coming->setPosition(kLayout.picture);
    addChild(coming);
    return true;
  }
  Sprite* locker = Sprite::create("wm/gfx/img_tips_level_locker.png");
  locker->setPosition(kLayout.picture);
  locker->setOpacity(0);
  addChild(locker);
  Sprite* unlock = Sprite::create("wm/gfx/img_tips_level_unlock.png");
  unlock->setPosition(kLayout.picture);
  unlock->setOpacity(255);
  addChild(unlock);
  BMFontEx* number = BMFontEx::create(level, "wm/fnt/fnt5.fnt");
  number->setPosition(kLayout.number);
  unlock->addChild(number);
  // The unlock picture (its number fades with it) and the locker take turns.
  const float fade = kLayout.fadeSeconds;
  const float shortWait = kLayout.shortWait;
  const float longWait = kLayout.longWait;
  unlock->runAction(RepeatForever::create(Sequence::create(
      FadeTo::create(fade, 0), DelayTime::create(shortWait), DelayTime::create(longWait), DelayTime::create(shortWait),
      FadeTo::create(fade, 255), DelayTime::create(longWait))));
  locker->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(shortWait), FadeTo::create(fade, 255), DelayTime::create(longWait), FadeTo::create(fade, 0),
      DelayTime::create(shortWait), DelayTime::create(longWait))));
  return true;
}

}  // namespace velmora
