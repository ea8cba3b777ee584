// Game4: extended machine 4. Its bonus symbols open the higher-or-lower round (Bonus3). Main thread
// only.
#pragma once

#include <vector>

#include "game/scenes/ex/ExtendedGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace stage {
class Scene;
}

namespace velmora::slots4 {

class Game4 : public ExtendedGame<SlotMachine, 4> {
 public:
  static Game4* create();
  static stage::Scene* scene();

  void onBonus(std::vector<slotmath::SlotCell> cells) override;
  void onBonus() override;

 protected:
  Game4() = default;
};

}  // namespace velmora::slots4
