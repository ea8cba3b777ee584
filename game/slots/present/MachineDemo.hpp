// A one-machine demonstration that needs no game scene: the machine of one namespace on a plain
// background, a spin button where the machine's game panel has it (classic (869, 76.5), extended
// (867.5, 92.5)) and the account's balance. For headless sessions, screenshots and tests; the
// real game scenes replace it in the game.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/SystemFontLabel.hpp"
#include "game/slots/present/Presentation.hpp"  // createReelMachine
#include "game/slots/present/SlotMachineBase.hpp"

namespace velmora::present {

class MachineDemo : public stage::Layer {
 public:
  // The demonstration of the machine of a namespace, betting lineBet per line. Null for an unknown
  // name. Autoreleased.
  static MachineDemo* create(std::string_view name, int64_t lineBet = 1);
  // The same wrapped in a new scene, placed in the 960 x 640 layout area.
  static stage::Scene* scene(std::string_view name, int64_t lineBet = 1);
  using stage::Layer::init;
  bool init(std::string_view name, int64_t lineBet);

  // What the spin button does: an ordinary paid spin. Returns the spin request code.
  SpinCode spin();
  // Refreshes the balance text.
  void update(float dt) override;

  [[nodiscard]] SlotMachineBase* machine() const { return machine_; }
  [[nodiscard]] stage::Vec2 spinButtonPosition() const;
  [[nodiscard]] const std::string& balanceText() const { return balance_->getString(); }

 protected:
  MachineDemo() = default;

 private:
  SlotMachineBase* machine_ = nullptr;
  stage::SystemFontLabel* balance_ = nullptr;
  int64_t lineBet_ = 1;
  int64_t shownChips_ = -1;
};

}  // namespace velmora::present
