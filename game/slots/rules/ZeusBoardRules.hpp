// The rules of ZEUS's bonus board: fifteen covered tiles hide prizes of five classes, three tiles a
// class; each break draws a class and shows the next prize of that class; the third prize of a
// class ends the round and pays it: a multiple of the line bet, or a tenth of a jackpot pool
// (codes 100 mega, 200 midi, 300 mini), which is then reset. The round in game/bonus/BonusScene
// and velmora-sim run these.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/util/Random.hpp"

namespace velmora::rules {

struct ZeusBoard {
  static constexpr int kClasses = 5;
  static constexpr int32_t kMegaCode = 100;
  static constexpr int32_t kMidiCode = 200;
  static constexpr int32_t kMiniCode = 300;

  // The prizes still covered, per class 1..5 (index class - 1).
  std::array<std::vector<int32_t>, kClasses> lists;

  // The class of a break from a draw modulo 1000: 40 %, 35 %, 15 %, 8 %, 2 %.
  [[nodiscard]] static int classFor(long draw1000);

  // Deals the board: classes 1 to 4 pay 2..10, 10..20, 20..40 and 40..60 line bets (one draw each),
  // class 5 a jackpot, mini 60 %, midi 35 %, mega 5 % (one draw). Three equal prizes a class.
  void deal(Random& rng);

  struct Break {
    int cls = 0;        // 1..5
    int32_t code = 0;   // the prize shown
    bool ends = false;  // the third of its class: the round is over and pays `code`
  };
  // One break (one draw).
  Break breakTile(Random& rng);
};

// How a board's final code pays: line bets, or one of the jackpot pools.
enum class ZeusPrize { LineBets, Mega, Midi, Mini };
ZeusPrize zeusPrizeOf(int32_t code);

// A whole round as a simulated player plays it: breaks until a class is complete; the code paid.
int32_t playZeusBoard(Random& rng);

}  // namespace velmora::rules
