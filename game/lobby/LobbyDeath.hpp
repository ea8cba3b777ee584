// LobbyDeath: the extended lobby. Ten cards on a wide landscape: card i is the extended machine
// number i + 1 of the machine registry (machines 1 to 4, from levels 70, 80, 90 and 100), with a
// play button or showing its unlocking level; a card without a machine shows "coming soon". No
// arrows: the back key is the only way out. Lives in its own scene (scene()); main thread only. The
// shared landscape (LandscapeLobby) with the extended layout record.
#pragma once

#include "game/lobby/LandscapeLobby.hpp"

namespace velmora {

class LobbyDeath : public LandscapeLobby {
 public:
  static constexpr float kBackgroundWidth = 1718;
  static constexpr float kSelectionWidth = 6100;
  static constexpr int kCards = 10;

  static LobbyDeath* create() { return stage::initAndAutorelease(new LobbyDeath); }
  static stage::Scene* scene();

  [[nodiscard]] int typeofLobby() const override { return 2; }
  void menuSlots(stage::Ref* sender) override;

  // The level from which card i opens its extended machine (number i + 1), from the machine
  // registry (-1 for a card without a machine: "coming soon").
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
