// GameLinks: the screens a classic game scene opens that live in other folders (the store pages,
// the booster chooser, the pay tables, the big-win and level-up dialogs, the experience tips),
// reached through factories. The shell's dialogs are installed when the links are first reached;
// tests install their own factories to see what a scene opened. A factory left empty is logged
// (">> game link: ... not installed") and nothing opens.
//
// One process-wide instance (shared()), never destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace stage {
class Node;
}

namespace velmora {

class Game;

struct GameLinks {
  // Tag of the experience tips layer on the scene.
  static constexpr int kExpTipsTag = 1024;

  // Adds the store on a page (1 chips, 2 boosters) to the scene and shows it.
  std::function<void(stage::Node* scene, int page)> openStore;
  // Adds the booster chooser for the current multiple to the host layer (already placed by the
  // caller: y = -offsetY, anchor (0.15, 0.05)) with the game as its delegate and shows it.
  std::function<void(stage::Node* host, int multiple, Game* delegate)> openBoosterChooser;
  // Adds the pay table of a classic machine type to the scene and shows it.
  std::function<void(stage::Node* scene, int machineType)> openPaytable;
  // Adds the big-win dialog to the scene and shows it.
  std::function<void(stage::Node* scene)> showBigWin;
  // Adds the level-up dialog (which credits the level's reward) to the scene.
  std::function<void(stage::Node* scene)> showLevelup;
  // Fetches the tag-1024 experience tips layer of the scene or creates and adds it, then runs its
  // rise (increase true) or fall.
  std::function<void(stage::Node* scene, bool increase)> expTips;

  // The process-wide links.
  static GameLinks& shared();

  // The links to the shell's dialogs.
  [[nodiscard]] static GameLinks dialogs();

  // Calls the installed factory.
  void store(stage::Node* scene, int page) const;
  void boosterChooser(stage::Node* host, int multiple, Game* delegate) const;
  void paytable(stage::Node* scene, int machineType) const;
  void bigWin(stage::Node* scene) const;
  void levelup(stage::Node* scene) const;
  void tips(stage::Node* scene, bool increase) const;
};

}  // namespace velmora
