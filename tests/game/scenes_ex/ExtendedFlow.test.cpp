// The extended flow alone, without a scene or a director: sequences of the player's buttons, spin
// request codes and machine events, and what the flow says follows (the next spin, the level-up, the
// return to Ordinary), the status, the step, the free spins left and the two locks.
#include "game/scenes/ex/ExtendedFlow.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using present::SpinCode;
using present::SpinType;
using Step = ExtendedFlow::Step;

// One event the scene passes on to the flow.
enum class Ev {
  LongPress,  // status Auto (menuSpinLongTouch)
  AutoStop,   // status Ordinary (menuSpinAuto)
  Tap,        // a spin of the status asked for, started
  NoChips,    // a spin of the status asked for, refused for lack of chips
  Busy,       // a spin asked for, refused while spinning
  Result,     // onWin
  Free,       // onFreeSpin
  Fire,       // onFireSpin
  Level,      // the bar reports a new level
  Over,       // the over-event of the running spin; its next spin, if any, is asked for and starts
};

struct Case {
  const char* what;
  std::vector<Ev> events;
  // What the last Over said.
  std::optional<SpinType> next;
  bool levelUp;
  bool backToOrdinary;
  // The flow after the whole sequence.
  SpinType status;
  Step step;
  int freeLeft;
  bool spinLocked;
  bool barrier;
  bool pending;
};

struct Driven {
  ExtendedFlow flow;
  ExtendedFlow::AfterSpin last;
};

Driven drive(const std::vector<Ev>& events) {
  Driven d;
  ExtendedFlow& f = d.flow;
  for (Ev e : events) {
    switch (e) {
      case Ev::LongPress: f.setStatus(SpinType::Auto); break;
      case Ev::AutoStop: f.setStatus(SpinType::Ordinary); break;
      case Ev::Tap: f.spinRequested(f.status(), SpinCode::Started); break;
      case Ev::NoChips: f.spinRequested(f.status(), SpinCode::RefusedChips); break;
      case Ev::Busy: f.spinRequested(f.status(), SpinCode::RefusedSpinning); break;
      case Ev::Result: f.resultShown(); break;
      case Ev::Free: f.freeSpinsAwarded(); break;
      case Ev::Fire: f.fireSpinAwarded(); break;
      case Ev::Level: f.levelReached(); break;
      case Ev::Over:
        d.last = f.spinOver(f.spinType());
        if (d.last.next) f.spinRequested(*d.last.next, SpinCode::Started);
        break;
    }
  }
  return d;
}

// n free spins played out: each a result and its over-event.
std::vector<Ev> freeSpins(int n) {
  std::vector<Ev> v;
  for (int i = 0; i < n; ++i) {
    v.push_back(Ev::Result);
    v.push_back(Ev::Over);
  }
  return v;
}

