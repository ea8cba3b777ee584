/*
 * Runs a red-or-black guessing game over five cards whose colours are drawn when the layer is
 * built. A tap settles the prize at once in _onTap(), then plays the outcome as one sequence on
 * the card; _endTap() shows the result when the turn is over. A wrong guess, the fifth card or the
 * take button leads to _go2Game(), which credits the prize and schedules the pop. initWinValue()
 * has to come before the first tap, because the first right guess is reckoned from that win.
 */
#include "game/bonus/DoubleGame.hpp"

#include <cstdlib>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/bonus/BonusLinks.hpp"
#include "game/bonus/CardSpriteEx.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace velmora {
namespace {

// Where the extended double-up's parts sit (960 x 640 coordinates) and how its cards move (seconds).
struct DoubleGameLayout {
  stage::Vec2 background;
  stage::Vec2 title;
  stage::Vec2 times;
  stage::Vec2 tips;
  stage::Vec2 winPlate;
  stage::Vec2 next;   // the next prize
  stage::Vec2 prize;
  stage::Vec2 take;
  stage::Vec2 red;
  stage::Vec2 black;
  stage::Vec2 deck;  // the top card of the deck; each card below sits lower by
  float deckStep;
  float deckScale;
  float asideRight;   // a played card goes aside to the left of this, the further the more were played
  float asideStep;
  float asideY;
  stage::Vec2 shown;  // the card being turned, larger
  float shownScale;
  float moveSeconds;
  float afterTurn;    // from the turn to the end of the tap
};
// Designated initialisers must follow the order of the fields in the struct, so a new field needs
// the same place in both.
constexpr DoubleGameLayout kLayout{
    .background = {480, 320},
    .title = {484.5f, 594},
    .times = {494.5f, 538.5f},
    .tips = {447, 182},
    .winPlate = {496, 82.5f},
    .next = {554, 182},
    .prize = {495.5f, 62},
    .take = {131, 368},
    .red = {197, 202},
    .black = {775, 202},
    .deck = {250, 289.5f},
    .deckStep = 5.0f,
    .deckScale = 0.8f,
    .asideRight = 820.0f,
    .asideStep = 20.0f,
    .asideY = 261.5f,
    .shown = {437.5f, 265},
    .shownScale = 1.1f,
    .moveSeconds = 1,
    .afterTurn = 0.6f,
};

}  // namespace

using namespace stage;

Scene* DoubleGame::scene() {
  Scene* scene = Scene::create();
  LayerColor* area = LayerColor::create({0, 0, 0, 0}, 960, 640);
  area->setPosition(Util::offsetX(), Util::offsetY());
  scene->addChild(area);
  area->addChild(DoubleGame::create());
  return scene;
}

DoubleGame* DoubleGame::create() { return initAndAutorelease(new DoubleGame); }

bool DoubleGame::init() {
  if (!Layer::init()) return false;
  Sprite* bg = Util::create("wm/gfx/img_doublegame_bg.png");
  bg->setPosition(kLayout.background);
  bg->setScale(Util::scale());
  addChild(bg);
  struct Deco {
    const char* name;
    Vec2 at;
  } decos[] = {{"wm/gfx/img_doubletitle.png", kLayout.title},
               {"wm/gfx/img_doubletimes.png", kLayout.times},
               {"wm/gfx/img_doubletips.png", kLayout.tips},
               {"wm/gfx/img_doublewin_bg.png", kLayout.winPlate}};
  for (const Deco& d : decos) {
    Sprite* s = Util::create(d.name);
    s->setPosition(d.at);
    addChild(s);
  }
  nextLabel = BMFontEx::create(0, "wm/fnt/fnt11.fnt");
  nextLabel->setPosition(kLayout.next);
  addChild(nextLabel);
  prizeLabel = BMFontEx::create(0, "wm/fnt/fnt12.fnt");
  prizeLabel->setPosition(kLayout.prize);
  addChild(prizeLabel);

  MenuItemSprite* take = Util::cretaeMenuItem(this, "wm/gfx/btn_takewin.png", &DoubleGame::menuTake);
  take->setPosition(kLayout.take);
  take->runAction(Util::waveForEver(0.2f, 0.05f, 0.05f, 1));
  MenuItemSprite* red = Util::cretaeMenuItem(this, "wm/gfx/btn_tapred.png", &DoubleGame::menuTapRed);
  red->setPosition(kLayout.red);
  MenuItemSprite* black = Util::cretaeMenuItem(this, "wm/gfx/btn_tapblack.png", &DoubleGame::menuTapBlack);
  black->setPosition(kLayout.black);
  Menu* menu = Menu::create(take, red, black);
  menu->setPosition(0, 0);
  addChild(menu);

  // The card at index 0 is played first and lies on top: it gets z-order 5 at y 289.5, while the
  // one at index 4 gets z-order 1 at y 269.5.
  for (int i = 0; i < kCards; ++i) {
    CardSpriteEx* card = CardSpriteEx::create(rules::doubleUpDeckCard(Random::process()), false);
    card->setScale(kLayout.deckScale);
    card->setPosition(kLayout.deck.x, kLayout.deck.y - kLayout.deckStep * static_cast<float>(i));
    addChild(card, kCards - i);
    cards.push_back(card);
  }
  return true;
}

