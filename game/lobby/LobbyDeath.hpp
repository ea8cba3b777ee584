// LobbyDeath: the extended lobby. Ten cards on a wide landscape: the first four are the extended
// machines, open from levels 70, 80, 90 and 100 (a play button) or showing their unlocking level;
// the other six show "coming soon". No arrows: the back key is the only way out. Lives in its own
// scene (scene()); main thread only. The shared landscape (LandscapeLobby) with the extended layout
// record.
#pragma once

#include "game/lobby/LandscapeLobby.hpp"

namespace velmora {

class LobbyDeath : public LandscapeLobby {
 public:
  static constexpr float kBackgroundWidth = 1718;
  static constexpr float kSelectionWidth = 6100;
  static constexpr int kCards = 10;
  static constexpr int kMachines = 4;

  static LobbyDeath* create() { return stage::initAndAutorelease(new LobbyDeath); }
  static stage::Scene* scene();

  [[nodiscard]] int typeofLobby() const override { return 2; }
  void menuSlots(stage::Ref* sender) override;

  // The level from which extended machine card i (0..3) opens, from the machine table (-1 for a
  // card without a machine).
  [[nodiscard]] static int unlockLevel(int i);

  // The play button of card i, or null when the card shows a level tip.
  [[nodiscard]] stage::MenuItemSprite* getPlayButton(int i) const;
  // The level tip of card i, or null when it has a play button.
  [[nodiscard]] stage::Node* getTip(int i) const;

 protected:
  LobbyDeath();
  // The play button of an open machine, otherwise the level tip (coming soon past the machines).
  void _fillCard(stage::Sprite* card, int i, stage::Vec2 spot) override;

 private:
  stage::MenuItemSprite* buttons[kCards] = {};
  stage::Node* tips[kCards] = {};
};

}  // namespace velmora
