// LoadingFactory: turns a lobby number into its loading scene and a classic machine type into its
// game scene. A number outside the known ones is a caller's fault: it is logged and gives null.
#pragma once

#include <functional>

namespace stage {
class Scene;
}

namespace velmora {

class LoadingFactory {
 public:
  LoadingFactory() = delete;
  // 1: the classic lobby's loading scene; 2: the extended lobby's, through the content check.
  [[nodiscard]] static stage::Scene* create(int lobby);
  // The game scene of classic machine type 1..7.
  [[nodiscard]] static stage::Scene* game(int type);

  // Makers of the machines' game scenes: classic machine type 1..7, extended machine 1..4. The
  // scenes are built on top of the lobby, so the game's start installs them; until then (and in
  // tests of the lobby alone) the placeholder game scene stands in. An empty maker uninstalls.
  using GameMaker = std::function<stage::Scene*(int)>;
  static void setClassicGames(GameMaker maker);
  static void setExtendedGames(GameMaker maker);
  // The installed maker's scene of a machine, else the placeholder's.
  [[nodiscard]] static stage::Scene* classicGame(int type);
  [[nodiscard]] static stage::Scene* extendedGame(int machine);
};

}  // namespace velmora
