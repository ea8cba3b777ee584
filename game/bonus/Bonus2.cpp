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
  bg->setPosition(480, 320);
  bg->setScale(Util::scale());
  addChild(bg);
  Sprite* desc = Util::create("wm/gfx/img_bonus2_desc.png");
  desc->setPosition(498, 592.5f);
  addChild(desc);
  Sprite* winBg = Util::create("wm/gfx/img_bonus2_winbg.png");
  winBg->setPosition(484, 21.5f);
  addChild(winBg);
  totalLabel = BMFontEx::create(total, "wm/fnt/fnt12.fnt", true);
  totalLabel->setPosition(484, 21.5f);
  addChild(totalLabel);

  bagBatch = SpriteBatchNode::create("wm/gfx/img_bonus2_bag.png");
  addChild(bagBatch);
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  addChild(menu);
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 0; j < kRows; ++j) {
      const Vec2 at{155.0f + 162.0f * static_cast<float>(i), 146.0f + 160.0f * static_cast<float>(j)};
      Sprite* bag = Sprite::createWithTexture(bagBatch->getTexture());
      bag->setPosition(at);
      bagBatch->addChild(bag);
      MenuItem* item = MenuItem::create(menuCallback(this, &Bonus2::menuTap));
      item->setContentSize(bag->getContentSize());
      item->setPosition(at);
      item->setUserObject(bag);
      menu->addChild(item);
      bags.push_back(item);
    }
  }
  return true;
}

int64_t Bonus2::drawLineBets() { return rules::bagLineBets(Random::process()); }

const char* Bonus2::soundFor(int64_t sum) {
  if (sum < 100) return "wm/sfx/coins_get31";
  if (sum < 500) return "wm/sfx/coins_get32";
  return "wm/sfx/coins_get3";
}

void Bonus2::menuTap(Ref* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  if (item == nullptr || tapsLeft <= 0) return;
  Util::playEffect("wm/sfx/button");
  item->setEnabled(false);
  auto* bag = dynamic_cast<Sprite*>(item->getUserObject());
  const Vec2 at = item->getPosition();
  if (bag != nullptr) {
    bag->setBlendFunc(BlendFunc::additive());
    bag->runAction(act::seq(act::spawn(FadeTo::create(0.2f, 0), ScaleTo::create(0.2f, 3)), RemoveSelf::create()));
  }
  tapsLeft -= 1;
  const int64_t prize = drawLineBets() * lineBet;
  total += prize;

  Sprite* coin = Util::create("wm/gfx/img_bonus2_coin.png");
  coin->setPosition(at);
  coin->setVisible(false);
  const Size size = coin->getContentSize();
  BMFontEx* label = BMFontEx::create(prize, "wm/fnt/fnt12.fnt", true);
  label->setPosition(size.width / 2, size.height + 20);
  coin->addChild(label);
  addChild(coin);
  std::vector<FiniteTimeAction*> steps{act::wait(0.2f), Show::create(), ScaleTo::create(0.1f, 1.1f),
                                       ScaleTo::create(0.1f, 1)};
  if (tapsLeft == 0) {
    addChild(LayerDialog::create(), 50);
    steps.push_back(act::call([this] { _go2Game(); }));
  }
  coin->runAction(Sequence::create(std::move(steps)));
  totalLabel->update2Value(total);
  Util::playEffect(soundFor(total));
}

void Bonus2::_go2Game() {
  credited = true;
  DataCenter::sharedCenter()->addChips(total);
  BonusLinks::shared().showCongratEx(this, total);
  scheduleOnce(&Bonus2::_end, kEndSeconds);
}

void Bonus2::_end(float) { Director::shared().popScene(); }

}  // namespace velmora
