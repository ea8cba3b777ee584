/*
 * Plays a higher-or-lower guessing round up a ladder whose result is fixed before the first guess.
 * Bonus3::init() draws the first number and the count of climbs, works out the prize and credits
 * it; the guesses then act out that result. Each guess locks the buttons and rolls the number, and
 * _stopRisk() picks a number that fits the planned success or failure and moves the highlight. A
 * Climber is one rung, which draws itself according to its status.
 */
#include "game/bonus/Bonus3.hpp"

#include <cstdlib>

#include "engine/base/Log.hpp"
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

// Where the ladder round's parts sit (960 x 640 coordinates; a rung's own parts from its top left)
// and how long the current rung's blink takes (seconds).
struct LadderLayout {
  stage::Vec2 background;
  stage::Vec2 table;
  stage::Vec2 diamond;
  stage::Vec2 firstRung;  // each rung above the one before by
  float rungStep;
  stage::Vec2 number;
  stage::Vec2 lower;
  stage::Vec2 higher;
  float creditX;        // a rung's credit picture and value, below its top edge by
  float creditBelowTop;
  float valueX;
  float valueBelowTop;
  float blinkSeconds;   // out, then in again
};
constexpr LadderLayout kLayout{
    .background = {480, 320},
    .table = {227.5f, 344.5f},
    .diamond = {674, 584.5f},
    .firstRung = {229, 85},
    .rungStep = 42.5f,
    .number = {677.5f, 423},
    .lower = {567, 140},
    .higher = {797, 140},
    .creditX = 127,
    .creditBelowTop = 22,
    .valueX = 100,
    .valueBelowTop = 23,
    .blinkSeconds = 0.2f,
};

}  // namespace

using namespace stage;

// ---- Climber ----

Climber* Climber::create(int64_t rungValue) { return initAndAutorelease(new Climber, rungValue); }

bool Climber::init(int64_t rungValue) {
  if (!Node::init()) return false;
  value = rungValue;
  bar = Util::create("wm/gfx/img_bonus3_bar.png");
  const Size size = bar->getContentSize();
  setContentSize(size);
  // Makes setPosition() place the rung by its centre, which is what the ladder's layout expects.
  setAnchorPoint({0.5f, 0.5f});
  bar->setPosition(size.width / 2, size.height / 2);
  addChild(bar);
  credit = Util::create("wm/gfx/img_bonus3_credit.png");
  // Measured down from the top edge, as node coordinates grow upwards.
  credit->setPosition(kLayout.creditX, size.height - kLayout.creditBelowTop);
  addChild(credit);
  valueLabel = BMFontEx::create(value, "wm/fnt/fnt12.fnt");
  valueLabel->setPosition(kLayout.valueX, size.height - kLayout.valueBelowTop);
  addChild(valueLabel);
  // Needs the bar, the credit picture and the label, so it comes after they are created.
  updateStatus(kAhead);
  return true;
}

// Switches the look for the three known statuses; another value is stored but changes nothing on
// screen. The current status sets no font, so a rung that was ahead keeps fnt11 until it is
// passed.
void Climber::updateStatus(int newStatus) {
  status = newStatus;
  if (status == kAhead) {
    bar->setVisible(false);
    credit->setColor({90, 90, 90});
    valueLabel->setColor({90, 90, 90});
    valueLabel->setFntFile("wm/fnt/fnt11.fnt");
  } else if (status == kPassed) {
    // The blink may still be running when the rung is passed, so it is stopped before the bar is
    // hidden.
    bar->stopAllActions();
    bar->setVisible(false);
    credit->setColor({255, 255, 255});
    valueLabel->setColor({255, 255, 255});
    valueLabel->setFntFile("wm/fnt/fnt12.fnt");
  } else if (status == kCurrent) {
    bar->setVisible(true);
    // One blink, 0.2 s out and 0.2 s in, ending at full opacity so the bar stays visible.
    bar->runAction(act::seq(FadeTo::create(kLayout.blinkSeconds, 0), FadeTo::create(kLayout.blinkSeconds, 255)));
    credit->setColor({255, 255, 255});
    valueLabel->setColor({251, 203, 9});
  }
}

// ---- Bonus3 ----

Scene* Bonus3::scene(int betIndex) {
  Scene* scene = Scene::create();
  LayerColor* area = LayerColor::create({0, 0, 0, 0}, 960, 640);
  area->setPosition(Util::offsetX(), Util::offsetY());
  scene->addChild(area);
  area->addChild(Bonus3::create(betIndex));
  return scene;
}

Bonus3* Bonus3::create(int index) { return initAndAutorelease(new Bonus3, index); }

int32_t Bonus3::drawClimbs() { return rules::ladderClimbs(Random::process()); }

