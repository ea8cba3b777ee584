// PLACEHOLDER GAME SCENE. It stands in for the machines' own game scenes while none are installed
// (LoadingFactory::setClassicGames / setExtendedGames): the lobby opens it where the machine's scene
// belongs (through LoadingFactory::game for the classic machines, LoadingGame for the extended ones). It shows the machine's card and name under a game
// title bar whose home button leads back to the lobby of the machine's generation, and logs
// ">> placeholder game scene: classic machine N" (or "extended"). Replace its uses by the real
// scenes as they land.
#pragma once

#include "engine/core/Layer.hpp"
#include "game/ui/TitleBar.hpp"

namespace stage {
class Scene;
}

namespace velmora {

class PlaceholderGame : public stage::Layer, public TitleBarDelegate {
 public:
  static constexpr int kClassic = 1;
  static constexpr int kExtended = 2;

  static PlaceholderGame* create(int generation, int machine);
  // The placeholder in its 960 x 640 frame.
  static stage::Scene* scene(int generation, int machine);
  using stage::Layer::init;
  bool init(int generation, int machine);

  void onTapHome() override;
  void onTapPaytable() override {}
  void keyBackClicked() override;

  [[nodiscard]] int getGeneration() const { return generation_; }
  [[nodiscard]] int getMachine() const { return machine_; }

 protected:
  PlaceholderGame() = default;

 private:
  int generation_ = kClassic;
  int machine_ = 1;
};

}  // namespace velmora
