/*
 * Runs a press-your-luck round in which each risk replaces the prize on offer. menuRisk() spends a
 * try, locks both buttons and starts the roll; _stopRisk() draws the real prize and either unlocks
 * the buttons or, with no tries left, takes the prize itself. menuTake() is the one place that
 * credits chips, and it schedules the return to the scene below.
 */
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
namespace {

// Where the risk round's parts sit (960 x 640 coordinates) and its prize's pulse (seconds).
struct RiskLayout {
  stage::Vec2 background;
  stage::Vec2 decoration;
  stage::Vec2 prize;
  stage::Vec2 least;  // the least and the most prize
  stage::Vec2 most;
  float rangeScale;
  stage::Vec2 tries;
  stage::Vec2 risk;
  stage::Vec2 take;
  float pulseGrowth;   // the drawn prize grows by this much and back,
  float pulseSeconds;  // each half in this time
};
constexpr RiskLayout kLayout{
    .background = {480, 320},
    .decoration = {468.5f, 223},
    .prize = {482.5f, 401},
    .least = {423.5f, 243},
    .most = {568.5f, 243},
    .rangeScale = 0.6f,
    .tries = {488.89f, 207.67f},
    .risk = {730, 107},
    .take = {230, 107},
    .pulseGrowth = 0.1f,
    .pulseSeconds = 0.1f,
};

}  // namespace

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
  // The two range labels come straight from the line bet: with a line bet of 10 they show 500 and
  // 5000. They are display values and do not limit the draw.
  minPrize = 50 * lineBet;
  maxPrize = 500 * lineBet;

  Sprite* bg = Util::create("gfx/img_bonus5_bg.png");
  bg->setPosition(kLayout.background);
  bg->setScale(Util::scale());
  addChild(bg);
  Sprite* dec = Util::create("gfx/img_bonus0_dec.png");
  dec->setPosition(kLayout.decoration);
  addChild(dec);

  prizeLabel = BMFontEx::create(prize, "gfx/font5.fnt");
  prizeLabel->setPosition(kLayout.prize);
  addChild(prizeLabel);
  minLabel = BMFontEx::create(minPrize, "gfx/font4.fnt");
  minLabel->setScale(kLayout.rangeScale);
  minLabel->setPosition(kLayout.least);
  addChild(minLabel);
  maxLabel = BMFontEx::create(maxPrize, "gfx/font4.fnt");
  maxLabel->setScale(kLayout.rangeScale);
  maxLabel->setPosition(kLayout.most);
  addChild(maxLabel);
  triesLabel = BMFontEx::create(tries, "gfx/font4.fnt");
  triesLabel->setColor({250, 0, 0});
  triesLabel->setPosition(kLayout.tries);
  addChild(triesLabel);

  riskButton = Util::cretaeMenuItem(this, "gfx/btn_risk.png", &Bonus0::menuRisk);
  riskButton->setPosition(kLayout.risk);
  takeButton = Util::cretaeMenuItem(this, "gfx/btn_take5.png", &Bonus0::menuTake);
  takeButton->setPosition(kLayout.take);
  Menu* menu = Menu::create(riskButton, takeButton);
  // The menu sits at the origin so that the button positions count in this layer's coordinates.
  menu->setPosition(0, 0);
  addChild(menu);
  return true;
}

void Bonus0::menuRisk(Ref*) {
  Util::playEffect("sfx/button");
  // The try is spent when the button is pressed, before the outcome is known.
  tries -= 1;
  triesLabel->update2Value(tries, false);
  // Both buttons stay locked during the roll; otherwise a second risk could overlap it, or a take
  // could credit the previous prize.
  riskButton->setEnabled(false);
  takeButton->setEnabled(false);
  schedule(&Bonus0::_risking, 0);
  scheduleOnce(&Bonus0::_stopRisk, kRiskSeconds);
}

void Bonus0::_risking(float) {
  // For show only: prize is not touched. With a line bet of 10, a draw of 3 displays 10 * (50 +
  // 150) = 2000.
  prizeLabel->setString(Util::formatMoney2(lineBet * (50 + 50 * Random::process().below(9))));
}

int64_t Bonus0::drawMultiple() { return rules::riskBonusMultiple(Random::process()); }

void Bonus0::_stopRisk(float) {
  // The roll stops first, or its next run would paint over the final prize.
  unschedule(&Bonus0::_risking);
  // Assigned, not added: a lower result loses the better prize before it.
  prize = lineBet * drawMultiple();
  prizeLabel->setString(Util::formatMoney2(prize));
  // The pulse returns to the scale read here, so repeated pulses do not make the label grow. It
  // takes 0.2 s in all.
  const float scale = prizeLabel->getScale();
  prizeLabel->runAction(act::seq(ScaleTo::create(kLayout.pulseSeconds, scale + kLayout.pulseGrowth),
                                 ScaleTo::create(kLayout.pulseSeconds, scale)));
  if (tries == 0) {
    // The buttons are still locked from menuRisk() at this point. menuTake() ignores its sender,
    // so null will do.
    menuTake(nullptr);
  } else {
    riskButton->setEnabled(true);
    takeButton->setEnabled(true);
  }
}

void Bonus0::menuTake(Ref*) {
  Util::playEffect("sfx/button");
  taken = true;
  // Credited before the congratulation and the delayed pop. Taking before any risk adds the
  // starting prize of 0.
  DataCenter::sharedCenter()->addChips(prize);
  BonusLinks::shared().showCongrat(this, prize);
  scheduleOnce(&Bonus0::_end, kEndSeconds);
}

void Bonus0::_end(float) { Director::shared().popScene(); }

}  // namespace velmora
