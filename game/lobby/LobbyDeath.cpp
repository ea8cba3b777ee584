#include "game/lobby/LobbyDeath.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/ParallaxNode.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/lobby/LobbyLoading.hpp"
#include "game/lobby/SceneFrame.hpp"
#include "game/ui/TipsLevel.hpp"
#include "game/util/Util.hpp"

namespace velmora {

stage::Scene* LobbyDeath::scene() { return sceneInArea(LobbyDeath::create()); }

bool LobbyDeath::init() {
  if (!Lobby::init()) return false;
  Util::playBackMusic("wm/sfx/bg2", true);
  const stage::Size view = stage::Director::shared().getWinSize();
  landscape = LayerPara::create({kBackgroundWidth, view.height}, {kSelectionWidth, view.height}, this);
  if (landscape == nullptr) return false;
  landscape->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(landscape);
  return true;
}

void LobbyDeath::addBgs(stage::ParallaxNode* parallax, float factor) {
  using namespace stage;
  const Size view = Director::shared().getWinSize();
  Sprite* bg = Sprite::create("wm/gfx/img_lobby2.png");
  bg->setAnchorPoint({0, 0.5f});
  bg->setScale(Util::scale());
  parallax->addChild(bg, 0, Vec2{factor, 0}, Vec2{-factor * view.width, view.height / 2});
}

void LobbyDeath::addSels(stage::Layer* layer) {
  using namespace stage;
  const int level = DataCenter::sharedCenter()->getLevel();
  for (int i = 0; i < kCards; ++i) {
    Sprite* card = Sprite::create("wm/gfx/img_card2_" + std::to_string(i + 1) + ".png");
    card->setPosition(350 + 600 * static_cast<float>(i), 339);
    layer->addChild(card);
    const Size size = card->getContentSize();
    Vec2 spot{size.width / 2, size.height / 4};
    if (i == 3) spot = spot + Vec2{-40, 0};
    if (i == 5) spot = spot + Vec2{25, -5};
    if (i < kMachines && level >= unlockLevel(i)) {
      MenuItemSprite* play = Util::cretaeMenuItem<Lobby>(this, "wm/gfx/btn_card_status0.png", &Lobby::menuSlots);
      play->setTag(i);
      play->setPosition(spot);
      Menu* cardMenu = Menu::create(play);
      cardMenu->setPosition(0, 0);
      card->addChild(cardMenu);
      buttons[i] = play;
    } else {
      TipsLevel* tip = TipsLevel::create(i < kMachines ? unlockLevel(i) : -1);
      tip->setPosition(spot);
      card->addChild(tip);
      tips[i] = tip;
    }
  }
}

stage::MenuItemSprite* LobbyDeath::getPlayButton(int i) const { return i >= 0 && i < kCards ? buttons[i] : nullptr; }
stage::Node* LobbyDeath::getTip(int i) const { return i >= 0 && i < kCards ? tips[i] : nullptr; }

void LobbyDeath::menuSlots(stage::Ref* sender) {
  const int machine = static_cast<stage::Node*>(sender)->getTag() + 1;
  stage::log("tap game:%d", machine);
  stage::Director::shared().replaceScene(LoadingGame::scene(machine));
}

}  // namespace velmora
