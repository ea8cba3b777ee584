// BoosterChoseLayer: the small panel the boost button of a classic game scene unfolds, from which the
// player picks the booster multiple of the next spins (2x, 3x, 5x or 10x), cancels the one in use or
// opens the booster store. The multiple in use shows as a cancel button. The choice is the account's
// boosterMultiple; the balance is not checked here (the reel machine falls back to 1 when it cannot
// pay). A tap outside the panel closes it. BoosterChoseLayerEx is the extended look.
//
// Created autoreleased with the multiple in use; the scene sets the anchor, the delegate, adds it and
// calls show(); it removes itself when dismissed. The delegate is not owned. Main thread only.
#pragma once

#include <array>

#include "engine/core/Layer.hpp"
#include "game/ui/LayerDialog.hpp"

namespace stage {
class Menu;
class MenuItemSprite;
}  // namespace stage

namespace velmora {

// What the scene hears from a classic booster chooser.
class BoosterChoseLayerDelegate {
 public:
  virtual ~BoosterChoseLayerDelegate() = default;
  // The multiple in use was cancelled (back to 1).
  virtual void onCancelBoost() = 0;
  // A multiple was chosen.
  virtual void onUseBoost(int multiple) = 0;
};

// What the scene hears from an extended booster chooser.
class BoosterChoseLayerDelegateEx {
 public:
  virtual ~BoosterChoseLayerDelegateEx() = default;
  virtual void onCancelBoost() = 0;
  virtual void onUseBoost(int multiple) = 0;
};

class BoosterChoseLayer : public stage::Layer, public LayerDialogDelegate {
 public:
  static constexpr int kChoices = 4;
  // The multiples offered, in button order.
  static constexpr std::array<int, kChoices> multiples{2, 3, 5, 10};

  // The pictures, places and sound of one look (960 x 640 coordinates).
  struct Look {
    const char* background;
    stage::Vec2 backgroundAt;
    const char* buy;
    stage::Vec2 buyAt;
    std::array<const char*, kChoices> pictures;
    stage::Vec2 firstButtonAt;
    float buttonStep;
    const char* cancel;
    const char* sound;
  };

  static BoosterChoseLayer* create(int current);
  using stage::Layer::init;
  bool init(int current);

  // Unfolds: vertical scale to 1.1 in 0.15 s, then to 1 in 0.1 s.
  void show();
  // Folds: vertical scale to 1.1 in 0.1 s, to 0 in 0.15 s, then removal; later calls do nothing.
  void dismiss();

  // A multiplier button: it becomes the multiple in use and a cancel button; the panel stays.
  void menuChoseBooster(stage::Ref* sender);
  // The cancel button: back to 1, the panel folds.
  void menuCancelBooster(stage::Ref* sender);
  // The booster store over the panel.
  void menuBuy(stage::Ref* sender);
  // Turns a multiplier button into the cancel button / back into its multiplier.
  void change2Cancel(stage::MenuItemSprite* button);
  void change2Normal(stage::MenuItemSprite* button);

  // A tap outside the panel folds it.
  void onNoTouches() override { dismiss(); }
  void onDismiss() override {}

  [[nodiscard]] int getCurrent() const { return current; }
  // The button of a multiple, or null.
  [[nodiscard]] stage::MenuItemSprite* buttonFor(int multiple) const;
  [[nodiscard]] stage::MenuItemSprite* buyButton() const { return buy_; }
  // True while the button of the multiple is a cancel button.
  [[nodiscard]] bool isCancelButton(int multiple) const;
  [[nodiscard]] bool isClosing() const { return closing_; }

  // Not owned; may be null.
  BoosterChoseLayerDelegate* delegate = nullptr;

 protected:
  BoosterChoseLayer() = default;
  bool build(int current, const Look& look);
  // Opens the look's booster store over the panel.
  virtual void _openStore();
  // Tells the look's delegate.
  virtual void _tellCancel();
  virtual void _tellUse(int multiple);
  [[nodiscard]] const char* buttonSound() const { return look_->sound; }

 private:
  static stage::Node* tinted(const char* picture);
  int current = 1;
  const Look* look_ = nullptr;
  std::array<stage::MenuItemSprite*, kChoices> buttons{};
  std::array<bool, kChoices> cancelling_{};
  stage::MenuItemSprite* buy_ = nullptr;
  bool closing_ = false;
};

class BoosterChoseLayerEx : public BoosterChoseLayer {
 public:
  static BoosterChoseLayerEx* create(int current);
  using BoosterChoseLayer::init;
  bool init(int current);

  // Not owned; may be null. (Hides the classic delegate: the extended scenes hear this one.)
  BoosterChoseLayerDelegateEx* delegate = nullptr;

 protected:
  BoosterChoseLayerEx() = default;
  void _openStore() override;
  void _tellCancel() override;
  void _tellUse(int multiple) override;
};

}  // namespace velmora
