#include "game/bonus/PuzzleCompDialog.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {

using namespace stage;

PuzzleCompDialog* PuzzleCompDialog::create() { return initAndAutorelease(new PuzzleCompDialog); }

bool PuzzleCompDialog::init() {
  if (!Layer::init()) return false;
  const Size window = Director::shared().getWinSize();
  overlay = LayerColor::create({0, 0, 0, 0}, window.width, window.height);
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);
  blade = Util::create("gfx/img_ares_blade.png");
  blade->setPosition(65.5f, 326);
  addChild(blade);
  addChild(LayerDialog::create());
  return true;
}

void PuzzleCompDialog::show() {
  overlay->runAction(FadeTo::create(1, 100));
  blade->runAction(act::seq(
      act::spawn(EaseBackInOut::create(MoveTo::create(0.5f, {480, 320})), ScaleTo::create(0.5f, 1.1f)),
      act::repeat(OrbitCamera::create(0.5f, 1, 0, 0, 360, 0, 0), 3), act::call([this] { step2(); })));
  Util::playEffect("sfx/sword");
}

void PuzzleCompDialog::step2() {
  Util::playEffect("sfx/egg_dimiss");
  blade->setBlendFunc(BlendFunc::additive());
  BitmapFontLabel* label = BitmapFontLabel::create("$" + Util::int2Str(reward), "gfx/zeusfont.fnt");
  label->setColor({192, 255, 0});
  label->setScale(20);
  label->setOpacity(0);
  label->setPosition(480, 320);
  addChild(label);
  blade->runAction(act::seq(ScaleTo::create(0.3f, 1, 10), Hide::create(), act::call([label] {
                              label->runAction(EaseBackInOut::create(ScaleTo::create(1, 1)));
                              label->runAction(FadeTo::create(0.3f, 255));
                            }),
                            act::wait(1), act::wait(1), act::call([this] { dimiss(); })));
}

void PuzzleCompDialog::dimiss() {
  Util::playEffect("sfx/congrats");
  retain();  // the delegate may let go of the scene; stay alive until removed
  if (delegate != nullptr) delegate->onDismiss(reward);
  removeFromParent();
  release();
}

}  // namespace velmora
