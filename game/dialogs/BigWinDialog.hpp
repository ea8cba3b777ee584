// BigWinDialog: the classic celebration of a big win. A dimmed screen, a rotating shine behind the
// big-win picture and eight waves of coins flying out of the middle; it closes itself 4 s after it
// is shown. Modal while it shows (a barrier with nothing allowed). Created autoreleased; the classic
// game scene adds it and calls show(); it removes itself. Main thread only.
#pragma once

#include "engine/core/Layer.hpp"

namespace stage {
class SpriteBatchNode;
}

namespace velmora {

class BigWinDialog : public stage::Layer {
 public:
  // Waves of coins, and the coins of a wave: kCoinsBase + a draw modulo kCoinsSpread.
  static constexpr int kWaves = 8;
  static constexpr int kCoinsBase = 20;
  static constexpr int kCoinsSpread = 10;
  // Seconds from show() to dimiss().
  static constexpr float kShowTime = 4.0f;

  static BigWinDialog* create();
  bool init() override;

  // Pops the content in and starts the coins (_start).
  void show();
  // "sfx/coins_drop" and the eight waves of coins; dimiss() after 4 s.
  void _start();
  // Removes the coins, pops the content out (1.1 in 0.2 s, 0 in 0.25 s) and removes the dialog.
  void dimiss();

  [[nodiscard]] stage::Layer* getContent() const { return content; }
  [[nodiscard]] stage::SpriteBatchNode* getCoinBatch() const { return coinBatch; }
  // Coins thrown by _start (all waves).
  [[nodiscard]] int coinsThrown() const { return thrown_; }

 protected:
  BigWinDialog() = default;

 private:
  void _throwCoin(int wave);

  stage::Layer* content = nullptr;
  stage::SpriteBatchNode* coinBatch = nullptr;  // a child of content until dimiss()
  int thrown_ = 0;
  bool closing_ = false;
};

}  // namespace velmora
