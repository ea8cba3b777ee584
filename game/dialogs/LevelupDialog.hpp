// LevelupDialog: the classic level-up notice. It credits the level's reward (500 chips per level)
// the moment it is built, then grows the level-up picture in with the new level and the reward on
// it, bursts coins upwards, waits 2 s, fades and removes itself. Modal while it shows (a barrier
// with nothing allowed). Created autoreleased; the classic game scene adds it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Layer.hpp"

namespace stage {
class BitmapFontLabel;
class Sprite;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

class LevelupDialog : public stage::Layer {
 public:
  // Bursts of coins, each of kCoinsBase + a draw modulo kCoinsSpread coins.
  static constexpr int kBursts = 3;
  static constexpr int kCoinsBase = 40;
  static constexpr int kCoinsSpread = 10;

  static LevelupDialog* create();
  bool init() override;

  // "sfx/coins_drop" and three bursts of coins flying up from the middle.
  void _dropCoins();

  [[nodiscard]] int getLevel() const { return level_; }
  [[nodiscard]] int64_t getReward() const { return reward_; }
  [[nodiscard]] stage::Sprite* getPicture() const { return picture_; }
  [[nodiscard]] stage::BitmapFontLabel* levelLabel() const { return levelLabel_; }
  [[nodiscard]] stage::BitmapFontLabel* rewardLabel() const { return rewardLabel_; }
  // The coins' batch once _dropCoins ran, else null.
  [[nodiscard]] stage::SpriteBatchNode* getCoinBatch() const { return coinBatch_; }

 protected:
  LevelupDialog() = default;
  // The picture, the two labels and the reward; the look's own parts.
  struct Look {
    const char* picture;
    stage::Vec2 pictureAt;
    const char* font;
    stage::Color3B labelColour;
    stage::Vec2 levelAt;
    bool rewardLabel;
    const char* coinSound;
    float hold;  // seconds the picture stays before it fades
  };
  bool build(const Look& look);
  // Called just before the dialog removes itself.
  virtual void _beforeLeaving() {}

 private:
  int level_ = 0;
  int64_t reward_ = 0;
  const char* coinSound_ = "";
  stage::Sprite* picture_ = nullptr;
  stage::BitmapFontLabel* levelLabel_ = nullptr;
  stage::BitmapFontLabel* rewardLabel_ = nullptr;
  stage::SpriteBatchNode* coinBatch_ = nullptr;
};

// LevelupDialogEx: the extended level-up notice: "wm/sfx/levelup", the extended picture with the
// level only, the same reward credited at once, coins with "wm/sfx/coins_get1", 3 s on screen, and
// before it goes it asks the platform for an advertisement ("showCBADs" with "cb" = "lobby").
class LevelupDialogEx : public LevelupDialog {
 public:
  static LevelupDialogEx* create();
  bool init() override;

  // Sends "showCBADs" with "cb" = "lobby".
  void _showADs();

 protected:
  LevelupDialogEx() = default;
  void _beforeLeaving() override { _showADs(); }
};

}  // namespace velmora
