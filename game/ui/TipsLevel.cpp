#include "game/ui/TipsLevel.hpp"

#include "engine/core/Actions.hpp"
#include "game/ui/BMFontEx.hpp"

namespace velmora {

TipsLevel* TipsLevel::create(int lvl) { return stage::initAndAutorelease(new TipsLevel, lvl); }

bool TipsLevel::init(int lvl) {
  using namespace stage;
  level = lvl;
  Sprite* background = Sprite::create("wm/gfx/img_tips_level_bg.png");
  if (background == nullptr || !initWithSpriteFrame(background->getSpriteFrame())) return false;
  if (level == -1) {
    Sprite* coming = Sprite::create("wm/gfx/img_tips_level_coming.png");
    coming->setPosition(88.5f, 82.5f);
    addChild(coming);
    return true;
  }
  Sprite* locker = Sprite::create("wm/gfx/img_tips_level_locker.png");
  locker->setPosition(88.5f, 82.5f);
  locker->setOpacity(0);
  addChild(locker);
  Sprite* unlock = Sprite::create("wm/gfx/img_tips_level_unlock.png");
  unlock->setPosition(88.5f, 82.5f);
  unlock->setOpacity(255);
  addChild(unlock);
  BMFontEx* number = BMFontEx::create(level, "wm/fnt/fnt5.fnt");
  number->setPosition(98, 44.5f);
  unlock->addChild(number);
  // The unlock picture (its number fades with it) and the locker take turns.
  unlock->runAction(RepeatForever::create(Sequence::create(
      FadeTo::create(1, 0), DelayTime::create(1), DelayTime::create(3), DelayTime::create(1), FadeTo::create(1, 255),
      DelayTime::create(3))));
  locker->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1), FadeTo::create(1, 255),
                                                           DelayTime::create(3), FadeTo::create(1, 0),
                                                           DelayTime::create(1), DelayTime::create(3))));
  return true;
}

}  // namespace velmora
