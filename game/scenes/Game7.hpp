// Game7: the scene of classic machine 7 (velmora::slots7): spinning reels with the fire spin, the
// delayed win handling and the risk bonus (Bonus0). Lives in the scene made by scene() until
// menuHome replaces it. Main thread only.
#pragma once

#include "game/scenes/RiskReelGame.hpp"
#include "game/slots/present/Machines.hpp"

namespace velmora::slots7 {

class Game7 : public scenes::RiskReelGame<SlotMachine> {
 public:
  static Game7* create();
  static stage::Scene* scene();
  bool init() override;

 protected:
  Game7() = default;
};

}  // namespace velmora::slots7
