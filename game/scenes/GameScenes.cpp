#include "game/scenes/GameScenes.hpp"

#include "engine/base/Log.hpp"
#include "game/scenes/Game6.hpp"
#include "game/scenes/Game7.hpp"
#include "game/scenes/GameAres.hpp"
#include "game/scenes/GameAthena.hpp"
#include "game/scenes/GameHera.hpp"
#include "game/scenes/GameZeus.hpp"
#include "game/scenes/Slots5GameHera.hpp"

namespace velmora::scenes {

stage::Scene* classicGameScene(int type) {
  switch (type) {
    case 1: return slotsaethra::GameAthena::scene();
    case 2: return slotszeus::GameZeus::scene();
    case 3: return slotshera::GameHera::scene();
    case 4: return slotsares::GameAres::scene();
    case 5: return slots5::GameHera::scene();
    case 6: return slots6::Game6::scene();
    case 7: return slots7::Game7::scene();
    default:
      stage::log("no proper loaing scene? (classic machine type %d)", type);
      return nullptr;
  }
}

}  // namespace velmora::scenes
