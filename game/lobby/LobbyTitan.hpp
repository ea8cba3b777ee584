// LobbyTitan: the classic lobby. Seven machine cards on a wide landscape over a slower background,
// an arrow at the right end to the extended lobby; a card opens its machine when the player's level
// reaches the machine's unlock level (1, 10, 20 ... 60), otherwise it shows the level notice.
// The shared landscape (LandscapeLobby) with the classic layout record. Lives in its own scene
// (scene()); main thread only.
#pragma once

#include "game/lobby/LandscapeLobby.hpp"

namespace velmora {

class LobbyTitan : public LandscapeLobby {
 public:
  // The landscape's background and selection widths.
  static constexpr float kBackgroundWidth = 2560;
  static constexpr float kSelectionWidth = 4300;

  static LobbyTitan* create() { return stage::initAndAutorelease(new LobbyTitan); }
  // The lobby in its 960 x 640 frame.
  static stage::Scene* scene();

  [[nodiscard]] int typeofLobby() const override { return 1; }
  void menuSlots(stage::Ref* sender) override;

  // The level from which classic machine n (1..7) opens, from the machine table.
  [[nodiscard]] static int unlockLevel(int n);

  // The card button of machine n (1..7), or null.
  [[nodiscard]] stage::MenuItemSprite* getCardButton(int n) const;

 protected:
  LobbyTitan();
  // The card's button (z-order -1: behind the card), carrying the machine's number.
  void _fillCard(stage::Sprite* card, int i, stage::Vec2 spot) override;

 private:
  stage::MenuItemSprite* cards[7] = {};
};

}  // namespace velmora
