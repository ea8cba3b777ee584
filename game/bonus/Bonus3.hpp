// Bonus3: the higher-or-lower ladder of extended machines 3 and 4, pushed over the game scene. The
// outcome is fixed when the round opens: a number of climbs is drawn, the rungs it reaches are
// credited at once, and each guess of higher or lower then rolls the number for 3 s and shows a
// number that agrees with the guess until the ladder's end is reached, where the guess fails. The
// congratulation shows the total and the scene pops 3 s later.
//
// The layer lives in the scene made by scene(). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Layer.hpp"

namespace stage {
class MenuItemSprite;
class Ref;
class Scene;
class Sprite;
}  // namespace stage

namespace velmora {

class BMFontEx;

// One rung of the ladder: its bar, its coin and its value; ahead (0), passed (1) or current (2).
class Climber : public stage::Node {
 public:
  static constexpr int kAhead = 0;
  static constexpr int kPassed = 1;
  static constexpr int kCurrent = 2;

  static Climber* create(int64_t value);
  using stage::Node::init;
  bool init(int64_t value);
  void updateStatus(int status);

  [[nodiscard]] int64_t getValue() const { return value; }
  [[nodiscard]] int getStatus() const { return status; }
  [[nodiscard]] stage::Sprite* getBar() const { return bar; }
  [[nodiscard]] stage::Sprite* getCredit() const { return credit; }
  [[nodiscard]] BMFontEx* getValueLabel() const { return valueLabel; }

 protected:
  Climber() = default;

 private:
  int64_t value = 0;
  int status = kAhead;
  stage::Sprite* bar = nullptr;  // children
  stage::Sprite* credit = nullptr;
  BMFontEx* valueLabel = nullptr;
};

class Bonus3 : public stage::Layer {
 public:
  static constexpr int kRungs = 12;
  static constexpr float kRiskSeconds = 3;
  static constexpr float kEndSeconds = 3;
  static constexpr int kHigher = 0;
  static constexpr int kLower = 1;

  static stage::Scene* scene(int betIndex);
  static Bonus3* create(int betIndex);
  using stage::Layer::init;
  bool init(int betIndex);

  void menuLower(stage::Ref* sender);
  void menuHigher(stage::Ref* sender);

  // The number of guesses that will succeed plus one, from the draws it makes.
  [[nodiscard]] static int32_t drawClimbs();

  [[nodiscard]] int64_t getLineBet() const { return lineBet; }
  [[nodiscard]] const std::vector<Climber*>& getRungs() const { return rungs; }
  [[nodiscard]] int32_t getRung() const { return rung; }
  [[nodiscard]] int32_t getClimbs() const { return climbs; }
  [[nodiscard]] int32_t getNumber() const { return number; }
  [[nodiscard]] int64_t getTotal() const { return total; }
  [[nodiscard]] BMFontEx* getNumberLabel() const { return numberLabel; }
  [[nodiscard]] stage::MenuItemSprite* getLowerButton() const { return lowerButton; }
  [[nodiscard]] stage::MenuItemSprite* getHigherButton() const { return higherButton; }
  [[nodiscard]] bool isOver() const { return over; }

 protected:
  Bonus3() = default;

 private:
  void _guess(int towards);
  void _risking(float dt);
  void _stopRisk(float dt);
  void _go2Game();
  void _end(float dt);
  void _showNumber();

  int betIndex = 0;
  int64_t lineBet = 0;
  std::vector<Climber*> rungs;      // children
  std::vector<int64_t> rungValues;
  int32_t rung = 0;
  int32_t climbs = 0;
  int32_t number = 4;
  int32_t direction = kHigher;
  int64_t total = 0;
  BMFontEx* numberLabel = nullptr;  // children
  stage::MenuItemSprite* lowerButton = nullptr;
  stage::MenuItemSprite* higherButton = nullptr;
  bool over = false;
};

}  // namespace velmora
