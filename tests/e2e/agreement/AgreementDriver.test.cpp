// The agreement driver keeps the books: it plays exactly the spins asked for, stakes 50 line bets
// for each, and what it says was returned is what reached the account; the same seed plays the
// same run again.
#include "tests/e2e/agreement/AgreementDriver.hpp"

#include <gtest/gtest.h>

#include "engine/base/Log.hpp"

namespace velmora::agreement {
namespace {

Options optionsFor(const char* machine, int64_t spins) {
  Options o;
  o.machine = machine;
  o.spins = spins;
  o.seed = 11;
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

TEST(AgreementDriver, PlaysTheSpinsAskedForAndReturnsWhatReachedTheAccount) {
  stage::setLogToStderr(false);
  struct Case {
    const char* machine;
    int64_t spins;
  } cases[] = {{"zeus", 14}, {"night-fortune", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    const Result r = play(optionsFor(c.machine, c.spins));
    expectBooksKept(r, c.spins);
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
