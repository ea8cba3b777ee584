// The reel machine of each machine namespace: SlotMachine, the machine of the namespace's
// presentation record, with the namespace's observer form (SlotMachineObserver) and the names of its
// parts (SlotReel, SlotItem, GameLine). The scenes write velmora::slotszeus::SlotMachine::create().
// A classic machine spins with spin(bet, freeSpin), an extended one with spin(bet, spinType); the
// four extended machines share one observer form, velmora::SlotMachineObserver.
//
// Everything a machine does is SlotMachineBase's, read from its record; the classes below only name
// the record and the spin of their generation.
#pragma once

#include <cstdint>

#include "engine/core/Ref.hpp"
#include "game/slots/present/GameLine.hpp"
#include "game/slots/present/Observers.hpp"
#include "game/slots/present/Presentation.hpp"
#include "game/slots/present/SlotItem.hpp"
#include "game/slots/present/SlotMachineBase.hpp"
#include "game/slots/present/SlotReel.hpp"

// Classic machine 1: spinning reels, the egg column's bonus cells, the fire check.
namespace velmora::slotsaethra {

using SlotMachineObserver = present::ClassicReelObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slotsaethra")); }
  present::SpinCode spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slotsaethra

// Classic machine 4: spinning reels, the puzzle pieces, the fire check.
namespace velmora::slotsares {

using SlotMachineObserver = present::ClassicReelObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slotsares")); }
  present::SpinCode spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slotsares

// Classic machine 6: spinning reels, the plain bonus, the fire check.
namespace velmora::slots6 {

using SlotMachineObserver = present::ClassicReelObserver2;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slots6")); }
  present::SpinCode spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slots6

// Classic machine 7: spinning reels, the plain bonus, the fire check.
namespace velmora::slots7 {

using SlotMachineObserver = present::ClassicReelObserver2;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slots7")); }
  present::SpinCode spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slots7

// Classic machine 3: falling symbols with the cascade multiplier.
namespace velmora::slotshera {

using SlotMachineObserver = present::FallingSymbolObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slotshera")); }
  present::SpinCode spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slotshera

// Classic machine 2: falling symbols, the jackpot board's bonus.
namespace velmora::slotszeus {

using SlotMachineObserver = present::FallingSymbolObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slotszeus")); }
  present::SpinCode spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slotszeus

// Classic machine 5: falling symbols, the risk bonus.
namespace velmora::slots5 {

using SlotMachineObserver = present::FallingSymbolObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slots5")); }
  present::SpinCode spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slots5

// Extended machine 1: the egg column's bonus cells, the fire spin.
namespace velmora::slots1 {

using SlotMachineObserver = velmora::SlotMachineObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slots1")); }
  present::SpinCode spin(int64_t lineBet, present::SpinType type) { return spinExtended(lineBet, type); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slots1

// Extended machine 2: the bags bonus, the fire spin.
namespace velmora::slots2 {

using SlotMachineObserver = velmora::SlotMachineObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slots2")); }
  present::SpinCode spin(int64_t lineBet, present::SpinType type) { return spinExtended(lineBet, type); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slots2

// Extended machine 3: the higher-or-lower bonus, the puzzle blades.
namespace velmora::slots3 {

using SlotMachineObserver = velmora::SlotMachineObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slots3")); }
  present::SpinCode spin(int64_t lineBet, present::SpinType type) { return spinExtended(lineBet, type); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slots3

// Extended machine 4: the higher-or-lower bonus.
namespace velmora::slots4 {

using SlotMachineObserver = velmora::SlotMachineObserver;
using SlotReel = present::SlotReel;
using SlotItem = present::SlotItem;
using GameLine = present::GameLine;

class SlotMachine : public present::SlotMachineBase {
 public:
  static SlotMachine* create() { return stage::initAndAutorelease(new SlotMachine); }
  bool init() override { return initWith(present::presentation("slots4")); }
  present::SpinCode spin(int64_t lineBet, present::SpinType type) { return spinExtended(lineBet, type); }

 protected:
  SlotMachine() = default;
};

}  // namespace velmora::slots4
