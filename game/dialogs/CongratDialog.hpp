// CongratDialog: the amount a bonus round won, on a panel that falls in over a darkening screen
// under a rain of coins. It has no button and stays until its scene goes away (the rounds leave 3 s
// later). Modal: only its (empty) menu may take touches. Created autoreleased with the amount; the
// bonus round adds it. CongratDialogEx is the extended look (its own sound, picture and font, and
// the coin rain shakes the screen). Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Layer.hpp"

namespace stage {
class LayerColor;
class Menu;
}  // namespace stage

namespace velmora {

class BMFontEx;

class CongratDialog : public stage::Layer {
 public:
  static CongratDialog* create(int64_t amount);
  using stage::Layer::init;
  bool init(int64_t amount);

  [[nodiscard]] int64_t getAmount() const { return amount; }
  [[nodiscard]] stage::LayerColor* getOverlay() const { return overlay; }
  [[nodiscard]] stage::Layer* getPanel() const { return panel; }
  [[nodiscard]] BMFontEx* getAmountLabel() const { return amountLabel; }
  [[nodiscard]] stage::Menu* getMenu() const { return menu_; }

 protected:
  CongratDialog() = default;
  struct Look {
    const char* sound;
    const char* picture;
    const char* font;
    bool extended;
  };
  bool build(int64_t amount, const Look& look);

 private:
  int64_t amount = 0;
  stage::LayerColor* overlay = nullptr;
  stage::Layer* panel = nullptr;
  BMFontEx* amountLabel = nullptr;
  stage::Menu* menu_ = nullptr;
};

class CongratDialogEx : public CongratDialog {
 public:
  static CongratDialogEx* create(int64_t amount);
  using CongratDialog::init;
  bool init(int64_t amount);

 protected:
  CongratDialogEx() = default;
};

}  // namespace velmora
