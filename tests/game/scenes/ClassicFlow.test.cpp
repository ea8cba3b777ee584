// The classic flow alone, without a scene or a director: sequences of spin request codes, machine
// events and the end of the win display, and what the flow says follows (the next free spin, the
// spin button), the step, the lock and the free-spin count it works on.
#include "game/scenes/ClassicFlow.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using present::SpinCode;
using Step = ClassicFlow::Step;

enum class Ev {
  Tap,         // the spin button's spin, started
  TapReset,    // started with the boosters used up
  NoChips,     // refused for lack of chips
  Busy,        // refused while spinning
  Award7,      // a scatter awarded 7 free spins
  Award15,     // 15
  WinLater,    // the win arrived; its display ends after a delay
  WinShown,    // the win display is over
  Over,        // the spin is over: the next free spin, if any, is asked for and starts
  OverRefused, // the spin is over: the next free spin, if any, is refused by the machine
  Bonus,       // a bonus round pushed over the scene
  Enter,       // the scene entered again (the round popped)
};

struct Case {
  const char* what;
  std::vector<Ev> events;
  bool freeSpinTaken;  // by the last Over
  bool spinButtonBack; // by the last WinShown
  Step step;
  bool locked;
  int freeSpins;
};

struct Driven {
  ClassicFlow flow;
  int freeSpins = 0;
  bool taken = false;
  bool back = false;
};

Driven drive(const std::vector<Ev>& events) {
  Driven d;
  ClassicFlow& f = d.flow;
  for (Ev e : events) {
    switch (e) {
      case Ev::Tap: f.spinRequested(SpinCode::Started); break;
      case Ev::TapReset: f.spinRequested(SpinCode::StartedBoosterReset); break;
      case Ev::NoChips: f.spinRequested(SpinCode::RefusedChips); break;
      case Ev::Busy: f.spinRequested(SpinCode::RefusedSpinning); break;
      case Ev::Award7: f.freeSpinsAwarded(7, d.freeSpins); break;
      case Ev::Award15: f.freeSpinsAwarded(15, d.freeSpins); break;
      case Ev::WinLater: f.winShowing(); break;
      case Ev::WinShown: d.back = f.winShown(d.freeSpins); break;
      case Ev::Over:
      case Ev::OverRefused:
        d.taken = f.takeFreeSpin(d.freeSpins);
        if (d.taken) f.freeSpinRequested(e == Ev::Over);
        break;
      case Ev::Bonus: f.bonusStarted(); break;
      case Ev::Enter: f.sceneEntered(); break;
    }
  }
  return d;
}

std::vector<Ev> operator+(std::vector<Ev> a, const std::vector<Ev>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Ev> played(int n) {
  std::vector<Ev> v;
  for (int i = 0; i < n; ++i) v.insert(v.end(), {Ev::WinLater, Ev::WinShown, Ev::Over});
  return v;
}

using E = std::vector<Ev>;

TEST(ClassicFlow, EventSequencesLeadToTheNextStep) {
  const Case cases[] = {
      // what, events, free spin taken, spin button back, step, locked, free spins
      {"fresh", {}, false, false, Step::Idle, false, 0},
      {"started: locked", {Ev::Tap}, false, false, Step::Spinning, true, 0},
      {"boosters used up: locked as well", {Ev::TapReset}, false, false, Step::Spinning, true, 0},
      {"no chips: not locked", {Ev::NoChips}, false, false, Step::Idle, false, 0},
      {"refused while spinning changes nothing", {Ev::Tap, Ev::Busy}, false, false, Step::Spinning, true, 0},
      {"win on the labels, display pending", {Ev::Tap, Ev::WinLater}, false, false, Step::WinShowing, true, 0},
      {"win shown: unlocked, spin button back", {Ev::Tap, Ev::WinLater, Ev::WinShown}, false, true, Step::Idle, false,
       0},
      {"over without free spins: waits", {Ev::Tap, Ev::WinLater, Ev::WinShown, Ev::Over}, false, true, Step::Idle,
       false, 0},
      {"scatter: seven free spins, the first starts locked",
       {Ev::Tap, Ev::Award7, Ev::WinLater, Ev::WinShown, Ev::Over}, true, false, Step::Spinning, true, 6},
      {"the spin button stays off while free spins are left",
       E{Ev::Tap, Ev::Award7, Ev::WinLater, Ev::WinShown, Ev::Over} + E{Ev::WinLater, Ev::WinShown}, true, false,
       Step::Idle, false, 6},
      {"the last free spin: the button comes back after its win",
       E{Ev::Tap, Ev::Award7, Ev::WinLater, Ev::WinShown, Ev::Over} + played(6) + E{Ev::WinLater, Ev::WinShown},
       true, true, Step::Idle, false, 0},
      {"after the run: nothing more", E{Ev::Tap, Ev::Award7} + played(8), false, true, Step::Idle, false, 0},
      {"five or more scatters: fifteen", {Ev::Tap, Ev::Award15, Ev::WinLater, Ev::WinShown, Ev::Over}, true, false,
       Step::Spinning, true, 14},
      {"an award in a run replaces what is left",
       E{Ev::Tap, Ev::Award15} + played(5) + E{Ev::Award7, Ev::WinLater, Ev::WinShown, Ev::Over}, true, false,
       Step::Spinning, true, 6},
      {"a refused free spin keeps the barrier", {Ev::Tap, Ev::Award7, Ev::WinLater, Ev::WinShown, Ev::OverRefused},
       true, false, Step::Idle, true, 6},
      {"a bonus round over the scene", {Ev::Tap, Ev::WinLater, Ev::Bonus}, false, false, Step::BonusRound, true, 0},
      {"the win shown under the round", {Ev::Tap, Ev::WinLater, Ev::Bonus, Ev::WinShown}, false, true,
       Step::BonusRound, false, 0},
      {"back from the round", {Ev::Tap, Ev::WinLater, Ev::Bonus, Ev::WinShown, Ev::Enter}, false, true, Step::Idle,
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Driven d = drive(c.events);
    EXPECT_EQ(d.taken, c.freeSpinTaken);
    EXPECT_EQ(d.back, c.spinButtonBack);
    EXPECT_EQ(d.flow.step(), c.step);
    EXPECT_EQ(d.flow.locked(), c.locked);
    EXPECT_EQ(d.freeSpins, c.freeSpins);
  }
}

TEST(ClassicFlow, TheBetAndDoubleButtonsWaitOutAFreeSpinRun) {
  EXPECT_TRUE(ClassicFlow::betsLive(0));
  EXPECT_FALSE(ClassicFlow::betsLive(3));
  EXPECT_TRUE(ClassicFlow::doubleAllowed(40, 0));
  EXPECT_FALSE(ClassicFlow::doubleAllowed(0, 0));
  EXPECT_FALSE(ClassicFlow::doubleAllowed(40, 2));
}

}  // namespace
}  // namespace velmora
