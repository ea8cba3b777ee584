/*
 * Shows a machine's card and name under a title bar and leads back to a lobby. scene() wraps the
 * layer made by create() in the common frame; init() keeps the generation, which later decides the
 * lobby that onTapHome() opens. The back key ends the whole application instead.
 */
#include "game/lobby/PlaceholderGame.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/lobby/SceneFrame.hpp"
#include "game/util/Util.hpp"

namespace velmora {

PlaceholderGame* PlaceholderGame::create(int generation, int machine) {
  return stage::initAndAutorelease(new PlaceholderGame, generation, machine);
}

stage::Scene* PlaceholderGame::scene(int generation, int machine) {
  return sceneInArea(PlaceholderGame::create(generation, machine));
}

bool PlaceholderGame::init(int generation, int machine) {
  using namespace stage;
  if (!Layer::init()) return false;
  generation_ = generation;
  machine_ = machine;
  setKeypadEnabled(true);
  // Any generation other than kClassic counts as extended, here and in onTapHome(). Machine 3
  // gives "gfx/img_card3.png" or "wm/gfx/img_card2_3.png".
  const bool classic = generation == kClassic;
  log(">> placeholder game scene: %s machine %d", classic ? "classic" : "extended", machine);
  Sprite* card = Sprite::create(classic ? "gfx/img_card" + std::to_string(machine) + ".png"
                                        : "wm/gfx/img_card2_" + std::to_string(machine) + ".png");
  card->setPosition(480, 320);
  addChild(card);
  BitmapFontLabel* name = BitmapFontLabel::create(
      std::string(classic ? "Machine " : "Extended machine ") + std::to_string(machine), "gfx/zeusfont.fnt");
  name->setPosition(480, 80);
  name->setScale(0.6f);
  addChild(name);
  TitleBar* bar = TitleBar::create(TitleBar::kGame);
  // The frame is already shifted by offsetY, so this adds a second shift: with an offset of 40 the
  // bar's origin lies 80 above the scene's.
  bar->setPosition(0, Util::offsetY());
  bar->delegate = this;
  addChild(bar, 100);
  return true;
}

void PlaceholderGame::onTapHome() {
  Util::stopBackMusic();
  stage::Director::shared().replaceScene(generation_ == kClassic ? LobbyTitan::scene() : LobbyDeath::scene());
}

void PlaceholderGame::keyBackClicked() { stage::Director::shared().end(); }

}  // namespace velmora
