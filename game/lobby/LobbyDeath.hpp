// LobbyDeath: the extended lobby. Ten cards on a wide landscape: the first four are the extended
// machines, open from levels 70, 80, 90 and 100 (a play button) or showing their unlocking level;
// the other six show "coming soon". No arrows: the back key is the only way out. Lives in its own
// scene (scene()); main thread only.
#pragma once

#include "game/lobby/LayerPara.hpp"
#include "game/util/MachineNames.hpp"
#include "game/lobby/Lobby.hpp"

namespace velmora {

class LobbyDeath : public Lobby, public LayerParaDelegate {
 public:
  static constexpr float kBackgroundWidth = 1718;
  static constexpr float kSelectionWidth = 6100;
  static constexpr int kCards = 10;
  static constexpr int kMachines = 4;

  static LobbyDeath* create() { return stage::initAndAutorelease(new LobbyDeath); }
  static stage::Scene* scene();
  bool init() override;

  [[nodiscard]] int typeofLobby() const override { return 2; }
  void menuSlots(stage::Ref* sender) override;
  void addBgs(stage::ParallaxNode* parallax, float factor) override;
  void addSels(stage::Layer* layer) override;

  // The level from which extended machine card i (0..3) opens, from the machine table (-1 for a
  // card without a machine).
  [[nodiscard]] static int unlockLevel(int i) {
    const slotmath::MachineInfo* m = slotmath::machineByNumber(slotmath::Generation::Extended, i + 1);
    return m ? m->unlockLevel : -1;
  }

  [[nodiscard]] LayerPara* getLandscape() const { return landscape; }
  // The play button of card i, or null when the card shows a level tip.
  [[nodiscard]] stage::MenuItemSprite* getPlayButton(int i) const;
  // The level tip of card i, or null when it has a play button.
  [[nodiscard]] stage::Node* getTip(int i) const;

 protected:
  LobbyDeath() = default;

 private:
  LayerPara* landscape = nullptr;
  stage::MenuItemSprite* buttons[kCards] = {};
  stage::Node* tips[kCards] = {};
};

}  // namespace velmora
