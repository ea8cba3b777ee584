/*
 * Plays the board as five lists of three equal codes. deal must run before the first break,
 * because on empty lists no break ever ends the round; after that each breakTile takes one code
 * from the drawn class, and the break that empties a list carries the code to pay.
 */
#include "game/slots/rules/ZeusBoardRules.hpp"

namespace velmora::rules {

int ZeusBoard::classFor(long draw1000) {
  if (draw1000 < 400) return 1;
  if (draw1000 < 750) return 2;
  if (draw1000 < 900) return 3;
  if (draw1000 < 980) return 4;
  return 5;
}

void ZeusBoard::deal(Random& rng) {
  // A braced list is evaluated left to right, which fixes the draw order as class 1 to 4, with the
  // jackpot draw after them.
  const int32_t codes[kClasses - 1] = {
      static_cast<int32_t>(2 + rng.draw() % 9), static_cast<int32_t>(10 + rng.draw() % 11),
      static_cast<int32_t>(20 + rng.draw() % 21), static_cast<int32_t>(40 + rng.draw() % 21)};
  const long jackpot = rng.draw() % 1000;
  const int32_t jackpotCode = jackpot < 600 ? kMiniCode : (jackpot < 950 ? kMidiCode : kMegaCode);
  for (int cls = 1; cls <= kClasses; ++cls) {
    std::vector<int32_t>& list = lists[static_cast<size_t>(cls - 1)];
    list.assign(3, cls == kClasses ? jackpotCode : codes[cls - 1]);
  }
}

ZeusBoard::Break ZeusBoard::breakTile(Random& rng) {
  Break b;
  b.cls = classFor(rng.draw() % 1000);
  std::vector<int32_t>& list = lists[static_cast<size_t>(b.cls - 1)];
  if (list.empty()) return b;  // cannot happen: the round ends when a class runs out
  b.code = list.front();
  list.erase(list.begin());
  b.ends = list.empty();
  return b;
}

// Line-bet codes reach at most 60, so they cannot be mistaken for a jackpot code.
ZeusPrize zeusPrizeOf(int32_t code) {
  if (code == ZeusBoard::kMegaCode) return ZeusPrize::Mega;
  if (code == ZeusBoard::kMidiCode) return ZeusPrize::Midi;
  if (code == ZeusBoard::kMiniCode) return ZeusPrize::Mini;
  return ZeusPrize::LineBets;
}

int32_t playZeusBoard(Random& rng) {
  ZeusBoard board;
  board.deal(rng);
  // Ends by the eleventh break at the latest: ten breaks can take two from each class, and the
  // next one completes a class.
  for (;;) {
    const ZeusBoard::Break b = board.breakTile(rng);
    if (b.ends) return b.code;
  }
}

}  // namespace velmora::rules
