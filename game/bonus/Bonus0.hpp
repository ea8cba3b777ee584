// Bonus0: the risk bonus of the classic machines 5, 6 and 7, pushed over the game scene by the bonus
// symbols. The player has three tries; each risk rolls the prize for 3 s and stops on a multiple of
// the line bet (100 to 450), replacing the previous prize; take credits the last prize at any time,
// and the third risk takes it at once. The congratulation shows the prize and the scene pops 3 s
// later.
//
// The layer lives in the scene made by scene(). Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Layer.hpp"
#include "game/slots/rules/BonusRules.hpp"

namespace stage {
class MenuItemSprite;
class Ref;
class Scene;
}  // namespace stage

namespace velmora {

class BMFontEx;

class Bonus0 : public stage::Layer {
 public:
  static constexpr float kRiskSeconds = 3;
  static constexpr float kEndSeconds = 3;

  // A scene with a clear 960 x 640 layer at the layout offsets holding the round for the bet index.
  static stage::Scene* scene(int betIndex);
  static Bonus0* create(int betIndex);
  using stage::Layer::init;
  bool init(int betIndex);

  void menuRisk(stage::Ref* sender);
  void menuTake(stage::Ref* sender);

  // The multiple of the line bet a risk stops on, from the draws it makes.
  [[nodiscard]] static int64_t drawMultiple();

  [[nodiscard]] int getBetIndex() const { return betIndex; }
  [[nodiscard]] int64_t getLineBet() const { return lineBet; }
  [[nodiscard]] int64_t getMinPrize() const { return minPrize; }
  [[nodiscard]] int64_t getMaxPrize() const { return maxPrize; }
  [[nodiscard]] int64_t getPrize() const { return prize; }
  [[nodiscard]] int32_t getTries() const { return tries; }
  [[nodiscard]] BMFontEx* getPrizeLabel() const { return prizeLabel; }
  [[nodiscard]] BMFontEx* getTriesLabel() const { return triesLabel; }
  [[nodiscard]] stage::MenuItemSprite* getRiskButton() const { return riskButton; }
  [[nodiscard]] stage::MenuItemSprite* getTakeButton() const { return takeButton; }
  [[nodiscard]] bool isTaken() const { return taken; }

 protected:
  Bonus0() = default;

 private:
  void _risking(float dt);
  void _stopRisk(float dt);
  void _end(float dt);

  int betIndex = 0;
  int64_t lineBet = 0;
  int64_t minPrize = 0;
  int64_t maxPrize = 0;
  int64_t prize = 0;
  int32_t tries = rules::RiskBonus::kTries;
  BMFontEx* prizeLabel = nullptr;  // children
  BMFontEx* minLabel = nullptr;
  BMFontEx* maxLabel = nullptr;
  BMFontEx* triesLabel = nullptr;
  stage::MenuItemSprite* riskButton = nullptr;
  stage::MenuItemSprite* takeButton = nullptr;
  bool taken = false;
};

}  // namespace velmora
