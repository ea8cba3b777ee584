// Game6: the scene of classic machine 6 (velmora::slots6): spinning reels with the fire spin, the
// delayed win handling and the risk bonus (Bonus0). Lives in the scene made by scene() until
// menuHome replaces it. Main thread only.
#pragma once

#include "game/scenes/RiskReelGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace velmora::slots6 {

class Game6 : public scenes::RiskReelGame<SlotMachine> {
 public:
  static Game6* create();
  static stage::Scene* scene();
  bool init() override;

 protected:
  Game6() = default;
};

}  // namespace velmora::slots6
