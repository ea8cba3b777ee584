/*
 * Shows a won amount on a panel that drops in while a shade darkens the window behind it. Both
 * classes hand a Look to the one build(), which plays the sound, creates the parts and starts the
 * two motions together. Shade and panel are siblings, so the shade can fade in place while the
 * panel moves.
 */
#include "game/dialogs/CongratDialog.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/DollerLayer.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// Where the dialog's parts sit in both looks (960 x 640 coordinates); it drops in with the extended
// panels' motion (dialogs::kDrop).
struct CongratLayout {
  stage::Vec2 picture;
  stage::Vec2 amount;
};
constexpr CongratLayout kLayout{
    .picture = {476.5f, 371.5f},
    .amount = {478.5f, 363},
};

}  // namespace

CongratDialog* CongratDialog::create(int64_t amount) { return stage::initAndAutorelease(new CongratDialog, amount); }

bool CongratDialog::init(int64_t won) {
  if (!Layer::init()) return false;
  return build(won, {"sfx/congrats", "gfx/img_congrat_bg.png", "gfx/font10.fnt", false});
}

bool CongratDialog::build(int64_t won, const Look& look) {
  using namespace stage;
  amount = won;
  Util::playEffect(look.sound);
  const Size win = Director::shared().getWinSize();
  overlay = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  // The shade has the size of the window, while the dialog's coordinates belong to the 960 x 640
  // area, so it is shifted back by that area's offsets.
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);

  panel = Layer::create();
  addChild(panel);
  if (look.extended) {
    panel->addChild(DollerLayerEx::create(true, 0));
  } else {
    panel->addChild(DollerLayer::create(0));
  }
  // Added after the coins, so that the picture and the amount are drawn over them.
  Sprite* bg = Sprite::create(look.picture);
  bg->setPosition(kLayout.picture);
  panel->addChild(bg);
  amountLabel = BMFontEx::create(amount, look.font);
  amountLabel->setPosition(kLayout.amount);
  if (look.extended) {
    amountLabel->setColor({250, 250, 192});
    amountLabel->setScale(1.5f);
  }
  panel->addChild(amountLabel);
  menu_ = Menu::create();
  menu_->setPosition(0, 0);
  panel->addChild(menu_);
  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu_);
  panel->addChild(barrier);

  // The drop starts from wherever the panel stands, so it must be put above the screen before the
  // action runs.
  panel->setPosition(0, dialogs::kDrop.startY);
  panel->runAction(dialogs::dropIn());
  overlay->runAction(dialogs::shadeIn());
  return true;
}

CongratDialogEx* CongratDialogEx::create(int64_t amount) {
  return stage::initAndAutorelease(new CongratDialogEx, amount);
}

bool CongratDialogEx::init(int64_t won) {
  // Goes straight to Layer::init(), since CongratDialog::init() would also build the classic look
  // and play its sound.
  if (!Layer::init()) return false;
  return build(won, {"wm/sfx/congrats", "wm/gfx/img_congrat_bg.png", "wm/fnt/fnt12.fnt", true});
}

}  // namespace velmora
