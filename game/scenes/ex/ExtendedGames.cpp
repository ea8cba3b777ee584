/*
 * Finds an extended machine's scene in two steps: the registry turns the number into a namespace,
 * and kScenes turns that namespace into a maker. Both must know the machine, so a new one needs a
 * line in the table as well as its record. The picture and sound helpers build their names
 * straight from the number.
 */
#include "game/scenes/ex/ExtendedGames.hpp"

#include <utility>

#include "engine/base/Log.hpp"
#include "game/scenes/ex/Game1.hpp"
#include "game/scenes/ex/Game2.hpp"
#include "game/scenes/ex/Game3.hpp"
#include "game/scenes/ex/Game4.hpp"
#include "game/slots/registry/MachineRegistry.hpp"

namespace velmora::scenesex {

namespace {

// One line per extended machine: its namespace and its scene.
constexpr std::pair<std::string_view, SceneMaker> kScenes[] = {
    {"slots1", &slots1::Game1::scene},
    {"slots2", &slots2::Game2::scene},
    {"slots3", &slots3::Game3::scene},
    {"slots4", &slots4::Game4::scene},
};

}  // namespace

stage::Sprite* makeBackground(int machine) {
  stage::Sprite* bg = Util::create("wm/gfx/img_wm" + std::to_string(machine) + "_game_bg.png");
  if (bg == nullptr) return nullptr;
  bg->setPosition(480, 320);
  bg->setScale(Util::scale());
  return bg;
}

std::string spinSound(int machine) { return "wm/sfx/spin" + std::to_string(machine); }

std::vector<std::string_view> extendedSceneSpaces() {
  std::vector<std::string_view> out;
  for (const auto& entry : kScenes) out.push_back(entry.first);
  return out;
}

// A linear search by exact name; the first match wins.
SceneMaker extendedSceneMaker(std::string_view space) {
  for (const auto& [name, maker] : kScenes) {
    if (name == space) return maker;
  }
  return nullptr;
}

stage::Scene* extendedGameScene(int machine) {
  const slotmath::MachineRecord* m = slotmath::machineByNumber(slotmath::Generation::Extended, machine);
  // A number without a record and a record without a table line both end as a null maker, so one
  // check covers both.
  const SceneMaker maker = m ? extendedSceneMaker(m->space) : nullptr;
  if (maker == nullptr) {
    stage::log("no avaliable game (extended machine %d)", machine);
    return nullptr;
  }
  return maker();
}

}  // namespace velmora::scenesex
