/*
 * Builds the double-up screen and plays its guesses. scene() passes the win and the bet to the
 * layer, and _start() feeds both, with the current prize, into the draw. A colour button calls
 * _start(), which settles the result in prize at once and leaves it to an action sequence on the
 * new card to show it: move, flip, label and, after a wrong guess, the loss dialog. The menu stays
 * disabled from the tap to the last step, so prize and currentCard cannot change in the middle of
 * a deal. Chips are credited in menuTake() alone.
 */
#include "game/bonus/DoubleScene.hpp"

#include <cstdlib>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "game/account/DataCenter.hpp"
#include "game/bonus/BonusLinks.hpp"
#include "game/bonus/CardSprite.hpp"
#include "game/bonus/FlipAction.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace velmora {
namespace {

// Where the classic double-up's parts sit (960 x 640 coordinates; the cards' places are the
// class's constants) and how long its card takes (seconds).
struct DoubleLayout {
  stage::Vec2 background;  // both pictures
  stage::Vec2 red;
  stage::Vec2 black;
  stage::Vec2 take;
  stage::Vec2 prize;
  float cardMoveSeconds;  // the old card aside, the new one to the middle
  float flipSeconds;
  float lossPause;        // from the losing card to the loss dialog
  // The loss dialog.
  stage::Vec2 lossBackground;
  stage::Vec2 lossText;
  stage::Vec2 lossClose;
  stage::Vec2 lossCancel;
  stage::Vec2 lossOk;
};
constexpr DoubleLayout kLayout{
    .background = {480, 320},
    .red = {832.5f, 280},
    .black = {831.5f, 374},
    .take = {206.5f, 222},
    .prize = {520, 126.5f},
    .cardMoveSeconds = 0.5f,
    .flipSeconds = 0.3f,
    .lossPause = 1,
    .lossBackground = {471.5f, 334},
    .lossText = {478.5f, 420.5f},
    .lossClose = {774.5f, 532.5f},
    .lossCancel = {308.5f, 203},
    .lossOk = {651.5f, 203},
};

}  // namespace

using namespace stage;

Scene* DoubleScene::scene(int64_t initialWin, int64_t totalBet) {
  Scene* scene = Scene::create();
  LayerColor* area = LayerColor::create({0, 0, 0, 0}, 960, 640);
  // The offset is applied to this one parent, so the positions in kLayout and the card constants
  // can stay in 960 x 640 coordinates.
  area->setPosition(Util::offsetX(), Util::offsetY());
  scene->addChild(area);
  DoubleScene* layer = DoubleScene::create();
  // init() has already run by now and reads neither value; both must be set before the first
  // guess, which uses them for its odds.
  layer->setInitialWin(initialWin);
  layer->setTotalBet(totalBet);
  area->addChild(layer);
  return scene;
}

DoubleScene* DoubleScene::create() { return initAndAutorelease(new DoubleScene); }

bool DoubleScene::init() {
  if (!Layer::init()) return false;
  for (const char* name : {"gfx/img_double_bg1.png", "gfx/img_double_bg2.png"}) {
    Sprite* bg = Util::create(name);
    bg->setPosition(kLayout.background);
    addChild(bg);
  }
  MenuItemSprite* red = Util::cretaeMenuItem(this, "gfx/btn_red.png", &DoubleScene::menuRed);
  red->setPosition(kLayout.red);
  MenuItemSprite* black = Util::cretaeMenuItem(this, "gfx/btn_black.png", &DoubleScene::menuBlack);
  black->setPosition(kLayout.black);
  MenuItemSprite* take = Util::cretaeMenuItem(this, "gfx/btn_take.png", &DoubleScene::menuTake);
  take->setPosition(kLayout.take);
  // The three buttons share one menu, so a single setEnabled() call locks and frees them together.
  menu = Menu::create(red, black, take);
  // With the menu at the origin, the buttons' positions count as coordinates of this layer.
  menu->setPosition(0, 0);
  addChild(menu);
  prizeLabel = BitmapFontLabel::create("0", "gfx/zeusfont.fnt");
  prizeLabel->setColor({255, 192, 0});
  prizeLabel->setPosition(kLayout.prize);
  addChild(prizeLabel);
  return true;
}

int64_t DoubleScene::divisorFor(int64_t ratio) { return rules::doubleUpDivisor(ratio); }

void DoubleScene::menuRed(Ref*) {
  Util::playEffect("sfx/button");
  _start(true);
}

void DoubleScene::menuBlack(Ref*) {
  Util::playEffect("sfx/button");
  _start(false);
}

// Credits prize as it stands, which is 0 if no guess was made, and leaves. initialWin is not part
// of the sum.
void DoubleScene::menuTake(Ref*) {
  Util::playEffect("sfx/button");
  DataCenter::sharedCenter()->addChips(prize);
  Director::shared().popScene();
}

