#include "game/dialogs/BigWinDialogEx.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/DollerLayer.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {

BigWinDialogEx* BigWinDialogEx::create(bool five) { return stage::initAndAutorelease(new BigWinDialogEx, five); }

bool BigWinDialogEx::init(bool five) {
  using namespace stage;
  if (!Layer::init()) return false;
  fiveOfKind = five;
  Util::playEffect(fiveOfKind ? "wm/sfx/five" : "wm/sfx/bigwin");

  inner_ = Layer::create();
  addChild(inner_);
  const Size win = Director::shared().getWinSize();
  LayerColor* dim = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  dim->setPosition(-Util::offsetX(), -Util::offsetY());
  dim->runAction(FadeTo::create(0.3f, 120));
  inner_->addChild(dim);
  inner_->addChild(LayerDialog::create());
  picture_ = Sprite::create(fiveOfKind ? "wm/gfx/img_fiveofkind.png" : "wm/gfx/img_megawin.png");
  picture_->setPosition(480, 640 + picture_->getContentSize().height / 2);
  inner_->addChild(picture_);
  inner_->addChild(DollerLayer::create(0));

  auto* sway = Repeat::create(
      Sequence::create(Spawn::create(MoveBy::create(0.5f, Vec2{0, -10}), ScaleTo::create(0.5f, 0.95f)),
                       Spawn::create(MoveBy::create(0.5f, Vec2{0, 10}), ScaleTo::create(0.5f, 1.05f))),
      3);
  picture_->runAction(Sequence::create(
      EaseExponentialInOut::create(MoveTo::create(0.6f, Vec2{480, 400})), Spawn::create(sway, DelayTime::create(3.0f)),
      CallFunc::create([this] { picture_->setBlendFunc(BlendFunc::additive()); }),
      Spawn::create(ScaleTo::create(0.5f, 0.0f), FadeTo::create(0.5f, 0),
                    OrbitCamera::create(0.5f, 1, 0, 0, 360, 0, 0)),
      CallFunc::create([this] { removeFromParent(); })));
  return true;
}

}  // namespace velmora
