/*
 * Lets the player open a few bags out of a grid and pays the sum. Each bag is a sprite in a shared
 * batch plus an invisible menu item at the same place, which takes the tap and carries the sprite
 * as its user object. menuTap() draws the prize and adds it to the running total at once, while
 * the coin's action sequence only shows it. The last coin's sequence ends in _go2Game(), which
 * credits the total and schedules the return.
 */
#include "game/bonus/Bonus2.hpp"

#include <cstdlib>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/account/DataCenter.hpp"
#include "game/bonus/BonusLinks.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace velmora {
namespace {

// Where the bags round's parts sit (960 x 640 coordinates) and how an opened bag goes (seconds).
struct BagsLayout {
  stage::Vec2 background;
  stage::Vec2 description;
  stage::Vec2 total;  // its plate and its label
  stage::Vec2 firstBag;  // the bottom left bag; the others in columns and rows apart by
  stage::Vec2 bagStep;
  float bagBurstSeconds;  // an opened bag grows and fades away
  float bagBurstScale;
  float coinWait;         // then its coin shows and pops
  float coinPopScale;
  float coinPopSeconds;   // each half of the pop
  float prizeAbove;       // the prize over the coin's top edge
};
// The grid is computed from the first bag and the step: column 4, row 2 lies at 155 + 4 * 162 =
// 803 and 146 + 2 * 160 = 466.
constexpr BagsLayout kLayout{
    .background = {480, 320},
    .description = {498, 592.5f},
    .total = {484, 21.5f},
    .firstBag = {155.0f, 146.0f},
    .bagStep = {162.0f, 160.0f},
    .bagBurstSeconds = 0.2f,
    .bagBurstScale = 3,
    .coinWait = 0.2f,
    .coinPopScale = 1.1f,
    .coinPopSeconds = 0.1f,
    .prizeAbove = 20,
};

}  // namespace

using namespace stage;

Scene* Bonus2::scene(int betIndex) {
  Scene* scene = Scene::create();
  LayerColor* area = LayerColor::create({0, 0, 0, 0}, 960, 640);
  area->setPosition(Util::offsetX(), Util::offsetY());
  scene->addChild(area);
  area->addChild(Bonus2::create(betIndex));
  return scene;
}

Bonus2* Bonus2::create(int index) { return initAndAutorelease(new Bonus2, index); }

bool Bonus2::init(int index) {
  if (!Layer::init()) return false;
  betIndex = index;
  lineBet = DataCenter::sharedCenter()->getBet(index);

  Sprite* bg = Util::create("wm/gfx/img_bonus2_bg.png");
  bg->setPosition(kLayout.background);
  bg->setScale(Util::scale());
  addChild(bg);
  Sprite* desc = Util::create("wm/gfx/img_bonus2_desc.png");
  desc->setPosition(kLayout.description);
  addChild(desc);
  Sprite* winBg = Util::create("wm/gfx/img_bonus2_winbg.png");
  winBg->setPosition(kLayout.total);
  addChild(winBg);
  totalLabel = BMFontEx::create(total, "wm/fnt/fnt12.fnt", true);
  totalLabel->setPosition(kLayout.total);
  addChild(totalLabel);

  bagBatch = SpriteBatchNode::create("wm/gfx/img_bonus2_bag.png");
  addChild(bagBatch);
  Menu* menu = Menu::create();
  // With the menu at the origin, its items and the sprites in the batch can use the same
  // coordinates.
  menu->setPosition(0, 0);
  addChild(menu);
  // Filled column by column from the bottom, so the bag at column i and row j is bags[i * kRows +
  // j]; column 2, row 1 is index 7.
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 0; j < kRows; ++j) {
      const Vec2 at{kLayout.firstBag.x + kLayout.bagStep.x * static_cast<float>(i),
                    kLayout.firstBag.y + kLayout.bagStep.y * static_cast<float>(j)};
      Sprite* bag = Sprite::createWithTexture(bagBatch->getTexture());
      bag->setPosition(at);
      bagBatch->addChild(bag);
      MenuItem* item = MenuItem::create(menuCallback(this, &Bonus2::menuTap));
      // The item has no picture of its own, so its tap area must be given the size of the bag.
      item->setContentSize(bag->getContentSize());
      item->setPosition(at);
      // menuTap() gets only the item and finds the sprite to burst through this link.
      item->setUserObject(bag);
      menu->addChild(item);
      bags.push_back(item);
    }
  }
  return true;
}