bool Bonus3::init(int index) {
  if (!Layer::init()) return false;
  betIndex = index;
  lineBet = DataCenter::sharedCenter()->getBet(index);

  Sprite* bg = Util::create("wm/gfx/img_bonus3_bg.png");
  bg->setPosition(kLayout.background);
  bg->setScale(Util::scale());
  addChild(bg);
  Sprite* table = Util::create("wm/gfx/img_bonus3_table.png");
  table->setPosition(kLayout.table);
  addChild(table);
  Sprite* diamond = Util::create("wm/gfx/img_bonus3_diamond.png");
  diamond->setPosition(kLayout.diamond);
  addChild(diamond);

  // 1. The ladder, the first number.
  for (int k = 0; k < kRungs; ++k) {
    // Rung values rise by one line bet: with a line bet of 20 the rung at index 4 is worth 100.
    const int64_t v = (k + 1) * lineBet;
    rungValues.push_back(v);
    Climber* climber = Climber::create(v);
    climber->setPosition(kLayout.firstRung.x, kLayout.firstRung.y + kLayout.rungStep * static_cast<float>(k));
    addChild(climber);
    rungs.push_back(climber);
  }
  // The round starts with the bottom rung already reached.
  rungs[0]->updateStatus(Climber::kCurrent);
  number = rules::ladderFirstNumber(Random::process());
  numberLabel = BMFontEx::create(number, "wm/fnt/fnt7.fnt");
  numberLabel->setPosition(kLayout.number);
  addChild(numberLabel);
  direction = kHigher;

  // 2., 3. The outcome, credited at once.
  climbs = drawClimbs();
  log(">>max count:%d", climbs);
  total = rules::ladderPrize(climbs, lineBet);
  // Paid before any guess, so neither the guesses nor leaving early changes the amount. _go2Game()
  // must not credit it again.
  DataCenter::sharedCenter()->addChips(total);

  lowerButton = Util::cretaeMenuItem(this, "wm/gfx/btn_lower.png", &Bonus3::menuLower);
  lowerButton->setPosition(kLayout.lower);
  higherButton = Util::cretaeMenuItem(this, "wm/gfx/btn_higher.png", &Bonus3::menuHigher);
  higherButton->setPosition(kLayout.higher);
  Menu* menu = Menu::create(lowerButton, higherButton);
  menu->setPosition(0, 0);
  addChild(menu);
  return true;
}

void Bonus3::menuLower(Ref*) { _guess(kLower); }
void Bonus3::menuHigher(Ref*) { _guess(kHigher); }

void Bonus3::_guess(int towards) {
  Util::playEffect("wm/sfx/button");
  // Raised before the outcome is known: _stopRisk() then uses rung - 1 for the rung being left and
  // rung for the one above it.
  rung += 1;
  direction = towards;
  // Locked until _stopRisk() finds that the climb goes on, so guesses cannot overlap.
  lowerButton->setEnabled(false);
  higherButton->setEnabled(false);
  schedule(&Bonus3::_risking, 0);
  scheduleOnce(&Bonus3::_stopRisk, kRiskSeconds);
}

// Shows changing digits without touching number, which the next draw still needs as its starting
// point.
void Bonus3::_risking(float) { numberLabel->setString(Util::int2Str(Random::process().below(9) + 1)); }

void Bonus3::_showNumber() { numberLabel->setString(Util::int2Str(number)); }

void Bonus3::_stopRisk(float) {
  // Stopped first so that the rolling digits cannot overwrite the number shown below.
  unschedule(&Bonus3::_risking);
  const bool higher = direction == kHigher;
  // No number lies beyond 9 or below 1, so such a guess ends the round even if climbs would allow
  // more. The prize is already paid and stays the same. Returning here also keeps the ranges in
  // the next branch at 1 or more.
  if ((higher && number == 9) || (!higher && number == 1)) {
    _showNumber();
    _go2Game();
    return;
  }
  // With climbs at 3, the guesses that raise rung to 1 and 2 succeed and the one that raises it to
  // 3 fails. This also keeps the rung index valid as long as climbs is not above the number of
  // rungs.
  if (rung < climbs) {
    // Steps at least one in the guessed direction and stays within 1 to 9. From 4, higher with a
    // draw of 2 gives 4 + 1 + 2 = 7; lower with a draw of 2 gives 4 - 1 - 2 = 1.
    number = higher ? number + 1 + static_cast<int32_t>(Random::process().below(9 - number))
                    : number - 1 - static_cast<int32_t>(Random::process().below(number - 1));
    _showNumber();
    rungs[static_cast<std::size_t>(rung - 1)]->updateStatus(Climber::kPassed);
    rungs[static_cast<std::size_t>(rung)]->updateStatus(Climber::kCurrent);
    lowerButton->setEnabled(true);
    higherButton->setEnabled(true);
    return;
  }
  // The guess fails: the number goes the other way. At the edge of the range (higher at 1, lower
  // at 9) there is no number that way; the number stays.
  if (higher && number > 1) {
    // A failed "higher" at 6 with a draw of 1 shows 6 - 1 - 1 = 4. The check for number > 1 keeps
    // the range from being zero.
    number = number - 1 - static_cast<int32_t>(Random::process().below(number - 1));
  } else if (!higher && number < 9) {
    number = number + 1 + static_cast<int32_t>(Random::process().below(9 - number));
  }
  _showNumber();
  // The buttons stay locked from _guess(), so no further guess can start before the scene goes.
  _go2Game();
}

void Bonus3::_go2Game() {
  over = true;
  // Only displays the total that init() credited.
  BonusLinks::shared().showCongrat(this, total);
  scheduleOnce(&Bonus3::_end, kEndSeconds);
}

void Bonus3::_end(float) { Director::shared().popScene(); }

}  // namespace velmora
