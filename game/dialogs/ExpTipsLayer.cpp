/*
 * Shows the experience bonus between two pulsing arrows for a few seconds, then removes itself.
 * init() builds the parts, fills in the value and starts a repeating timer. While the tip is up,
 * expINC() and expDEC() switch the arrows, restart the countdown and read the bonus again from
 * DataCenter, so the account has to be changed before they are called.
 */
#include "game/dialogs/ExpTipsLayer.hpp"

#include "engine/core/Actions.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/account/DataCenter.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

constexpr const char* kIncPicture = "gfx/tips_inc_exp.png";
constexpr const char* kDecPicture = "gfx/tips_dec_exp.png";

// Where the tip's parts sit (960 x 640 coordinates) and the arrows' pulse (to the size and back,
// each half in the seconds).
struct ExpTipsLayout {
  stage::Vec2 background;
  stage::Vec2 leftArrow;
  stage::Vec2 rightArrow;
  stage::Vec2 value;
  float pulseScale;
  float pulseSeconds;
};
constexpr ExpTipsLayout kLayout{
    .background = {473.5f, 352.5f},
    .leftArrow = {366.5f, 323.5f},
    .rightArrow = {608, 323.5f},
    .value = {490, 344},
    .pulseScale = 1.1f,
    .pulseSeconds = 0.3f,
};

stage::Sprite* pulsingArrow(stage::Vec2 at) {
  using namespace stage;
  Sprite* arrow = Sprite::create(kIncPicture);
  arrow->setPosition(at);
  // Both steps scale to fixed sizes, 1.1 and back to 1, so the 0.6 s pulse does not drift however
  // often it repeats.
  arrow->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kLayout.pulseSeconds, kLayout.pulseScale),
                                                         ScaleTo::create(kLayout.pulseSeconds, 1.0f))));
  return arrow;
}

}  // namespace

ExpTipsLayer* ExpTipsLayer::create() { return stage::initAndAutorelease(new ExpTipsLayer); }

bool ExpTipsLayer::init() {
  using namespace stage;
  if (!Layer::init()) return false;
  Sprite* bg = Sprite::create("gfx/tips_exp_bg.png");
  bg->setPosition(kLayout.background);
  addChild(bg);
  leftArrow = pulsingArrow(kLayout.leftArrow);
  addChild(leftArrow);
  rightArrow = pulsingArrow(kLayout.rightArrow);
  addChild(rightArrow);
  arrowPicture_ = kIncPicture;
  valueLabel = BitmapFontLabel::create("0", "gfx/titan.fnt");
  valueLabel->setPosition(kLayout.value);
  addChild(valueLabel);
  updateExp();
  remaining = kLifetime;
  schedule(&ExpTipsLayer::updateTimer, kTick);
  return true;
}

// Swaps only the textures of the existing sprites, so their places and the running pulse carry on.
void ExpTipsLayer::setArrows(const char* picture) {
  stage::Texture* texture = stage::TextureCache::shared().addImage(picture);
  leftArrow->setTexture(texture);
  rightArrow->setTexture(texture);
  arrowPicture_ = picture;
}

void ExpTipsLayer::expINC() {
  setArrows(kIncPicture);
  // The full time starts over: a tip that has been up for 4 s stays another 5 s.
  remaining = kLifetime;
  updateExp();
}

void ExpTipsLayer::expDEC() {
  setArrows(kDecPicture);
  remaining = kLifetime;
  updateExp();
}

// The bonus is shown times ten, so a stored bonus of 3 reads 30.
void ExpTipsLayer::updateExp() { valueLabel->setString(Util::int2Str(DataCenter::sharedCenter()->getExpBonus() * 10)); }

void ExpTipsLayer::updateTimer(float) {
  remaining -= kTick;
  // Fifty ticks of 0.1 s make 5 s; half a tick absorbs what the float sum is off by.
  if (remaining <= kTick / 2) {
    // The timer is stopped first, because the removal may free the tip and no member may be
    // touched after it.
    unschedule(&ExpTipsLayer::updateTimer);
    removeFromParent();
  }
}

}  // namespace velmora
