// TitleBar: the strip across the top of the lobbies and the classic game scene with the player's
// chips, boosters, level and experience and the store, settings, home and pay-table buttons. Its
// counters roll up to new values and drop at once. It is the account's purchase listener from the
// moment it is built (the most recent bar wins) until it is destroyed.
//
// Created autoreleased; owned by its scene's layer, which places it at height Util::offsetY(). The
// delegate is not owned. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Layer.hpp"
#include "game/account/DataCenter.hpp"

namespace stage {
class BitmapFontLabel;
class Menu;
class MenuItemSprite;
class ProgressTimer;
}  // namespace stage

namespace velmora {

// What the game scene hears from its bar.
class TitleBarDelegate {
 public:
  virtual ~TitleBarDelegate() = default;
  virtual void onTapHome() = 0;
  virtual void onTapPaytable() = 0;
};

class TitleBar : public stage::Layer, public purchaseObserver {
 public:
  // The two kinds of bar.
  static constexpr int kLobby = 0;
  static constexpr int kGame = 1;
  // The store pages the two "buy" buttons open.
  static constexpr int kStoreChips = 1;
  static constexpr int kStoreBoosters = 2;

  // Opens the store on a page over the bar (installed by the store's code; none: logged).
  using StoreOpener = std::function<void(TitleBar* bar, int page)>;
  // Opens the options over the bar (installed by the options' code; none: logged).
  using OptionsOpener = std::function<void(TitleBar* bar)>;
  static void setStoreOpener(StoreOpener opener);
  static void setOptionsOpener(OptionsOpener opener);

  static TitleBar* create(int kind);
  using stage::Layer::init;
  bool init(int kind);
  ~TitleBar() override;

  // Boosters, chips, level and experience roll (or jump) to the account's values, in this order.
  void updateUserInfo();
  // A purchase was credited: "sfx/buy", then updateUserInfo().
  void purchaseSucc() override;

  // Buttons.
  void menuBuyChips(stage::Ref* sender);
  void menuBuyBoosters(stage::Ref* sender);
  void menuSettings(stage::Ref* sender);
  void menuHome(stage::Ref* sender);
  void menuPaytable(stage::Ref* sender);

  [[nodiscard]] int getKind() const { return kind; }
  // The values shown now (experience as the account holds it; the label shows ten times it).
  [[nodiscard]] int64_t shownChips() const { return counters_[kChips].shown; }
  [[nodiscard]] int64_t shownBoosters() const { return counters_[kBoosters].shown; }
  [[nodiscard]] int64_t shownXp() const { return counters_[kXp].shown; }
  [[nodiscard]] stage::BitmapFontLabel* chipsLabel() const { return counters_[kChips].label; }
  [[nodiscard]] stage::BitmapFontLabel* boostersLabel() const { return counters_[kBoosters].label; }
  [[nodiscard]] stage::BitmapFontLabel* xpLabel() const { return counters_[kXp].label; }
  [[nodiscard]] stage::BitmapFontLabel* levelLabel() const { return levelLabel_; }
  [[nodiscard]] stage::ProgressTimer* progressBar() const { return bar_; }
  [[nodiscard]] stage::MenuItemSprite* homeButton() const { return home_; }
  [[nodiscard]] stage::MenuItemSprite* settingsButton() const { return settings_; }
  [[nodiscard]] stage::MenuItemSprite* paytableButton() const { return paytable_; }

  // Not owned; may be null.
  TitleBarDelegate* delegate = nullptr;

 protected:
  TitleBar() = default;

 private:
  enum Which { kChips = 0, kBoosters = 1, kXp = 2 };
  struct Counter {
    stage::BitmapFontLabel* label = nullptr;
    // Carries the label's place and the scale that keeps a long number inside its room; the label
    // itself keeps the rolling scale (0.4 <-> 0.45).
    stage::Node* slot = nullptr;
    // The label's centre, and the room it may fill between its neighbours (none when right <= left).
    stage::Vec2 centre;
    float left = 0;
    float right = 0;
    int64_t shown = 0;
    int64_t step = 1;
    float normalScale = 0.4f;
    float bigScale = 0.45f;
  };
  [[nodiscard]] int64_t accountValue(int which) const;
  void _rollTo(int which);
  void _rollStep(int which);
  void _rollStop(int which);
  void _showCounter(int which);
  void _fitCounter(int which);
  void _updateLevel();
  static std::string rollKey(int which);
  static std::string stopKey(int which);

  int kind = kLobby;
  DataCenter* center = nullptr;
  std::array<Counter, 3> counters_{};
  stage::BitmapFontLabel* levelLabel_ = nullptr;
  stage::ProgressTimer* bar_ = nullptr;
  stage::Menu* menu_ = nullptr;
  stage::MenuItemSprite* home_ = nullptr;
  stage::MenuItemSprite* settings_ = nullptr;
  stage::MenuItemSprite* paytable_ = nullptr;
};

}  // namespace velmora