void DoubleGame::initWinValue(int64_t win) {
  initialWin = win;
  prize = 0;
  // A win of 50 shows 100 here, the prize the first right guess gives.
  nextLabel->update2Value(2 * win, false);
  prizeLabel->update2Value(0, false);
}

const char* DoubleGame::soundFor(int64_t value) {
  if (value < 100) return "wm/sfx/coins_get31";
  if (value < 500) return "wm/sfx/coins_get32";
  return "wm/sfx/coins_get3";
}

void DoubleGame::menuTake(Ref*) {
  Util::playEffect("wm/sfx/button");
  _go2Game();
}

void DoubleGame::menuTapRed(Ref*) {
  Util::playEffect("wm/sfx/button");
  _onTap(CardSpriteEx::kRed);
}

void DoubleGame::menuTapBlack(Ref*) {
  Util::playEffect("wm/sfx/button");
  _onTap(CardSpriteEx::kBlack);
}

void DoubleGame::_onTap(int choice) {
  if (guesses >= kCards) return;
  CardSpriteEx* card = cards[static_cast<std::size_t>(guesses)];
  // Counted before the steps are built, so the aside position and the last-card test below see 1
  // for the first guess and 5 for the fifth.
  guesses += 1;
  CardSpriteEx* previous = currentCard;
  currentCard = card;

  // The covering layer goes in as the first step and _endTap() takes it out by its tag, so both
  // places must use the same tag.
  std::vector<FiniteTimeAction*> steps{act::call([this] { addChild(LayerDialog::create(), 200, kBlockTag); })};
  if (previous != nullptr) {
    // guesses already includes the present tap: on the second, the first card goes to x 780; on
    // the fifth, the fourth card goes to x 720.
    const Vec2 aside{kLayout.asideRight - kLayout.asideStep * static_cast<float>(guesses), kLayout.asideY};
    // The sequence runs on the new card, so the previous one has to start its own actions; the
    // wait that follows lets it arrive before the new card moves.
    steps.push_back(act::call(
        [previous, aside] {
          previous->runAction(act::spawn(MoveTo::create(kLayout.moveSeconds, aside), ScaleTo::create(kLayout.moveSeconds, 1)));
        }));
    steps.push_back(act::wait(kLayout.moveSeconds));
  }
  steps.push_back(act::spawn(MoveTo::create(kLayout.moveSeconds, kLayout.shown), ScaleTo::create(kLayout.moveSeconds, kLayout.shownScale)));
  if (FiniteTimeAction* turn = card->flip()) steps.push_back(turn);
  steps.push_back(act::wait(kLayout.afterTurn));
  steps.push_back(act::call([this] { _endTap(); }));

  const bool right = choice == card->getColour();
  if (right) {
    // A prize of 0 here stands for no right guess yet, so a win of 50 grows to 100, 200, 400, 800
    // and 1600.
    prize = prize != 0 ? prize * 2 : 2 * initialWin;
  } else {
    prize = 0;
  }
  // Comes after _endTap(), so the labels show the result and the covering layer is gone before the
  // closing display goes up.
  if (!right || guesses == kCards) steps.push_back(act::call([this] { _go2Game(); }));
  card->runAction(Sequence::create(std::move(steps)));
}

void DoubleGame::_endTap() {
  removeChildByTag(kBlockTag);
  // Inverts the z-order, 5 to 0 and 1 to 4, so that among the played cards a later one lies over
  // an earlier one.
  if (currentCard != nullptr) reorderChild(currentCard, kCards - currentCard->getZOrder());
  nextLabel->update2Value(2 * prize, false);
  prizeLabel->update2Value(prize, true);
  if (prize != 0) Util::playEffect(soundFor(prize));
}

void DoubleGame::_go2Game() {
  over = true;
  // Credited now, not when the scene pops kEndSeconds later; after a wrong guess the amount passed
  // is 0.
  DataCenter::sharedCenter()->addChips(prize);
  if (prize != 0) {
    BonusLinks::shared().showCongratEx(this, prize, 100);
  } else {
    addChild(LayerDialog::create(), 100);
    Util::playEffect("wm/sfx/lose");
  }
  scheduleOnce(&DoubleGame::_end, kEndSeconds);
}

void DoubleGame::_end(float) { Director::shared().popScene(); }

}  // namespace velmora
