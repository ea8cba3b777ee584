// DoubleGame: the extended double-up game, pushed over an extended game scene after a winning spin.
// Five cards of fair random colour are dealt face down; each guess of red or black turns the next
// one. A right guess doubles an extra prize (the first makes it twice the win); a wrong one loses
// it. After a wrong guess, the fifth right one, or take, the prize is credited and the scene pops
// 3 s later. The spin's own win is already credited and never at stake.
//
// The layer lives in the scene made by scene(); the caller gives it the win with initWinValue().
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Layer.hpp"

namespace stage {
class Ref;
class Scene;
}  // namespace stage

namespace velmora {

class BMFontEx;
class CardSpriteEx;

class DoubleGame : public stage::Layer {
 public:
  static constexpr int kCards = 5;
  static constexpr int kBlockTag = 100;
  static constexpr float kEndSeconds = 3;

  // A scene with a clear 960 x 640 layer at the layout offsets holding a DoubleGame.
  static stage::Scene* scene();
  static DoubleGame* create();
  bool init() override;

  // The spin's win: the prize starts at 0 and the next right guess would make it twice the win.
  void initWinValue(int64_t win);

  void menuTake(stage::Ref* sender);
  void menuTapRed(stage::Ref* sender);
  void menuTapBlack(stage::Ref* sender);

  // The coin sound for a prize: "wm/sfx/coins_get31" below 100, "...32" below 500, else "...3".
  [[nodiscard]] static const char* soundFor(int64_t prize);

  [[nodiscard]] int64_t getInitialWin() const { return initialWin; }
  [[nodiscard]] int64_t getPrize() const { return prize; }
  [[nodiscard]] int64_t getGuesses() const { return guesses; }
  [[nodiscard]] const std::vector<CardSpriteEx*>& getCards() const { return cards; }
  [[nodiscard]] CardSpriteEx* getCurrentCard() const { return currentCard; }
  [[nodiscard]] BMFontEx* getNextLabel() const { return nextLabel; }
  [[nodiscard]] BMFontEx* getPrizeLabel() const { return prizeLabel; }
  [[nodiscard]] bool isOver() const { return over; }

 protected:
  DoubleGame() = default;

 private:
  void _onTap(int choice);
  void _endTap();
  void _go2Game();
  void _end(float dt);

  int64_t initialWin = 0;
  int64_t prize = 0;
  int64_t guesses = 0;
  std::vector<CardSpriteEx*> cards;  // children
  CardSpriteEx* currentCard = nullptr;
  BMFontEx* nextLabel = nullptr;  // children
  BMFontEx* prizeLabel = nullptr;
  bool over = false;
};

}  // namespace velmora
