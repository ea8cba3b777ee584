/*
 * Supplies the classic lobby's layout record to the shared landscape and puts a button on each
 * card. The button's tag carries the machine number, which the tap handler reads back to choose
 * between the level notice and the game scene. Unlike in the extended lobby, the level is compared
 * at the tap, so locked cards have a button too, and the game scene is entered without a loading
 * scene between.
 */
#include "game/lobby/LobbyTitan.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/lobby/LoadingFactory.hpp"
#include "game/lobby/SceneFrame.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "game/util/Util.hpp"

namespace velmora {

namespace {

// The fade through white from the lobby into a machine's game scene.
constexpr float kGameFadeSeconds = 0.5f;

// The classic landscape: two background pictures side by side, the arrows (the left one hidden: this
// is the first lobby), seven cards, each with its button behind it near the lower edge.
const LandscapeLobby::Layout& classicLayout() {
  static const LandscapeLobby::Layout layout{
      .music = "sfx/bg1",
      .backgroundWidth = LobbyTitan::kBackgroundWidth,
      .selectionWidth = LobbyTitan::kSelectionWidth,
      .background = "gfx/img_lobby1_1.png",
      .backgroundJoined = "gfx/img_lobby1_2.png",
      .arrow = "gfx/btn_next.png",
      .arrowY = 320,
      .arrowSway = 30,
      .arrowSwaySeconds = 1,
      .leftArrowShown = false,
      .cardPicture = "gfx/img_card",
      .cards = 7,
      .firstCardX = 350,
      .cardSpacing = 600,
      .cardY = 339,
      .spot = {0.5f, 0.5f},
      .card = {{{-5, {-44.14f, -235}},
                {15, {1, -213}},
                {30, {70, -187}},
                {0, {1, -213}},
                {0, {1, -213}},
                {0, {1, -213}},
                {0, {0, -214}}}},
  };
  return layout;
}

}  // namespace

LobbyTitan::LobbyTitan() : LandscapeLobby(classicLayout()) {}

// A number without a record gives 1, where the extended lobby's counterpart gives -1.
int LobbyTitan::unlockLevel(int n) {
  const slotmath::MachineRecord* m = slotmath::machineByNumber(slotmath::Generation::Classic, n);
  return m ? m->unlockLevel : 1;
}

stage::Scene* LobbyTitan::scene() { return sceneInArea(LobbyTitan::create()); }

void LobbyTitan::_fillCard(stage::Sprite* card, int i, stage::Vec2 spot) {
  using namespace stage;
  // Picture names, tags and machine numbers count from 1 and the card array from 0: card 0 shows
  // btn_card1.png and opens machine 1.
  const int n = i + 1;
  // The handler is named through Lobby, but it is virtual, so the tap reaches the override in this
  // class.
  MenuItemSprite* button =
      Util::cretaeMenuItem<Lobby>(this, "gfx/btn_card" + std::to_string(n) + ".png", &Lobby::menuSlots);
  button->setTag(n);
  button->setPosition(spot);
  Menu* cardMenu = Menu::create(button);
  cardMenu->setPosition(0, 0);
  card->addChild(cardMenu, -1);
  cards[i] = button;
}

stage::MenuItemSprite* LobbyTitan::getCardButton(int n) const {
  return n >= 1 && n <= 7 ? cards[n - 1] : nullptr;
}

void LobbyTitan::menuSlots(stage::Ref* sender) {
  auto* button = static_cast<stage::Node*>(sender);
  const int n = button->getTag();
  Util::playEffect("sfx/button");
  stage::log("game:%d", n);
  // Each machine needs ten levels more than the one before. Machine 3 needs level 20, so level 19
  // shows the notice and ends the tap.
  if (DataCenter::sharedCenter()->getLevel() < 10 * (n - 1)) {
    displayGoodKnow(n);
    return;
  }
  stage::Scene* game = LoadingFactory::game(n);
  // Leaves before the music is stopped, so without a game scene the lobby simply carries on.
  if (game == nullptr) return;
  Util::stopBackMusic();
  stage::Director::shared().replaceScene(stage::TransitionFade::create(kGameFadeSeconds, game, stage::Color3B{255, 255, 255}));
}

}  // namespace velmora
