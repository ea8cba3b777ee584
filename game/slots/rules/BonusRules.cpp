/*
 * Turns random draws into the prizes of the bonus and double-up games, mostly by choosing a band
 * with one draw modulo 100 and a spread inside it with a second. Only a RiskBonus carries state
 * between calls: its tries, prize and taken flag hold one round from the first risk to take. The
 * number and order of draws matter, since one draw more or less shifts what later draws from the
 * same Random give.
 */
#include "game/slots/rules/BonusRules.hpp"

namespace velmora::rules {

// The bands are 5, 15, 30 and 50 in a hundred; r = 12 and a second draw of 7 give 200 + 50 * 1 =
// 250.
int64_t riskBonusMultiple(Random& rng) {
  const long r = rng.draw() % 100;
  if (r < 5) return 250 + 50 * (rng.draw() % 5);
  if (r < 20) return 200 + 50 * (rng.draw() % 2);
  if (r < 50) return 150 + 50 * (rng.draw() % 2);
  (void)rng.draw();  // the draw the other cases use for their spread; made and not used
  return 100;
}

int64_t RiskBonus::risk(Random& rng) {
  // A finished round returns its standing prize without a draw, so an extra call changes nothing.
  if (tries <= 0 || taken) return prize;
  tries -= 1;
  prize = lineBet * riskBonusMultiple(rng);
  return prize;
}

int64_t RiskBonus::take() {
  taken = true;
  return prize;
}

int64_t playRiskBonus(Random& rng, int64_t lineBet, RiskChoice choice) {
  RiskBonus round;
  round.lineBet = lineBet;
  round.risk(rng);
  while (choice == RiskChoice::RiskToEnd && round.tries > 0) round.risk(rng);
  return round.take();
}

int64_t bagLineBets(Random& rng) {
  const long r = rng.draw() % 100;
  if (r < 5) return 2 + rng.draw() % 5;
  if (r < 15) return 1 + rng.draw() % 2;
  (void)rng.draw();  // the draw the other cases use for their spread; made and not used
  return 1;
}

int64_t playBagRound(Random& rng, int64_t lineBet) {
  int64_t total = 0;
  for (int32_t i = 0; i < kBagTaps; ++i) total += bagLineBets(rng) * lineBet;
  return total;
}

int32_t ladderFirstNumber(Random& rng) { return static_cast<int32_t>(4 + rng.draw() % 2); }

int32_t ladderClimbs(Random& rng) {
  const long r = rng.draw() % 100;
  if (r == 0) return 11;
  if (r < 10) return 7;
  if (r < 50) return static_cast<int32_t>(3 + rng.draw() % 2);
  return static_cast<int32_t>(2 + rng.draw() % 2);
}

int64_t ladderPrize(int32_t climbs, int64_t lineBet) {
  int64_t total = 0;
  for (int32_t k = 0; k < climbs; ++k) total += (k + 1) * lineBet;
  return total;
}

int64_t puzzleReward(Random& rng, int64_t base, int64_t lineBet) {
  // base is a divisor here and must not be 0. With base 100 the fixed case pays 101 line bets, the
  // other 101 to 200.
  const long d = rng.draw() % 100 > 89 ? base : base + rng.draw() % base;
  return lineBet * (d + 1);
}

int64_t doubleUpDivisor(int64_t ratio) {
  if (ratio <= 20) return 3;
  if (ratio <= 100) return 10;
  return 30;
}

DoubleUpGuess doubleUpGuess(Random& rng, int64_t initialWin, int64_t totalBet, int64_t prize) {
  // Whole-number division: a win of 2050 on a bet of 100 has ratio 20 and still gets divisor 3. A
  // zero bet counts as ratio 0.
  const int64_t ratio = totalBet > 0 ? initialWin / totalBet : 0;
  DoubleUpGuess g;
  g.right = rng.draw() % doubleUpDivisor(ratio) == 1;
  // A prize of 0 marks the first guess, so a first win of 500 goes 500, 1000, 2000 over three
  // right guesses.
  g.prize = g.right ? (prize != 0 ? prize * 2 : initialWin) : 0;
  return g;
}

int32_t doubleUpDeckCard(Random& rng) { return static_cast<int32_t>(rng.draw() % 2); }

}  // namespace velmora::rules
