#include "game/bonus/PuzzleCompDialog.hpp"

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

using namespace stage;

// ---- the show ----

bool PuzzleCompShow::initShow() {
  if (!Layer::init()) return false;
  const Size window = Director::shared().getWinSize();
  overlay = LayerColor::create({0, 0, 0, 0}, window.width, window.height);
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);
  blade = Util::create(look_.blade);
  blade->setPosition(65.5f, 326);
  addChild(blade);
  addChild(LayerDialog::create());
  return true;
}

void PuzzleCompShow::show() {
  overlay->runAction(FadeTo::create(1, 100));
  blade->runAction(act::seq(
      act::spawn(EaseBackInOut::create(MoveTo::create(0.5f, {480, 320})), ScaleTo::create(0.5f, 1.1f)),
      act::repeat(OrbitCamera::create(0.5f, 1, 0, 0, 360, 0, 0), 3), act::call([this] { step2(); })));
  Util::playEffect(look_.swordSound);
}

void PuzzleCompShow::step2() {
  Util::playEffect(look_.breakSound);
  blade->setBlendFunc(BlendFunc::additive());
  BitmapFontLabel* label = BitmapFontLabel::create("$" + Util::int2Str(reward), look_.font);
  if (look_.tinted) label->setColor({192, 255, 0});
  label->setScale(look_.startScale);
  label->setOpacity(0);
  label->setPosition(480, 320);
  addChild(label);
  const float endScale = look_.endScale;
  blade->runAction(act::seq(ScaleTo::create(0.3f, 1, 10), Hide::create(), act::call([label, endScale] {
                              label->runAction(EaseBackInOut::create(ScaleTo::create(1, endScale)));
                              label->runAction(FadeTo::create(0.3f, 255));
                            }),
                            act::wait(1), act::wait(1), act::call([this] { dimiss(); })));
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
  retain();
  if (delegate != nullptr) delegate->onDismiss(reward);
  removeFromParent();
  release();
}

}  // namespace velmora
