// The events through which a reel machine reports a spin to its scene, in the four forms the
// machines use, and the codes and types of a spin request. The operations, their spellings and
// their order are the interface the scenes implement. They are pure interfaces: the scene that
// implements one outlives its machine, and nothing is ever deleted through them (hence the
// protected, non-virtual destructors).
//
// A scene implements its form through ObserverAdapter (below), which gives every operation of every
// form an empty body, so the scene overrides only the events it uses. The machine sends each event
// to its observer in the form of its style; which events a style sends, and when, is the machine's
// (SlotMachineBase).
//
// Points are in scene (design) coordinates; amounts are chips; `delay` is how long the scene
// should wait before it shows the win.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.hpp"
#include "game/slots/common/SlotTypes.hpp"
#include "game/slots/rules/SpinType.hpp"

namespace velmora::present {

// What a spin request answers.
enum class SpinCode : int {
  Started = 0,
  RefusedSpinning = 1,      // a spin is running; nothing changed
  RefusedChips = 2,         // not enough chips; nothing changed
  StartedBoosterReset = 3,  // started, but the boosters could not pay: the booster multiple is 1 again
};

// True for the two codes of a spin that runs.
constexpr bool spinStarted(SpinCode code) {
  return code == SpinCode::Started || code == SpinCode::StartedBoosterReset;
}

// The kind of an extended spin.
using rules::SpinType;

// The classic spinning-reel machines slotsaethra and slotsares (11 events).
class ClassicReelObserver {
 public:
  virtual void onSpinOver() = 0;
  virtual void onGetDiamond(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetXP(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onBonus(std::vector<slotmath::SlotCell> cells) = 0;
  virtual void onFreeSpin(int count) = 0;
  virtual void onGetChest() = 0;
  virtual void onWin(int64_t amount, float delay) = 0;
  virtual void onEachWin(int64_t amount) = 0;
  virtual void onUpdatMultiple(int count) = 0;
  virtual void onFireSpin() = 0;

 protected:
  ~ClassicReelObserver() = default;
};

// The classic spinning-reel machines slots6 and slots7 (12 events: a bonus without cells too).
class ClassicReelObserver2 {
 public:
  virtual void onSpinOver() = 0;
  virtual void onGetDiamond(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetXP(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onBonus(std::vector<slotmath::SlotCell> cells) = 0;
  virtual void onBonus() = 0;
  virtual void onFreeSpin(int count) = 0;
  virtual void onGetChest() = 0;
  virtual void onWin(int64_t amount, float delay) = 0;
  virtual void onEachWin(int64_t amount) = 0;
  virtual void onUpdatMultiple(int count) = 0;
  virtual void onFireSpin() = 0;

 protected:
  ~ClassicReelObserver2() = default;
};

// The classic falling-symbol machines slotshera, slotszeus and slots5 (10 events).
class FallingSymbolObserver {
 public:
  virtual void onSpinOver() = 0;
  virtual void onGetDiamond(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetXP(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onBonus() = 0;
  virtual void onFreeSpin(int count) = 0;
  virtual void onGetChest() = 0;
  virtual void onWin(int64_t amount) = 0;
  virtual void onEachWin(int64_t amount) = 0;
  virtual void onUpdatMultiple(int count) = 0;

 protected:
  ~FallingSymbolObserver() = default;
};

}  // namespace velmora::present

namespace velmora {

// The extended machines slots1 .. slots4 share one interface (15 events). The over-event follows
// the spin type: 0 onSpinOver, 1 onAutoSpinOver, 2 onFreeSpinOver, 3 onFireSpinOver.
class SlotMachineObserver {
 public:
  virtual void onFive() = 0;
  virtual void onSpinOver() = 0;
  virtual void onFreeSpinOver() = 0;
  virtual void onAutoSpinOver() = 0;
  virtual void onFireSpinOver() = 0;
  virtual void onGetDiamond(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetXP(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onGetPuzzle(stage::Vec2 from, stage::Vec2 to) = 0;
  virtual void onBonus(std::vector<slotmath::SlotCell> cells) = 0;
  virtual void onFreeSpin(int count) = 0;
  virtual void onGetChest() = 0;
  virtual void onWin(int64_t amount, float delay) = 0;
  virtual void onEachWin(int64_t amount) = 0;
  virtual void onUpdatMultiple(int count) = 0;
  virtual void onFireSpin() = 0;

 protected:
  ~SlotMachineObserver() = default;
};

}  // namespace velmora

namespace velmora::present {

// Every operation of the four forms with an empty body. A scene (or any other observer) derives
// from it and overrides what it uses; a machine holds its observer as an ObserverAdapter, whatever
// its form. An operation that several forms share is one operation here.
class ObserverAdapter : public ClassicReelObserver,
                        public ClassicReelObserver2,
                        public FallingSymbolObserver,
                        public velmora::SlotMachineObserver {
 public:
  void onFive() override {}
  void onSpinOver() override {}
  void onFreeSpinOver() override {}
  void onAutoSpinOver() override {}
  void onFireSpinOver() override {}
  void onGetDiamond(stage::Vec2, stage::Vec2) override {}
  void onGetXP(stage::Vec2, stage::Vec2) override {}
  void onGetPuzzle(stage::Vec2, stage::Vec2) override {}
  void onBonus(std::vector<slotmath::SlotCell>) override {}
  void onBonus() override {}
  void onFreeSpin(int) override {}
  void onGetChest() override {}
  void onWin(int64_t, float) override {}
  void onWin(int64_t) override {}
  void onEachWin(int64_t) override {}
  void onUpdatMultiple(int) override {}
  void onFireSpin() override {}

 protected:
  ObserverAdapter() = default;
  ~ObserverAdapter() = default;
};

}  // namespace velmora::present