std::vector<Ev> operator+(std::vector<Ev> a, const std::vector<Ev>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using E = std::vector<Ev>;
constexpr auto O = SpinType::Ordinary;
constexpr auto A = SpinType::Auto;
constexpr auto F = SpinType::Free;
constexpr auto X = SpinType::Fire;
constexpr auto none = std::nullopt;

TEST(ExtendedFlow, EventSequencesLeadToTheNextStep) {
  const Case cases[] = {
      // what, events, next, levelUp, backToOrdinary, status, step, free left, spin lock, barrier, pending
      {"fresh", {}, none, false, false, O, Step::Idle, 0, false, false, false},
      {"tap: spinning, controls locked", {Ev::Tap}, none, false, false, O, Step::Spinning, 0, true, false, false},
      {"result: controls live again", {Ev::Tap, Ev::Result}, none, false, false, O, Step::ResultShown, 0, false, false,
       false},
      {"ordinary spin over: waits for the player", {Ev::Tap, Ev::Result, Ev::Over}, none, false, false, O, Step::Idle, 0,
       false, false, false},
      {"refused while spinning changes nothing", {Ev::Tap, Ev::Busy}, none, false, false, O, Step::Spinning, 0, true,
       false, false},
      {"long press: the next automatic spin follows", {Ev::LongPress, Ev::Tap, Ev::Result, Ev::Over}, A, false, false, A,
       Step::Spinning, 0, true, false, false},
      {"automatic stop: the chain ends after the running spin",
       {Ev::LongPress, Ev::Tap, Ev::AutoStop, Ev::Result, Ev::Over}, none, false, false, O, Step::Idle, 0, false, false,
       false},
      {"no chips ends automatic mode", {Ev::LongPress, Ev::NoChips}, none, false, false, O, Step::Idle, 0, false, false,
       false},
      {"level-up in an automatic chain ends it and shows",
       {Ev::LongPress, Ev::Tap, Ev::Level, Ev::Result, Ev::Over}, none, true, true, O, Step::Idle, 0, false, false,
       false},
      {"level-up after an ordinary spin shows at once", {Ev::Tap, Ev::Level, Ev::Result, Ev::Over}, none, true, true, O,
       Step::Idle, 0, false, false, false},
      {"scatter: ten free spins, the first starts", {Ev::Tap, Ev::Result, Ev::Free, Ev::Over}, F, false, false, F,
       Step::Spinning, 10, true, true, false},
      {"free spins count down after each is over", E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + freeSpins(3), F,
       false, false, F, Step::Spinning, 7, true, true, false},
      {"scatter in automatic mode turns into free spins", {Ev::LongPress, Ev::Tap, Ev::Result, Ev::Free, Ev::Over}, F,
       false, false, F, Step::Spinning, 10, true, true, false},
      {"ten free spins end at Ordinary, barrier off", E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + freeSpins(10), none,
       false, true, O, Step::Idle, 0, false, false, false},
      {"automatic chain won into free spins ends at Ordinary",
       E{Ev::LongPress, Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + freeSpins(10), none, false, true, O, Step::Idle, 0,
       false, false, false},
      {"a level-up in free spins waits", E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over, Ev::Level} + freeSpins(4), F,
       false, false, F, Step::Spinning, 6, true, true, true},
      {"and shows at the end of the run",
       E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over, Ev::Level} + freeSpins(10), none, true, true, O, Step::Idle, 0, false,
       false, false},
      {"a scatter in a free spin resets to ten, counted after it is over",
       E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + freeSpins(5) + E{Ev::Result, Ev::Free, Ev::Over}, F, false, false, F,
       Step::Spinning, 9, true, true, false},
      {"fire spin: one fire spin starts, barrier on", {Ev::Tap, Ev::Result, Ev::Fire, Ev::Over}, X, false, false, X,
       Step::Spinning, 0, true, true, false},
      {"fire spin over: Ordinary, barrier off", {Ev::Tap, Ev::Result, Ev::Fire, Ev::Over, Ev::Result, Ev::Over}, none,
       false, true, O, Step::Idle, 0, false, false, false},
      {"a level-up in the fire spin stays pending",
       {Ev::Tap, Ev::Result, Ev::Fire, Ev::Over, Ev::Level, Ev::Result, Ev::Over}, none, false, true, O, Step::Idle, 0,
       false, false, true},
      {"a fire spin won in a free spin is played once that free spin is over",
       E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + E{Ev::Result, Ev::Fire, Ev::Over}, X, false, false, X,
       Step::Spinning, 9, true, true, false},
      {"then the free spins left go on",
       E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + E{Ev::Result, Ev::Fire, Ev::Over} + E{Ev::Result, Ev::Over}, F,
       false, false, F, Step::Spinning, 9, true, true, false},
      {"and end at Ordinary",
       E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + E{Ev::Result, Ev::Fire, Ev::Over} + E{Ev::Result, Ev::Over} +
           freeSpins(9),
       none, false, true, O, Step::Idle, 0, false, false, false},
      {"free spins won with the fire spin are played after it",
       {Ev::Tap, Ev::Result, Ev::Free, Ev::Fire, Ev::Over, Ev::Result, Ev::Over}, F, false, false, F, Step::Spinning,
       10, true, true, false},
      {"all ten of them",
       E{Ev::Tap, Ev::Result, Ev::Free, Ev::Fire, Ev::Over, Ev::Result, Ev::Over} + freeSpins(10), none, false, true, O,
       Step::Idle, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Driven d = drive(c.events);
    EXPECT_EQ(d.last.next, c.next);
    EXPECT_EQ(d.last.showLevelUp, c.levelUp);
    EXPECT_EQ(d.last.backToOrdinary, c.backToOrdinary);
    EXPECT_EQ(d.flow.status(), c.status);
    EXPECT_EQ(d.flow.step(), c.step);
    EXPECT_EQ(d.flow.freeSpinsLeft(), c.freeLeft);
    EXPECT_EQ(d.flow.spinLocked(), c.spinLocked);
    EXPECT_EQ(d.flow.controlsLive(), !c.spinLocked);
    EXPECT_EQ(d.flow.barrier(), c.barrier);
    EXPECT_EQ(d.flow.levelUpPending(), c.pending);
  }
}

TEST(ExtendedFlow, OnlyTheFireSpinsEndSendsTheLobbyMessageAndLiftsTheBarrier) {
  const Driven fire = drive({Ev::Tap, Ev::Result, Ev::Fire, Ev::Over, Ev::Result, Ev::Over});
  EXPECT_TRUE(fire.last.fireSpinOver);
  EXPECT_TRUE(fire.last.liftBarrier);
  const Driven free = drive(E{Ev::Tap, Ev::Result, Ev::Free, Ev::Over} + freeSpins(10));
  EXPECT_FALSE(free.last.fireSpinOver);
  EXPECT_TRUE(free.last.liftBarrier);
  // A fire spin with free spins after it sends the message at its end and keeps the barrier.
  const Driven fireThenFree = drive({Ev::Tap, Ev::Result, Ev::Free, Ev::Fire, Ev::Over, Ev::Result, Ev::Over});
  EXPECT_TRUE(fireThenFree.last.fireSpinOver);
  EXPECT_FALSE(fireThenFree.last.liftBarrier);
  const Driven ordinary = drive({Ev::Tap, Ev::Level, Ev::Result, Ev::Over});
  EXPECT_FALSE(ordinary.last.fireSpinOver);
  EXPECT_FALSE(ordinary.last.liftBarrier);
}

TEST(ExtendedFlow, TheDoubleButtonWaitsOutFreeSpinsAndTheFireSpin) {
  EXPECT_TRUE(drive({Ev::Tap, Ev::Result}).flow.doubleAllowed());
  EXPECT_TRUE(drive({Ev::LongPress, Ev::Tap, Ev::Result}).flow.doubleAllowed());
  EXPECT_FALSE(drive({Ev::Tap, Ev::Free}).flow.doubleAllowed());
  EXPECT_FALSE(drive({Ev::Tap, Ev::Fire}).flow.doubleAllowed());
}

}  // namespace
}  // namespace velmora
