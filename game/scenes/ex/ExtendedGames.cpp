#include "game/scenes/ex/ExtendedGames.hpp"

#include "engine/base/Log.hpp"
#include "game/scenes/ex/Game1.hpp"
#include "game/scenes/ex/Game2.hpp"
#include "game/scenes/ex/Game3.hpp"
#include "game/scenes/ex/Game4.hpp"

namespace velmora::scenesex {

stage::Sprite* makeBackground(int machine) {
  stage::Sprite* bg = Util::create("wm/gfx/img_wm" + std::to_string(machine) + "_game_bg.png");
  if (bg == nullptr) return nullptr;
  bg->setPosition(480, 320);
  bg->setScale(Util::scale());
  return bg;
}

std::string spinSound(int machine) { return "wm/sfx/spin" + std::to_string(machine); }

stage::Scene* extendedGameScene(int machine) {
  switch (machine) {
    case 1: return slots1::Game1::scene();
    case 2: return slots2::Game2::scene();
    case 3: return slots3::Game3::scene();
    case 4: return slots4::Game4::scene();
    default:
      stage::log("no avaliable game (extended machine %d)", machine);
      return nullptr;
  }
}

}  // namespace velmora::scenesex
