#include "game/bonus/Bonus0.hpp"

#include <cstdlib>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/bonus/BonusLinks.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace velmora {

using namespace stage;

Scene* Bonus0::scene(int betIndex) {
  Scene* scene = Scene::create();
  LayerColor* area = LayerColor::create({0, 0, 0, 0}, 960, 640);
  area->setPosition(Util::offsetX(), Util::offsetY());
  scene->addChild(area);
  area->addChild(Bonus0::create(betIndex));
  return scene;
}

Bonus0* Bonus0::create(int index) { return initAndAutorelease(new Bonus0, index); }

bool Bonus0::init(int index) {
  if (!Layer::init()) return false;
  betIndex = index;
  lineBet = DataCenter::sharedCenter()->getBet(index);
  minPrize = 50 * lineBet;
  maxPrize = 500 * lineBet;

  Sprite* bg = Util::create("gfx/img_bonus5_bg.png");
  bg->setPosition(480, 320);
  bg->setScale(Util::scale());
  addChild(bg);
  Sprite* dec = Util::create("gfx/img_bonus0_dec.png");
  dec->setPosition(468.5f, 223);
  addChild(dec);

  prizeLabel = BMFontEx::create(prize, "gfx/font5.fnt");
  prizeLabel->setPosition(482.5f, 401);
  addChild(prizeLabel);
  minLabel = BMFontEx::create(minPrize, "gfx/font4.fnt");
  minLabel->setScale(0.6f);
  minLabel->setPosition(423.5f, 243);
  addChild(minLabel);
  maxLabel = BMFontEx::create(maxPrize, "gfx/font4.fnt");
  maxLabel->setScale(0.6f);
  maxLabel->setPosition(568.5f, 243);
  addChild(maxLabel);
  triesLabel = BMFontEx::create(tries, "gfx/font4.fnt");
  triesLabel->setColor({250, 0, 0});
  triesLabel->setPosition(488.89f, 207.67f);
  addChild(triesLabel);

  riskButton = Util::cretaeMenuItem(this, "gfx/btn_risk.png", &Bonus0::menuRisk);
  riskButton->setPosition(730, 107);
  takeButton = Util::cretaeMenuItem(this, "gfx/btn_take5.png", &Bonus0::menuTake);
  takeButton->setPosition(230, 107);
  Menu* menu = Menu::create(riskButton, takeButton);
  menu->setPosition(0, 0);
  addChild(menu);
  return true;
}

void Bonus0::menuRisk(Ref*) {
  Util::playEffect("sfx/button");
  tries -= 1;
  triesLabel->update2Value(tries, false);
  riskButton->setEnabled(false);
  takeButton->setEnabled(false);
  schedule(&Bonus0::_risking, 0);
  scheduleOnce(&Bonus0::_stopRisk, kRiskSeconds);
}

void Bonus0::_risking(float) {
  prizeLabel->setString(Util::formatMoney2(lineBet * (50 + 50 * Random::process().below(9))));
}

int64_t Bonus0::drawMultiple() { return rules::riskBonusMultiple(Random::process()); }

void Bonus0::_stopRisk(float) {
  unschedule(&Bonus0::_risking);
  prize = lineBet * drawMultiple();
  prizeLabel->setString(Util::formatMoney2(prize));
  const float scale = prizeLabel->getScale();
  prizeLabel->runAction(act::seq(ScaleTo::create(0.1f, scale + 0.1f), ScaleTo::create(0.1f, scale)));
  if (tries == 0) {
    menuTake(nullptr);
  } else {
    riskButton->setEnabled(true);
    takeButton->setEnabled(true);
  }
}

void Bonus0::menuTake(Ref*) {
  Util::playEffect("sfx/button");
  taken = true;
  DataCenter::sharedCenter()->addChips(prize);
  BonusLinks::shared().showCongrat(this, prize);
  scheduleOnce(&Bonus0::_end, kEndSeconds);
}

void Bonus0::_end(float) { Director::shared().popScene(); }

}  // namespace velmora
