// LobbyTitan: the classic lobby. Seven machine cards on a wide landscape over a slower background,
// an arrow at the right end to the extended lobby; a card opens its machine when the player's level
// reaches the machine's unlock level (1, 10, 20 ... 60), otherwise it shows the level notice.
// Lives in its own scene (scene()); main thread only.
#pragma once

#include "game/lobby/LayerPara.hpp"
#include "game/util/MachineNames.hpp"
#include "game/lobby/Lobby.hpp"

namespace velmora {

class LobbyTitan : public Lobby, public LayerParaDelegate {
 public:
  // The landscape's background and selection widths.
  static constexpr float kBackgroundWidth = 2560;
  static constexpr float kSelectionWidth = 4300;

  static LobbyTitan* create() { return stage::initAndAutorelease(new LobbyTitan); }
  // The lobby in its 960 x 640 frame.
  static stage::Scene* scene();
  bool init() override;

  [[nodiscard]] int typeofLobby() const override { return 1; }
  void menuSlots(stage::Ref* sender) override;
  void addBgs(stage::ParallaxNode* parallax, float factor) override;
  void addSels(stage::Layer* layer) override;

  // The level from which classic machine n (1..7) opens, from the machine table.
  [[nodiscard]] static int unlockLevel(int n) {
    const slotmath::MachineInfo* m = slotmath::machineByNumber(slotmath::Generation::Classic, n);
    return m ? m->unlockLevel : 1;
  }

  [[nodiscard]] LayerPara* getLandscape() const { return landscape; }
  [[nodiscard]] stage::MenuItemSprite* getLeftArrow() const { return leftArrow; }
  [[nodiscard]] stage::MenuItemSprite* getRightArrow() const { return rightArrow; }
  // The card button of machine n (1..7), or null.
  [[nodiscard]] stage::MenuItemSprite* getCardButton(int n) const;

 protected:
  LobbyTitan() = default;

 private:
  LayerPara* landscape = nullptr;
  stage::MenuItemSprite* leftArrow = nullptr;
  stage::MenuItemSprite* rightArrow = nullptr;
  stage::MenuItemSprite* cards[7] = {};
};

}  // namespace velmora