// Plays one guess. The outcome is drawn first and the card is picked to fit it, so the card has no
// influence on the result.
void DoubleScene::_start(bool red) {
  menu->setEnabled(false);

  float wait = 0;
  // The first deal has no old card to clear away, so its wait stays 0. Later the old card moves by
  // an action of its own, and the new one waits just as long before it takes the middle.
  if (currentCard != nullptr) {
    currentCard->runAction(
        act::spawn(ScaleTo::create(kLayout.cardMoveSeconds, kNewCardScale),
                   MoveTo::create(kLayout.cardMoveSeconds, {kOldCardX, kOldCardY})));
    wait = kLayout.cardMoveSeconds;
  }

  // Takes the prize so far and gives back the next one. It has to come before the steps are built,
  // because right decides whether the loss steps are added.
  const rules::DoubleUpGuess guess = rules::doubleUpGuess(Random::process(), initialWin, totalBet, prize);
  const bool right = guess.right;
  prize = guess.prize;
  log("your win:%lld", static_cast<long long>(prize));

  // A right guess shows the guessed colour, a wrong one the other. Red guessed wrongly gives
  // showRed false, so the suit below is 3 or 1; the second draw only picks between the two suits
  // of that colour.
  const bool showRed = right ? red : !red;
  const bool second = Random::process().below(2) == 1;
  Card card{showRed ? (second ? 4 : 2) : (second ? 3 : 1), 14};
  CardSprite* sprite = CardSprite::create(card, 0, 0, false);
  sprite->setScale(kNewCardScale);
  sprite->setPosition(kNewCardX, kNewCardY);
  addChild(sprite);
  currentCard = sprite;

  // A first card starts to flip at 0.5 s and the label changes at 0.8 s; with an old card to move,
  // these become 1.0 s and 1.3 s. The flip must run on the card sprite itself, as FlipAction works
  // on its target.
  std::vector<FiniteTimeAction*> steps{
      DelayTime::create(wait),
      act::spawn(ScaleTo::create(kLayout.cardMoveSeconds, 1),
                 MoveTo::create(kLayout.cardMoveSeconds, {kShownCardX, kShownCardY})),
      act::call([this] {
        // prize already holds the new value here, while the label keeps the old one until the flip
        // is over.
        Util::playEffect("sfx/card_flip");
        Util::playEffect(prize != 0 ? "sfx/lucky" : "sfx/lose");
      }),
      FlipAction::create(kLayout.flipSeconds),
      act::call([this] { prizeLabel->setString(Util::int2Str(prize)); }),
  };
  if (!right) {
    steps.push_back(DelayTime::create(kLayout.lossPause));
    steps.push_back(act::call([this] { _showFailDialog(); }));
  }
  // Last for both outcomes. After a loss the menu is enabled right behind the dialog's opening,
  // and the dialog's barrier keeps touches off it.
  steps.push_back(act::call([this] { menu->setEnabled(true); }));
  sprite->runAction(Sequence::create(std::move(steps)));
}

void DoubleScene::_showFailDialog() {
  Layer* content = Layer::create();
  content->setContentSize({960, 640});  // pops about the middle of the 960 x 640 area
  Sprite* bg = Util::create("gfx/img_dialog_bg.png");
  bg->setPosition(kLayout.lossBackground);
  content->addChild(bg);
  Sprite* text = Util::create("gfx/img_double_context.png");
  text->setPosition(kLayout.lossText);
  content->addChild(text);
  MenuItemSprite* close = Util::cretaeMenuItem(this, "gfx/btn_close_dialog.png", &DoubleScene::menuClose);
  close->setPosition(kLayout.lossClose);
  MenuItemSprite* cancel = Util::cretaeMenuItem(this, "gfx/btn_cancel.png", &DoubleScene::menuCancelDouble);
  cancel->setPosition(kLayout.lossCancel);
  MenuItemSprite* ok = Util::cretaeMenuItem(this, "gfx/btn_ok.png", &DoubleScene::menuContinueDouble);
  ok->setPosition(kLayout.lossOk);
  Menu* dialogMenu = Menu::create(close, cancel, ok);
  dialogMenu->setPosition(0, 0);
  content->addChild(dialogMenu);

  failDialog = LayerDialog::create();
  // The barrier holds back touches on everything not allowed here, so without this line the
  // dialog's own buttons would not respond.
  failDialog->addAllow(dialogMenu);
  addChild(failDialog, 100);
  failDialog->show(content);
}

// Leaves after a loss without crediting anything. Cancel comes through here as well.
void DoubleScene::menuClose(Ref*) {
  Util::playEffect("sfx/button");
  if (failDialog != nullptr) failDialog->dimiss();
  failDialog = nullptr;
  Director::shared().popScene();
}

void DoubleScene::menuCancelDouble(Ref* sender) { menuClose(sender); }

// Once the boosters are paid, play goes on with the same win and bet. currentCard is kept, so the
// next guess first moves the losing card aside. If the payment fails, the dialog stays open under
// the store and the player can press the button again.
void DoubleScene::menuContinueDouble(Ref*) {
  Util::playEffect("sfx/button");
  if (DataCenter::sharedCenter()->subBoosters(5)) {
    if (failDialog != nullptr) failDialog->dimiss();
    failDialog = nullptr;
    prize = 0;
    return;
  }
  // Over the loss dialog, in the 960 x 640 area like everything else of the screen.
  BonusLinks::shared().showStore(this, 2);
}

}  // namespace velmora
