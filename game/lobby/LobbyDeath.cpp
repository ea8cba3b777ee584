/*
 * Supplies the extended lobby's layout record to the shared landscape and fills each card from the
 * machine registry. Filling a card compares the player's level with the machine's unlock level: an
 * open machine gets a play button tagged with the card index, while any other card gets a tip. A
 * tap turns that tag back into a machine number and replaces the running scene with the machine's
 * loading scene.
 */
#include "game/lobby/LobbyDeath.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/lobby/LobbyLoading.hpp"
#include "game/lobby/SceneFrame.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "game/ui/TipsLevel.hpp"
#include "game/util/Util.hpp"

namespace velmora {

namespace {

// The extended landscape: one background picture, no arrows, ten cards with the play button or the
// level tip on the lower half; cards 4 and 6 have theirs a little aside.
const LandscapeLobby::Layout& extendedLayout() {
  static const LandscapeLobby::Layout layout{
      .music = "wm/sfx/bg2",
      .backgroundWidth = LobbyDeath::kBackgroundWidth,
      .selectionWidth = LobbyDeath::kSelectionWidth,
      .background = "wm/gfx/img_lobby2.png",
      .backgroundJoined = nullptr,
      .arrow = nullptr,
      .arrowY = 0,
      .arrowSway = 0,
      .arrowSwaySeconds = 0,
      .leftArrowShown = false,
      .cardPicture = "wm/gfx/img_card2_",
      .cards = LobbyDeath::kCards,
      .firstCardX = 350,
      .cardSpacing = 600,
      .cardY = 339,
      .spot = {0.5f, 0.25f},
      .card = {{{0, {0, 0}},
                {0, {0, 0}},
                {0, {0, 0}},
                {0, {-40, 0}},
                {0, {0, 0}},
                {0, {25, -5}},
                {0, {0, 0}},
                {0, {0, 0}},
                {0, {0, 0}},
                {0, {0, 0}}}},
  };
  return layout;
}

}  // namespace

LobbyDeath::LobbyDeath() : LandscapeLobby(extendedLayout()) {}

// Card indices start at 0 and registry numbers at 1, so card 0 asks for extended machine 1.
// Callers tell a real level from the -1 by testing for more than 0.
int LobbyDeath::unlockLevel(int i) {
  const slotmath::MachineRecord* m = slotmath::machineByNumber(slotmath::Generation::Extended, i + 1);
  return m ? m->unlockLevel : -1;
}

stage::Scene* LobbyDeath::scene() { return sceneInArea(LobbyDeath::create()); }

void LobbyDeath::_fillCard(stage::Sprite* card, int i, stage::Vec2 spot) {
  using namespace stage;
  const int level = DataCenter::sharedCenter()->getLevel();
  const bool machine = unlockLevel(i) > 0;  // a record of the registry stands behind the card
  if (machine && level >= unlockLevel(i)) {
    MenuItemSprite* play = Util::cretaeMenuItem<Lobby>(this, "wm/gfx/btn_card_status0.png", &Lobby::menuSlots);
    play->setTag(i);
    play->setPosition(spot);
    Menu* cardMenu = Menu::create(play);
    cardMenu->setPosition(0, 0);
    card->addChild(cardMenu);
    buttons[i] = play;
  } else {
    // Two cases end here: a machine that is still locked passes its level, and a card without a
    // machine passes -1.
    TipsLevel* tip = TipsLevel::create(machine ? unlockLevel(i) : -1);
    tip->setPosition(spot);
    card->addChild(tip);
    tips[i] = tip;
  }
}

stage::MenuItemSprite* LobbyDeath::getPlayButton(int i) const { return i >= 0 && i < kCards ? buttons[i] : nullptr; }
stage::Node* LobbyDeath::getTip(int i) const { return i >= 0 && i < kCards ? tips[i] : nullptr; }

void LobbyDeath::menuSlots(stage::Ref* sender) {
  // The tag is the card index, so card 2 loads machine 3. The level is not compared again, because
  // a locked card gets no button in _fillCard.
  const int machine = static_cast<stage::Node*>(sender)->getTag() + 1;
  stage::log("tap game:%d", machine);
  stage::Director::shared().replaceScene(LoadingGame::scene(machine));
}

}  // namespace velmora
