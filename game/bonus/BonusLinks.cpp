#include "game/bonus/BonusLinks.hpp"

#include <cinttypes>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/DollerLayer.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// The congratulation panel used while the shell's dialog is not installed: the amount on a falling
// panel over a darkened screen, a coin rain, and a barrier so that nothing below takes a touch.
void standInCongrat(stage::Node* parent, int64_t amount, int zOrder, bool extended) {
  using namespace stage;
  if (parent == nullptr) return;
  Util::playEffect(extended ? "wm/sfx/congrats" : "sfx/congrats");
  Layer* root = Layer::create();
  LayerColor* overlay = LayerColor::create({0, 0, 0, 0}, Director::shared().getWinSize().width,
                                           Director::shared().getWinSize().height);
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  root->addChild(overlay);
  Layer* panel = Layer::create();
  panel->addChild(DollerLayer::create(0));
  Sprite* bg = Util::create(extended ? "wm/gfx/img_congrat_bg.png" : "gfx/img_congrat_bg.png");
  bg->setPosition(476.5f, 371.5f);
  panel->addChild(bg);
  BMFontEx* label = BMFontEx::create(amount, extended ? "wm/fnt/fnt12.fnt" : "gfx/font10.fnt");
  label->setPosition(478.5f, 363);
  panel->addChild(label);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  panel->addChild(menu);
  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu);
  panel->addChild(barrier);
  panel->setPosition(0, 640);
  root->addChild(panel);
  parent->addChild(root, zOrder);
  panel->runAction(act::seq(MoveTo::create(0.3f, {0, -40}), MoveTo::create(0.1f, {0, 20}),
                            MoveTo::create(0.06f, {0, 10}), MoveTo::create(0.03f, {0, 0})));
  overlay->runAction(FadeTo::create(0.3f, 150));
}

}  // namespace

stage::Node* rootOf(stage::Node* node) {
  while (node != nullptr && node->getParent() != nullptr) node = node->getParent();
  return node;
}

BonusLinks& BonusLinks::shared() {
  static BonusLinks links;
  return links;
}

void BonusLinks::showStore(stage::Node* parent, int page) const {
  if (openStore) {
    openStore(parent, page);
    return;
  }
  stage::log(">> store page %d asked for; no store is installed", page);
}

void BonusLinks::showCongrat(stage::Node* parent, int64_t amount, int zOrder) const {
  if (congratDialog) {
    congratDialog(parent, amount, zOrder);
    return;
  }
  standInCongrat(parent, amount, zOrder, false);
}

void BonusLinks::showCongratEx(stage::Node* parent, int64_t amount, int zOrder) const {
  if (congratDialogEx) {
    congratDialogEx(parent, amount, zOrder);
    return;
  }
  standInCongrat(parent, amount, zOrder, true);
}

}  // namespace velmora
