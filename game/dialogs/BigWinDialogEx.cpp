#include "game/dialogs/BigWinDialogEx.hpp"

#include <cstdint>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/DollerLayer.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// The extended celebration's places (960 x 640 coordinates) and motions (seconds): the picture falls
// from above the screen to its place, sways three times (down and smaller, up and larger), then spins
// away to nothing.
struct BigWinExLayout {
  float dimSeconds;
  std::uint8_t dimOpacity;
  float pictureX;  // it starts just above the screen
  stage::Vec2 pictureAt;
  float fallSeconds;
  float swaySeconds;  // each half of one sway
  float swayDrop;
  float swaySmall;
  float swayLarge;
  unsigned sways;
  float stay;  // from the end of the fall to the spin
  float spinSeconds;
};
constexpr BigWinExLayout kLayout{
    .dimSeconds = 0.3f,
    .dimOpacity = 120,
    .pictureX = 480,
    .pictureAt = {480, 400},
    .fallSeconds = 0.6f,
    .swaySeconds = 0.5f,
    .swayDrop = 10,
    .swaySmall = 0.95f,
    .swayLarge = 1.05f,
    .sways = 3,
    .stay = 3.0f,
    .spinSeconds = 0.5f,
};

}  // namespace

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
  dim->runAction(FadeTo::create(kLayout.dimSeconds, kLayout.dimOpacity));
  inner_->addChild(dim);
  inner_->addChild(LayerDialog::create());
  picture_ = Sprite::create(fiveOfKind ? "wm/gfx/img_fiveofkind.png" : "wm/gfx/img_megawin.png");
  picture_->setPosition(kLayout.pictureX, 640 + picture_->getContentSize().height / 2);
  inner_->addChild(picture_);
  inner_->addChild(DollerLayer::create(0));

  const float half = kLayout.swaySeconds;
  auto* sway = Repeat::create(
      Sequence::create(
          Spawn::create(MoveBy::create(half, Vec2{0, -kLayout.swayDrop}), ScaleTo::create(half, kLayout.swaySmall)),
          Spawn::create(MoveBy::create(half, Vec2{0, kLayout.swayDrop}), ScaleTo::create(half, kLayout.swayLarge))),
      kLayout.sways);
  const float spin = kLayout.spinSeconds;
  picture_->runAction(Sequence::create(
      EaseExponentialInOut::create(MoveTo::create(kLayout.fallSeconds, kLayout.pictureAt)),
      Spawn::create(sway, DelayTime::create(kLayout.stay)),
      CallFunc::create([this] { picture_->setBlendFunc(BlendFunc::additive()); }),
      Spawn::create(ScaleTo::create(spin, 0.0f), FadeTo::create(spin, 0), OrbitCamera::create(spin, 1, 0, 0, 360, 0, 0)),
      CallFunc::create([this] { removeFromParent(); })));
  return true;
}

}  // namespace velmora
