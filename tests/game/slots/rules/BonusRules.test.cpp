/*
 * Runs the bonus rounds on seeded generators and checks three things: how many draws a rule takes,
 * what it pays on average, and the exact prizes and limits of a round. The draw count matters
 * because rules share one generator, so one draw more or less shifts every result after it.
 * Averages are judged against their own standard error, and fixed seeds make a run repeatable.
 * Rules are called as plain functions on a Random, except that RiskBonus keeps its tries and prize
 * between calls.
 */
#include "game/slots/rules/BonusRules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace velmora::rules {
namespace {

// The draws a rule takes: the generator's state after it against the same generator stepped.
template <typename Rule>
int drawsOf(Rule rule, long seed) {
  Lrand48 start;
  start.seed(seed);
  Random rng(start);
  rule(rng);
  Lrand48 stepped = start;
  // Tries 0 to 9 steps and returns the first count that fits, so a rule taking ten draws or more
  // ends in -1.
  for (int n = 0; n < 10; ++n, stepped.next()) {
    // The rule's generator now stands where `start` stepped n times stands: the next draws agree.
    Random a(stepped);
    // A fresh copy for each n, because comparing uses up draws and rng must stay where the rule
    // left it.
    Random b = rng;
    bool same = true;
    // One equal draw could be chance; eight in a row make a false match very unlikely.
    for (int i = 0; i < 8; ++i) same = same && a.draw() == b.draw();
    if (same) return n;
  }
  return -1;
}

// The mean of a rule's value over many rounds and its standard error.
std::pair<double, double> meanOf(const std::function<double(Random&)>& rule, int rounds, long seed) {
  Random rng(seed);
  double sum = 0;
  double squares = 0;
  for (int i = 0; i < rounds; ++i) {
    const double v = rule(rng);
    sum += v;
    squares += v * v;
  }
  const double mean = sum / rounds;
  // Rounding can push the variance of a nearly constant rule slightly below zero, so it is held at
  // 0 before the root.
  return {mean, std::sqrt(std::max(0.0, squares / rounds - mean * mean) / rounds)};
}

TEST(BonusRules, EachRuleTakesItsDrawsInTheRoundsOrder) {
  for (long seed = 1; seed < 40; ++seed) {
    EXPECT_EQ(drawsOf([](Random& r) { return riskBonusMultiple(r); }, seed), 2) << seed;
    EXPECT_EQ(drawsOf([](Random& r) { return bagLineBets(r); }, seed), 2) << seed;
    EXPECT_EQ(drawsOf([](Random& r) { return ladderFirstNumber(r); }, seed), 1) << seed;
    EXPECT_EQ(drawsOf([](Random& r) { return doubleUpDeckCard(r); }, seed), 1) << seed;
    EXPECT_EQ(drawsOf([](Random& r) { return doubleUpGuess(r, 100, 50, 0); }, seed), 1) << seed;
    const int climbs = drawsOf([](Random& r) { return ladderClimbs(r); }, seed);
    // The second draw is needed only where a band offers a choice, such as 3 or 4 rungs. The risk
    // and bag rules differ: they take two draws even when the result is fixed.
    EXPECT_TRUE(climbs == 1 || climbs == 2) << seed;
    EXPECT_EQ(drawsOf([](Random& r) { return playBagRound(r, 3); }, seed), 6) << seed;
    const int puzzle = drawsOf([](Random& r) { return puzzleReward(r, 100, 1); }, seed);
    EXPECT_TRUE(puzzle == 1 || puzzle == 2) << seed;
    EXPECT_EQ(drawsOf([](Random& r) { return playRiskBonus(r, 3, RiskChoice::RiskToEnd); }, seed), 6) << seed;
    EXPECT_EQ(drawsOf([](Random& r) { return playRiskBonus(r, 3, RiskChoice::TakeFirst); }, seed), 2) << seed;
  }
}

TEST(BonusRules, PrizesFollowTheirTablesOnAverage) {
  // Risk: 5 % 250..450, 15 % 200 or 250, 30 % 150 or 200, else 100: 153.75 line bets.
  // Bag: 5 % 2..6, 10 % 1 or 2, else 1: 1.2 line bets. Ladder: 1 % 11 rungs, 9 % 7, 40 % 3 or 4,
  // else 2 or 3, paying k (k + 1) / 2 line bets: 8.63.
  const struct {
    const char* name;
    std::function<double(Random&)> rule;
    // Worked from the tables, for example the bag: 0.05 x 4 + 0.1 x 1.5 + 0.85 x 1 = 1.2. The
    // double-up case wins 500 one time in three, as 500 / 50 = 10 falls under divisor 3.
    double expected;
  } cases[] = {
      {"risk", [](Random& r) { return static_cast<double>(riskBonusMultiple(r)); }, 153.75},
      {"bag", [](Random& r) { return static_cast<double>(bagLineBets(r)); }, 1.2},
      {"ladder", [](Random& r) { return static_cast<double>(ladderPrize(ladderClimbs(r), 1)); }, 8.63},
      {"classic double-up, first guess on 10 total bets",
       [](Random& r) { return static_cast<double>(doubleUpGuess(r, 500, 50, 0).prize); }, 500.0 / 3},
      {"ARES puzzle", [](Random& r) { return static_cast<double>(puzzleReward(r, 100, 1)); }, 0.1 * 101 + 0.9 * 150.5},
      {"JUNGLE QUEST puzzle", [](Random& r) { return static_cast<double>(puzzleReward(r, 300, 2)); }, 2 * (0.1 * 301 + 0.9 * 450.5)},
      {"deck card", [](Random& r) { return static_cast<double>(doubleUpDeckCard(r)); }, 0.5},
  };
  for (const auto& c : cases) {
    const auto [mean, error] = meanOf(c.rule, 400000, 7);
    EXPECT_NEAR(mean, c.expected, 5 * error) << c.name;
  }
}

TEST(BonusRules, RoundsKeepTheirTriesAndPrizes) {
  Random rng(3);
  RiskBonus round;
  round.lineBet = 20;
  EXPECT_EQ(round.take(), 0) << "before any risk the prize is 0";
  round = RiskBonus{};
  round.lineBet = 20;
  for (int i = 0; i < 3; ++i) {
    const int64_t p = round.risk(rng);
    EXPECT_EQ(p % 20, 0);
    EXPECT_GE(p, 100 * 20);
    EXPECT_LE(p, 450 * 20);
  }
  // Three risks use up the tries; a further call returns the held prize unchanged.
  EXPECT_EQ(round.tries, 0);
  const int64_t last = round.prize;
  EXPECT_EQ(round.risk(rng), last) << "no fourth risk";
  EXPECT_EQ(round.take(), last);

  const struct {
    int32_t climbs;
    int64_t prize;
  } ladder[] = {{0, 0}, {2, 3}, {3, 6}, {4, 10}, {7, 28}, {11, 66}};
  // Climbing k rungs pays 1 + 2 + ... + k line bets, so 4 rungs at a line bet of 5 pay 50.
  for (const auto& l : ladder) EXPECT_EQ(ladderPrize(l.climbs, 5), 5 * l.prize) << l.climbs;

  const struct {
    int64_t ratio, divisor;
  } divisors[] = {{0, 3}, {20, 3}, {21, 10}, {100, 10}, {101, 30}};
  // The pairs sit on the edges: up to 20 the divisor is 3, from 21 to 100 it is 10, and at 101 it
  // is 30.
  for (const auto& d : divisors) EXPECT_EQ(doubleUpDivisor(d.ratio), d.divisor) << d.ratio;
  // A right first guess pays the first win, the next ones double; a wrong one loses all.
  bool sawRight = false;
  bool sawWrong = false;
  for (int i = 0; i < 200; ++i) {
    const DoubleUpGuess first = doubleUpGuess(rng, 300, 50, 0);
    const DoubleUpGuess next = doubleUpGuess(rng, 300, 50, 600);
    EXPECT_EQ(first.prize, first.right ? 300 : 0);
    EXPECT_EQ(next.prize, next.right ? 1200 : 0);
    sawRight = sawRight || first.right;
    sawWrong = sawWrong || !first.right;
  }
  // Without both results among the guesses, one side of the prize checks above would have gone
  // untested.
  EXPECT_TRUE(sawRight && sawWrong);
}

}  // namespace
}  // namespace velmora::rules
