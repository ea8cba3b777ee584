#include "game/scenes/GameLinks.hpp"

#include <string>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// A modal layer with a picture in the middle that removes itself after `seconds`.
stage::Layer* noticeLayer(const std::string& picture, float seconds, std::uint8_t shade) {
  stage::Layer* layer = stage::Layer::create();
  const stage::Size win = stage::Director::shared().getWinSize();
  stage::LayerColor* dark = stage::LayerColor::create(stage::Color4B{0, 0, 0, shade}, win.width, win.height);
  dark->setPosition(-Util::offsetX(), -Util::offsetY());
  layer->addChild(dark);
  layer->addChild(LayerDialog::create());
  if (stage::Sprite* sprite = Util::create(picture)) {
    sprite->setPosition(480, 320);
    sprite->setScale(0);
    sprite->setTag(1);
    layer->addChild(sprite);
    sprite->runAction(stage::act::seq(stage::ScaleTo::create(0.15f, 1.1f), stage::ScaleTo::create(0.1f, 1)));
  }
  layer->runAction(stage::act::seq(stage::act::wait(seconds), stage::RemoveSelf::create()));
  return layer;
}

}  // namespace

#ifdef VELMORA_SCENES_DIALOGS
void installGameDialogs(GameLinks& links);
#endif

GameLinks& GameLinks::shared() {
  static GameLinks links = [] {
    GameLinks made;
#ifdef VELMORA_SCENES_DIALOGS
    installGameDialogs(made);
#endif
    return made;
  }();
  return links;
}

void GameLinks::store(stage::Node* scene, int page) const {
  if (openStore) {
    openStore(scene, page);
    return;
  }
  stage::log(">> game link: store page %d (no store installed)", page);
}

void GameLinks::boosterChooser(stage::Node* host, int multiple, Game* delegate) const {
  if (openBoosterChooser) {
    openBoosterChooser(host, multiple, delegate);
    return;
  }
  stage::log(">> game link: booster chooser at x%d (no chooser installed)", multiple);
}

void GameLinks::paytable(stage::Node* scene, int machineType) const {
  if (openPaytable) {
    openPaytable(scene, machineType);
    return;
  }
  stage::log(">> game link: pay table of machine %d (no pay table installed)", machineType);
}

void GameLinks::bigWin(stage::Node* scene) const {
  if (showBigWin) {
    showBigWin(scene);
    return;
  }
  stage::log(">> game link: big win (stand-in dialog)");
  scene->addChild(noticeLayer("gfx/img_bigwin.png", 4, 100), 10);
}

void GameLinks::levelup(stage::Node* scene) const {
  if (showLevelup) {
    showLevelup(scene);
    return;
  }
  DataCenter* center = DataCenter::sharedCenter();
  const int level = center->getLevel();
  const int64_t reward = 500 * static_cast<int64_t>(level);
  center->addChips(reward);
  stage::log(">> game link: level-up to %d, reward %lld (stand-in dialog)", level, static_cast<long long>(reward));
  stage::Layer* layer = noticeLayer("gfx/img_levelup.png", 2.8f, 0);
  if (stage::Node* picture = layer->getChildByTag(1)) {
    auto* number = stage::BitmapFontLabel::create(std::to_string(level), "gfx/zeusfont.fnt");
    number->setColor({0, 0, 0});
    number->setPosition(148.86f, 230.63f);
    picture->addChild(number);
    auto* amount = stage::BitmapFontLabel::create("$" + std::to_string(reward), "gfx/zeusfont.fnt");
    amount->setColor({0, 0, 0});
    amount->setScale(0.6f);
    amount->setPosition(148.86f, 51);
    picture->addChild(amount);
  }
  scene->addChild(layer, 10);
}

void GameLinks::tips(stage::Node* scene, bool increase) const {
  if (expTips) {
    expTips(scene, increase);
    return;
  }
  // Stand-in: the tips picture with the experience bonus, closing 5 s after the last change.
  scene->removeChildByTag(kExpTipsTag);
  stage::Layer* layer = stage::Layer::create();
  if (stage::Sprite* bg = Util::create("gfx/tips_exp_bg.png")) {
    bg->setPosition(473.5f, 352.5f);
    layer->addChild(bg);
  }
  const char* arrow = increase ? "gfx/tips_inc_exp.png" : "gfx/tips_dec_exp.png";
  for (float x : {366.5f, 608.0f}) {
    if (stage::Sprite* a = Util::create(arrow)) {
      a->setPosition(x, 323.5f);
      layer->addChild(a);
    }
  }
  auto* value = stage::BitmapFontLabel::create(Util::int2Str(DataCenter::sharedCenter()->getExpBonus() * 10),
                                               "gfx/titan.fnt");
  value->setPosition(490, 344);
  layer->addChild(value);
  layer->runAction(stage::act::seq(stage::act::wait(5), stage::RemoveSelf::create()));
  scene->addChild(layer, 5, kExpTipsTag);
}

}  // namespace velmora
