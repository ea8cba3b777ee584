// The agreement driver keeps the books: it plays exactly the spins asked for, stakes 50 line bets
// for each, and what it says was returned is what reached the account; the same seed plays the
// same run again.
#include "tests/e2e/agreement/AgreementDriver.hpp"

#include <gtest/gtest.h>

#include "engine/base/Log.hpp"

namespace velmora::agreement {
namespace {

Options optionsFor(const char* machine, int64_t spins, long seed = 11) {
  Options o;
  o.machine = machine;
  o.spins = spins;
  o.seed = seed;
  o.sessionSpins = 10;  // a second session in the run
  o.resourceRoot = VELMORA_BINARY_DIR "/assets";
  return o;
}

void expectBooksKept(const Result& r, int64_t spins) {
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.spins, spins);
  ASSERT_GT(r.lineBet, 0);
  EXPECT_EQ(r.staked, spins * 50 * r.lineBet);
  EXPECT_EQ(r.endChips, r.startChips - r.staked + r.returned + r.byWhere[static_cast<int>(Where::Level)]);
  int64_t sum = 0;
  for (int w = 0; w < kWheres; ++w) {
    if (w != static_cast<int>(Where::Level)) sum += r.byWhere[static_cast<std::size_t>(w)];
  }
  EXPECT_EQ(sum, r.returned);
  EXPECT_GE(r.byWhere[static_cast<int>(Where::Lines)], 0);
  EXPECT_EQ(r.sessions, (spins + 9) / 10);
  EXPECT_GT(r.experience, 0);
}

// Each seed was picked so that its spins open what the case names; the run must get through it
// (a round left unanswered ends the run with an error) and count its chips where they belong.
TEST(AgreementDriver, PlaysTheSpinsAskedForAndReturnsWhatReachedTheAccount) {
  stage::setLogToStderr(false);
  struct Case {
    const char* machine;
    int64_t spins;
    long seed;
    Where opens;
  } cases[] = {
      {"zeus", 14, 13, Where::Bonus},              // ZEUS' board
      {"apollo", 12, 11, Where::Bonus},            // the risk bonus
      {"night-fortune", 12, 11, Where::Bonus},     // the bags
      {"night-fortune", 12, 16, Where::FreeSpins}, // ten free spins, twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.machine << " seed " << c.seed);
    const Result r = play(optionsFor(c.machine, c.spins, c.seed));
    expectBooksKept(r, c.spins);
    EXPECT_GT(r.byWhere[static_cast<int>(c.opens)], 0);
    if (c.opens == Where::Bonus) {
      EXPECT_GE(r.bonusRounds, 1);
    } else {
      EXPECT_GE(r.freeSpinChains, 1);
    }
  }
  stage::setLogToStderr(true);
}

TEST(AgreementDriver, TheSameSeedPlaysTheSameRun) {
  stage::setLogToStderr(false);
  const Result a = play(optionsFor("athena", 8));
  const Result b = play(optionsFor("athena", 8));
  stage::setLogToStderr(true);
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(a.json().substr(0, a.json().find("\"wall_seconds\"")), b.json().substr(0, b.json().find("\"wall_seconds\"")));
}

TEST(AgreementDriver, NamesAMachineItDoesNotKnow) {
  const Result r = play(optionsFor("no-such-machine", 3));
  EXPECT_NE(r.error.find("no-such-machine"), std::string::npos);
  EXPECT_EQ(r.spins, 0);
}

}  // namespace
}  // namespace velmora::agreement
