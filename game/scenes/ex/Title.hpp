// Title: the top bar of the extended game scene with the chips counter, the level and its progress
// bar, and the home, chips "+" and options buttons. Its counters roll up to new values (BMFontEx). It
// is the account's purchase listener from the moment it is built until it is destroyed (then the
// account forgets it, unless a newer bar has taken its place).
//
// Created autoreleased; owned by the game scene, which places it at height Util::offsetY(). The extra
// boosters counter is the scene's and must outlive the bar (it is a sibling). Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Layer.hpp"
#include "game/account/DataCenter.hpp"

namespace stage {
class BitmapFontLabel;
class MenuItemSprite;
class ProgressTimer;
class Ref;
class Sprite;
}  // namespace stage

namespace velmora {

class BMFontEx;

class Title : public stage::Layer, public purchaseObserver {
 public:
  static constexpr int kGame = 0;
  static constexpr int kLobby = 1;
  // Tag of the level tip's pulse.
  static constexpr int kBreathTag = 111;

  // A bar of a kind (0: the game's); extra is refreshed with the boosters counter (may be null).
  static Title* create(int kind, BMFontEx* extra = nullptr);
  using stage::Layer::init;
  bool init(int kind, BMFontEx* extra);
  ~Title() override;

  // Chips and boosters (and the extra counter) roll to the account's values.
  void updateChipsAndGems();
  // The progress bar runs to the level progress; true when the level changed since last shown.
  bool updateExp();
  // "wm/sfx/buy", then updateChipsAndGems().
  void purchaseSucc() override;
  // A pulse of the level tip picture.
  void breathTips();

  // While set, home and the two buy buttons do nothing (a spin of the scene is under way).
  void setSpinLock(bool locked) { spinLocked = locked; }
  [[nodiscard]] bool isSpinLocked() const { return spinLocked; }

  void menuHome(stage::Ref* sender);
  void menuAddChips(stage::Ref* sender);
  void menuAddGems(stage::Ref* sender);
  void menuOption(stage::Ref* sender);

  [[nodiscard]] BMFontEx* getChipsLabel() const { return chipsLabel; }
  [[nodiscard]] BMFontEx* getBoostersLabel() const { return boostersLabel; }
  [[nodiscard]] BMFontEx* getLevelLabel() const { return levelLabel; }
  [[nodiscard]] stage::ProgressTimer* getProgressBar() const { return bar; }
  [[nodiscard]] stage::BitmapFontLabel* getProgressText() const { return progressText; }
  [[nodiscard]] stage::MenuItemSprite* getHomeButton() const { return homeButton; }
  [[nodiscard]] stage::MenuItemSprite* getChipsButton() const { return chipsButton; }
  [[nodiscard]] stage::MenuItemSprite* getOptionButton() const { return optionButton; }
  [[nodiscard]] int getShownLevel() const { return shownLevel; }

 protected:
  Title() = default;

 private:
  void _updateProgressText(float dt);
  // Every frame: shrinks the chips counter (while it rolls, too) so that a long balance stays
  // between the bar's coin and the "+" button.
  void _fitChips(float dt);
  // Adds a dialog to the bar so that it covers the screen.
  void addCovering(stage::Node* dialog);

  int kind = kGame;
  DataCenter* center = nullptr;
  BMFontEx* chipsLabel = nullptr;
  BMFontEx* boostersLabel = nullptr;
  BMFontEx* levelLabel = nullptr;
  BMFontEx* extraBoosters = nullptr;
  stage::ProgressTimer* bar = nullptr;
  stage::BitmapFontLabel* progressText = nullptr;
  stage::Sprite* levelTip = nullptr;
  stage::MenuItemSprite* homeButton = nullptr;
  stage::MenuItemSprite* chipsButton = nullptr;
  stage::MenuItemSprite* gemsButton = nullptr;
  stage::MenuItemSprite* optionButton = nullptr;
  int shownLevel = 1;
  bool spinLocked = false;
};

}  // namespace velmora
