// The rules of the bonus rounds and the double-up games: what they draw and what they pay, as plain
// functions and small state machines over a Random source. The rounds in game/bonus call them for
// the game; velmora-sim calls them for its full-game figures. The draws here are the rule draws, in
// the order the rounds make them; what a round draws for show (rolling labels, which suit of a
// colour a card shows) stays in the round.
#pragma once

#include <cstdint>

#include "game/util/Random.hpp"

namespace velmora::rules {

// ---- Risk bonus (classic machines 5, 6, 7) ----

// One risk: the prize in line bets, 100 to 450 (two draws).
int64_t riskBonusMultiple(Random& rng);

// The round: three tries; a risk replaces the prize with a new draw, take credits the prize (0
// before the first risk), and the third risk takes at once.
struct RiskBonus {
  static constexpr int32_t kTries = 3;
  int64_t lineBet = 1;
  int64_t prize = 0;
  int32_t tries = kTries;
  bool taken = false;

  // One risk (only while tries are left and nothing is taken); returns the new prize.
  int64_t risk(Random& rng);
  // The prize credited; the round is over.
  int64_t take();
};

// How a simulated player plays the risk bonus: take the first prize, or risk to the end.
enum class RiskChoice { TakeFirst, RiskToEnd };
// The prize of a whole round in chips.
int64_t playRiskBonus(Random& rng, int64_t lineBet, RiskChoice choice);

// ---- Bag round (extended machine 2) ----

// One bag: its prize in line bets, 1 to 6 (two draws).
int64_t bagLineBets(Random& rng);
inline constexpr int32_t kBagTaps = 3;
// The prize of the round's taps in chips.
int64_t playBagRound(Random& rng, int64_t lineBet);

// ---- Ladder round (extended machines 3, 4) ----

// The first number shown (4 or 5, one draw, made before the climbs). It is shown; the prize does not
// depend on it.
int32_t ladderFirstNumber(Random& rng);
// The rungs the player climbs: 2 to 11 (one or two draws).
int32_t ladderClimbs(Random& rng);
// The prize of `climbs` rungs: rung k (from 1) pays k line bets.
int64_t ladderPrize(int32_t climbs, int64_t lineBet);

// ---- Puzzle reward (classic machine 4: five pieces; extended machine 3: six pieces) ----

// The reward of a completed puzzle in chips: (d + 1) line bets, where d is `base` one time in ten
// (one draw) and else base + a draw modulo base (two draws). ARES: base 100; JUNGLE QUEST: base 300.
int64_t puzzleReward(Random& rng, int64_t base, int64_t lineBet);
inline constexpr int64_t kAresPuzzleBase = 100;
inline constexpr int64_t kJunglePuzzleBase = 300;

// ---- Double-up (classic: one card; extended: a deck drawn at the start) ----

// Classic: the divisor of the guess for a first win of `ratio` total bets; a guess is right when a
// draw modulo the divisor is 1.
int64_t doubleUpDivisor(int64_t ratio);
struct DoubleUpGuess {
  bool right = false;
  int64_t prize = 0;  // after the guess: doubled (the first win at the first guess), or 0
};
// One classic guess (one draw).
DoubleUpGuess doubleUpGuess(Random& rng, int64_t initialWin, int64_t totalBet, int64_t prize);
// Extended: the colour of one card of the deck (0 or 1, one draw).
int32_t doubleUpDeckCard(Random& rng);

}  // namespace velmora::rules
