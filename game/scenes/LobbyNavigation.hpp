// LobbyNavigation: the way home from a game scene. The lobbies sit above the scenes (a lobby opens
// the scenes), so a scene never includes them: the program installs the two lobby makers at start,
// as it installs the game makers in LoadingFactory. Until they are installed, going home logs and
// stays where it is. Process-wide; main thread only.
#pragma once

#include <functional>

namespace stage {
class Scene;
}

namespace velmora {

class LobbyNavigation {
 public:
  LobbyNavigation() = delete;
  using LobbyMaker = std::function<stage::Scene*()>;
  // Installs the makers of the classic and the extended lobby; empty makers uninstall.
  static void setLobbies(LobbyMaker classic, LobbyMaker extended);
  // A new classic lobby scene, or null (logged) when none is installed.
  [[nodiscard]] static stage::Scene* classicLobby();
  // A new extended lobby scene, or null (logged) when none is installed.
  [[nodiscard]] static stage::Scene* extendedLobby();
};

}  // namespace velmora
