#include "game/lobby/LobbyTitan.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/ParallaxNode.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/lobby/LoadingFactory.hpp"
#include "game/lobby/SceneFrame.hpp"
#include "game/util/Util.hpp"

namespace velmora {

stage::Scene* LobbyTitan::scene() { return sceneInArea(LobbyTitan::create()); }

bool LobbyTitan::init() {
  if (!Lobby::init()) return false;
  Util::playBackMusic("sfx/bg1", true);
  const stage::Size view = stage::Director::shared().getWinSize();
  landscape = LayerPara::create({kBackgroundWidth, view.height}, {kSelectionWidth, view.height}, this);
  if (landscape == nullptr) return false;
  landscape->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(landscape);
  return true;
}

void LobbyTitan::addBgs(stage::ParallaxNode* parallax, float factor) {
  using namespace stage;
  const Size view = Director::shared().getWinSize();
  Sprite* first = Sprite::create("gfx/img_lobby1_1.png");
  first->setAnchorPoint({0, 0.5f});
  Sprite* second = Sprite::create("gfx/img_lobby1_2.png");
  second->setAnchorPoint({0, 0.5f});
  const Size size = first->getContentSize();
  second->setPosition(size.width, size.height / 2);
  first->addChild(second);
  first->setScale(Util::scale());
  parallax->addChild(first, 0, Vec2{factor, 0}, Vec2{-factor * view.width, view.height / 2});
}

void LobbyTitan::addSels(stage::Layer* layer) {
  using namespace stage;
  Menu* arrows = Menu::create();
  arrows->setPosition(0, 0);
  layer->addChild(arrows);

  Sprite* leftImage = Sprite::create("gfx/btn_next.png");
  leftImage->setFlipX(true);
  Sprite* leftSelected = Sprite::create("gfx/btn_next.png");
  leftSelected->setFlipX(true);
  leftArrow = MenuItemSprite::create(leftImage, leftSelected, menuCallback<Lobby>(this, &Lobby::prevLoading));
  leftArrow->setAnchorPoint({0, 0.5f});
  leftArrow->setPosition(0, 320);
  leftArrow->runAction(Util::tipsForEver(30, 0, 1));
  leftArrow->setVisible(false);  // this is the first lobby
  arrows->addChild(leftArrow);

  rightArrow = MenuItemSprite::create(Sprite::create("gfx/btn_next.png"), Sprite::create("gfx/btn_next.png"),
                                      menuCallback<Lobby>(this, &Lobby::nextLoading));
  rightArrow->setAnchorPoint({1, 0.5f});
  rightArrow->setPosition(kSelectionWidth, 320);
  rightArrow->runAction(Util::tipsForEver(-30, 0, 1));
  arrows->addChild(rightArrow);

  static constexpr float kLift[7] = {-5, 15, 30, 0, 0, 0, 0};
  static constexpr Vec2 kButton[7] = {{-44.14f, -235}, {1, -213}, {70, -187}, {1, -213},
                                      {1, -213},       {1, -213}, {0, -214}};
  for (int n = 1; n <= 7; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    Sprite* card = Sprite::create("gfx/img_card" + std::to_string(n) + ".png");
    card->setPosition(350 + 600 * static_cast<float>(n - 1), 339 - kLift[i]);
    layer->addChild(card);
    MenuItemSprite* button = Util::cretaeMenuItem<Lobby>(this, "gfx/btn_card" + std::to_string(n) + ".png",
                                                         &Lobby::menuSlots);
    button->setTag(n);
    const Size size = card->getContentSize();
    button->setPosition(size.width / 2 + kButton[i].x, size.height / 2 + kButton[i].y);
    Menu* cardMenu = Menu::create(button);
    cardMenu->setPosition(0, 0);
    card->addChild(cardMenu, -1);
    cards[i] = button;
  }
}

stage::MenuItemSprite* LobbyTitan::getCardButton(int n) const {
  return n >= 1 && n <= 7 ? cards[n - 1] : nullptr;
}

void LobbyTitan::menuSlots(stage::Ref* sender) {
  auto* button = static_cast<stage::Node*>(sender);
  const int n = button->getTag();
  Util::playEffect("sfx/button");
  stage::log("game:%d", n);
  if (DataCenter::sharedCenter()->getLevel() < 10 * (n - 1)) {
    displayGoodKnow(n);
    return;
  }
  stage::Scene* game = LoadingFactory::game(n);
  if (game == nullptr) return;
  Util::stopBackMusic();
  stage::Director::shared().replaceScene(stage::TransitionFade::create(0.5f, game, stage::Color3B{255, 255, 255}));
}

}  // namespace velmora
