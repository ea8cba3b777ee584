/*
 * Maps a classic machine's number to a new game scene. The number finds the registry record, the
 * record's namespace finds the row in kScenes, and the row's function builds the scene. A new
 * machine therefore needs a row whose key equals its record's namespace.
 */
#include "game/scenes/GameScenes.hpp"

#include <utility>

#include "engine/base/Log.hpp"
#include "game/scenes/Game6.hpp"
#include "game/scenes/Game7.hpp"
#include "game/scenes/GameAres.hpp"
#include "game/scenes/GameAthena.hpp"
#include "game/scenes/GameHera.hpp"
#include "game/scenes/GameZeus.hpp"
#include "game/scenes/Slots5GameHera.hpp"
#include "game/slots/registry/MachineRegistry.hpp"

namespace velmora::scenes {

namespace {

// One line per classic machine: its namespace and its scene.
constexpr std::pair<std::string_view, SceneMaker> kScenes[] = {
    {"slotsaethra", &slotsaethra::GameAthena::scene},
    {"slotshera", &slotshera::GameHera::scene},
    {"slotszeus", &slotszeus::GameZeus::scene},
    {"slotsares", &slotsares::GameAres::scene},
    {"slots5", &slots5::GameHera::scene},
    {"slots6", &slots6::Game6::scene},
    {"slots7", &slots7::Game7::scene},
};

}  // namespace

std::vector<std::string_view> classicSceneSpaces() {
  std::vector<std::string_view> out;
  for (const auto& entry : kScenes) out.push_back(entry.first);
  return out;
}

// Compares the text itself, so the name may come from any storage; an unknown name gives null.
SceneMaker classicSceneMaker(std::string_view space) {
  for (const auto& [name, maker] : kScenes) {
    if (name == space) return maker;
  }
  return nullptr;
}

stage::Scene* classicGameScene(int type) {
  const slotmath::MachineRecord* m = slotmath::machineByNumber(slotmath::Generation::Classic, type);
  // An unknown number and a record without a row both end as a null maker and share the log line
  // below.
  const SceneMaker maker = m ? classicSceneMaker(m->space) : nullptr;
  if (maker == nullptr) {
    stage::log("no proper loaing scene? (classic machine type %d)", type);
    return nullptr;
  }
  return maker();
}

}  // namespace velmora::scenes
