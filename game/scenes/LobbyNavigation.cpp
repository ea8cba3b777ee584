/*
 * Hands out lobby scenes through makers installed from outside, so the game scenes need not know
 * the lobbies.
 */
#include "game/scenes/LobbyNavigation.hpp"

#include <utility>

#include "engine/base/Log.hpp"

namespace velmora {
namespace {

// A static inside the function exists from its first use, whatever the order in which other
// statics are set up.
LobbyNavigation::LobbyMaker& classicMaker() {
  static LobbyNavigation::LobbyMaker maker;
  return maker;
}

LobbyNavigation::LobbyMaker& extendedMaker() {
  static LobbyNavigation::LobbyMaker maker;
  return maker;
}

// Null tells the caller that there is no scene to change to.
stage::Scene* make(const LobbyNavigation::LobbyMaker& maker, const char* which) {
  if (!maker) {
    stage::log("lobby navigation: no %s lobby installed; staying in the game scene", which);
    return nullptr;
  }
  return maker();
}

}  // namespace

// Replaces both makers together; an empty one uninstalls its lobby.
void LobbyNavigation::setLobbies(LobbyMaker classic, LobbyMaker extended) {
  classicMaker() = std::move(classic);
  extendedMaker() = std::move(extended);
}

stage::Scene* LobbyNavigation::classicLobby() { return make(classicMaker(), "classic"); }

stage::Scene* LobbyNavigation::extendedLobby() { return make(extendedMaker(), "extended"); }

}  // namespace velmora