int64_t Bonus2::drawLineBets() { return rules::bagLineBets(Random::process()); }

// The limits apply to the total in chips, not in line bets: 99 and 100 give different sounds, as
// do 499 and 500. A high line bet therefore reaches the top sound with small draws.
const char* Bonus2::soundFor(int64_t sum) {
  if (sum < 100) return "wm/sfx/coins_get31";
  if (sum < 500) return "wm/sfx/coins_get32";
  return "wm/sfx/coins_get3";
}

void Bonus2::menuTap(Ref* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  // Refuses taps once the allowance is used up, while the last coin and the congratulation are
  // still showing.
  if (item == nullptr || tapsLeft <= 0) return;
  Util::playEffect("wm/sfx/button");
  // An opened bag stays in the menu but can no longer be tapped, so it cannot pay twice.
  item->setEnabled(false);
  auto* bag = dynamic_cast<Sprite*>(item->getUserObject());
  const Vec2 at = item->getPosition();
  if (bag != nullptr) {
    bag->setBlendFunc(BlendFunc::additive());
    bag->runAction(act::seq(act::spawn(FadeTo::create(kLayout.bagBurstSeconds, 0),
                                       ScaleTo::create(kLayout.bagBurstSeconds, kLayout.bagBurstScale)),
                            RemoveSelf::create()));
  }
  tapsLeft -= 1;
  // With a line bet of 20, a draw of 4 pays 80; on top of an earlier 40 the total becomes 120 and
  // the middle sound plays.
  const int64_t prize = drawLineBets() * lineBet;
  total += prize;

  Sprite* coin = Util::create("wm/gfx/img_bonus2_coin.png");
  coin->setPosition(at);
  // Hidden until the wait step is over, which lasts as long as the bag's burst.
  coin->setVisible(false);
  const Size size = coin->getContentSize();
  BMFontEx* label = BMFontEx::create(prize, "wm/fnt/fnt12.fnt", true);
  // Placed in the coin's own coordinates, centred above its top edge. As a child it appears and
  // scales with the coin.
  label->setPosition(size.width / 2, size.height + kLayout.prizeAbove);
  coin->addChild(label);
  addChild(coin);
  std::vector<FiniteTimeAction*> steps{act::wait(kLayout.coinWait), Show::create(),
                                       ScaleTo::create(kLayout.coinPopSeconds, kLayout.coinPopScale),
                                       ScaleTo::create(kLayout.coinPopSeconds, 1)};
  if (tapsLeft == 0) {
    addChild(LayerDialog::create(), 50);
    // Appended as the last step, so the credit comes after the coin's pop, about 0.4 s after the
    // tap (0.2 + 0.1 + 0.1).
    steps.push_back(act::call([this] { _go2Game(); }));
  }
  coin->runAction(Sequence::create(std::move(steps)));
  totalLabel->update2Value(total);
  Util::playEffect(soundFor(total));
}

void Bonus2::_go2Game() {
  credited = true;
  // Until here the total was only displayed. This step is queued by the tap that brings tapsLeft
  // to 0, so it runs for one coin only.
  DataCenter::sharedCenter()->addChips(total);
  BonusLinks::shared().showCongratEx(this, total);
  scheduleOnce(&Bonus2::_end, kEndSeconds);
}

void Bonus2::_end(float) { Director::shared().popScene(); }

}  // namespace velmora
