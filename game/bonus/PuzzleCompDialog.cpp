/*
 * Plays the reward show as a chain of actions on the blade: show() ends its sequence with step2(),
 * and step2() ends its own with dimiss(). PuzzleCompShow holds both steps and takes pictures,
 * sounds and label scales from its Look, so the two forms differ in their constructor values,
 * init() and dimiss(). reward is read twice, for the label in step2() and for the delegate in
 * dimiss(), so it must be set before the show and left alone until it ends.
 */
#include "game/bonus/PuzzleCompDialog.hpp"

#include <cstdint>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/DollerLayer.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// The reward show's places (960 x 640 coordinates) and motions (seconds), both looks: the blade flies
// from the left edge to the middle, turns three times, stretches up and goes; the reward grows in.
struct RewardShowLayout {
  float shadeSeconds;
  std::uint8_t shadeOpacity;
  stage::Vec2 bladeStart;
  stage::Vec2 middle;  // the blade's flight and the reward label
  float flightSeconds;
  float bladeScale;
  float turnSeconds;
  unsigned turns;
  float stretchSeconds;
  float stretch;  // the blade's height grows this many times
  float rewardGrowSeconds;
  float rewardFadeSeconds;
  float rewardWait;  // twice, then the show ends
};
constexpr RewardShowLayout kLayout{
    .shadeSeconds = 1,
    .shadeOpacity = 100,
    .bladeStart = {65.5f, 326},
    .middle = {480, 320},
    .flightSeconds = 0.5f,
    .bladeScale = 1.1f,
    .turnSeconds = 0.5f,
    .turns = 3,
    .stretchSeconds = 0.3f,
    .stretch = 10,
    .rewardGrowSeconds = 1,
    .rewardFadeSeconds = 0.3f,
    .rewardWait = 1,
};

}  // namespace

using namespace stage;

// ---- the show ----

bool PuzzleCompShow::initShow() {
  if (!Layer::init()) return false;
  const Size window = Director::shared().getWinSize();
  overlay = LayerColor::create({0, 0, 0, 0}, window.width, window.height);
  // Moved back by the layout offsets, so that in a dialog placed in the offset 960 x 640 area the
  // shade still starts at the window's corner.
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);
  blade = Util::create(look_.blade);
  blade->setPosition(kLayout.bladeStart);
  addChild(blade);
  addChild(LayerDialog::create());
  return true;
}

// The shade and the blade run side by side. The blade needs 0.5 s for the flight and 3 x 0.5 s for
// the turns, so step2() comes 2 s after the call.
void PuzzleCompShow::show() {
  overlay->runAction(FadeTo::create(kLayout.shadeSeconds, kLayout.shadeOpacity));
  blade->runAction(act::seq(
      act::spawn(EaseBackInOut::create(MoveTo::create(kLayout.flightSeconds, kLayout.middle)),
                 ScaleTo::create(kLayout.flightSeconds, kLayout.bladeScale)),
      act::repeat(OrbitCamera::create(kLayout.turnSeconds, 1, 0, 0, 360, 0, 0), kLayout.turns),
      act::call([this] { step2(); })));
  Util::playEffect(look_.swordSound);
}

void PuzzleCompShow::step2() {
  Util::playEffect(look_.breakSound);
  blade->setBlendFunc(BlendFunc::additive());
  BitmapFontLabel* label = BitmapFontLabel::create("$" + Util::int2Str(reward), look_.font);
  if (look_.tinted) label->setColor({192, 255, 0});
  // The label starts huge and fully transparent, and shrinks to its final size while it fades in:
  // from 20 to 1 in the classic form, from 10 to 1.5 in the extended one.
  label->setScale(look_.startScale);
  label->setOpacity(0);
  label->setPosition(kLayout.middle);
  addChild(label);
  const float endScale = look_.endScale;
  // The blade is hidden, not removed, because its sequence still carries the waits and the call of
  // dimiss(). The label's actions run on the label and do not hold that sequence up: it settles
  // after 1 s of the 2 s wait. dimiss() comes 2.3 s after step2() starts.
  blade->runAction(act::seq(ScaleTo::create(kLayout.stretchSeconds, 1, kLayout.stretch), Hide::create(),
                            act::call([label, endScale] {
                              label->runAction(EaseBackInOut::create(ScaleTo::create(kLayout.rewardGrowSeconds, endScale)));
                              label->runAction(FadeTo::create(kLayout.rewardFadeSeconds, 255));
                            }),
                            act::wait(kLayout.rewardWait), act::wait(kLayout.rewardWait), act::call([this] { dimiss(); })));
}

// ---- classic ----

PuzzleCompDialog::PuzzleCompDialog()
    : PuzzleCompShow({"gfx/img_ares_blade.png", "sfx/sword", "sfx/egg_dimiss", "gfx/zeusfont.fnt", 20, 1, true}) {}

PuzzleCompDialog* PuzzleCompDialog::create() { return initAndAutorelease(new PuzzleCompDialog); }

bool PuzzleCompDialog::init() { return initShow(); }

void PuzzleCompDialog::dimiss() {
  Util::playEffect("sfx/congrats");
  retain();  // the delegate may let go of the scene; stay alive until removed
  if (delegate != nullptr) delegate->onDismiss(reward);
  removeFromParent();
  release();
}

// ---- extended ----

PuzzleCompDialogEx::PuzzleCompDialogEx()
    : PuzzleCompShow({"wm/gfx/wm3-migame_blade.png", "wm/sfx/sword", "wm/sfx/egg_dimiss", "wm/fnt/fnt8.fnt", 10, 1.5f,
                      false}) {}

PuzzleCompDialogEx* PuzzleCompDialogEx::create() { return initAndAutorelease(new PuzzleCompDialogEx); }

bool PuzzleCompDialogEx::init() {
  if (!initShow()) return false;
  addChild(DollerLayer::create(0));
  return true;
}

void PuzzleCompDialogEx::dimiss() {
  Util::playEffect("wm/sfx/congrats");
  NativeBridge::shared().send("showCBADs", {{"cb", "lobby"}});
  // Holds the dialog across the delegate's call, which may drop the scene, so that
  // removeFromParent() still has a live object; release() gives the hold back.
  retain();
  if (delegate != nullptr) delegate->onDismiss(reward);
  removeFromParent();
  release();
}

}  // namespace velmora
