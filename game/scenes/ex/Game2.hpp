// Game2: extended machine 2. Its bonus symbols open the bags round (Bonus2); a fire spin sweeps fire
// over the reels. Main thread only.
#pragma once

#include <vector>

#include "game/scenes/ex/ExtendedGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace stage {
class Scene;
}

namespace velmora::slots2 {

class Game2 : public ExtendedGame<SlotMachine, 2> {
 public:
  static Game2* create();
  static stage::Scene* scene();

  void setupSlots() override;
  void onBonus(std::vector<slotmath::SlotCell> cells) override;
  void onBonus() override;

 protected:
  Game2() = default;
  void afterSpinStarted(present::SpinType kind) override;
};

}  // namespace velmora::slots2
