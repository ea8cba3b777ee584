/*
 * Maps lobby and machine numbers to scenes, logging and returning null for a lobby number or
 * classic type outside its switches. Game scenes come from an installed maker, or from
 * PlaceholderGame when none is installed. A classic type passed to game goes through a bare lobby
 * object, whose getGame picks the scene.
 */
#include "game/lobby/LoadingFactory.hpp"

#include <utility>

#include "engine/base/Log.hpp"
#include "engine/core/Scene.hpp"
#include "game/lobby/Lobby.hpp"
#include "game/lobby/LobbyLoading.hpp"
#include "game/lobby/PlaceholderGame.hpp"

namespace velmora {
namespace {

stage::Scene* refuse(const char* what, int number) {
  stage::log("no proper loaing scene? (%s %d; the known ones are listed in LoadingFactory.hpp)", what, number);
  return nullptr;
}

// A function-local static is built on first use, so a maker can be installed even during static
// initialisation.
LoadingFactory::GameMaker& classicMaker() {
  static LoadingFactory::GameMaker maker;
  return maker;
}
LoadingFactory::GameMaker& extendedMaker() {
  static LoadingFactory::GameMaker maker;
  return maker;
}

}  // namespace

void LoadingFactory::setClassicGames(GameMaker maker) { classicMaker() = std::move(maker); }
void LoadingFactory::setExtendedGames(GameMaker maker) { extendedMaker() = std::move(maker); }

stage::Scene* LoadingFactory::classicGame(int type) {
  // Calling an empty std::function throws, so it is tested first; the type is passed on without a
  // range check.
  if (classicMaker()) return classicMaker()(type);
  return PlaceholderGame::scene(PlaceholderGame::kClassic, type);
}

stage::Scene* LoadingFactory::extendedGame(int machine) {
  if (extendedMaker()) return extendedMaker()(machine);
  return PlaceholderGame::scene(PlaceholderGame::kExtended, machine);
}

stage::Scene* LoadingFactory::create(int lobby) {
  switch (lobby) {
    case 1: return LoadingTitan::scene();
    case 2: return LoadingDeathEx::scene();
    default: return refuse("lobby", lobby);
  }
}

stage::Scene* LoadingFactory::game(int type) {
  Lobby* lobby = nullptr;
  switch (type) {
    case 1: lobby = LobbyAthena::createBare(); break;
    case 2: lobby = LobbyZeus::createBare(); break;
    case 3: lobby = LobbyHera::createBare(); break;
    case 4: lobby = LobbyZhanshi::createBare(); break;
    case 5: lobby = LobbyArtemis::createBare(); break;
    case 6: lobby = Lobby6::createBare(); break;
    case 7: lobby = Lobby7::createBare(); break;
    default: return refuse("machine type", type);
  }
  return lobby->getGame();
}

}  // namespace velmora
