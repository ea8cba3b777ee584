// The names each machine namespace gives its reel machine on screen: SlotMachine (a thin type that
// builds the machine of its own presentation record), SlotMachineObserver (the namespace's observer
// form), SlotReel, SlotItem and GameLine. The scenes write velmora::slotszeus::SlotMachine::create().
#pragma once

#include "engine/core/Ref.hpp"
#include "game/slots/present/GameLine.hpp"
#include "game/slots/present/Observers.hpp"
#include "game/slots/present/SlotItem.hpp"
#include "game/slots/present/SlotMachineBase.hpp"
#include "game/slots/present/SlotReel.hpp"

// One classic namespace: spin(bet, freeSpin).
#define VELMORA_CLASSIC_REEL_MACHINE(NS, OBSERVER)                                               \
  namespace velmora::NS {                                                                        \
  using SlotMachineObserver = ::velmora::present::OBSERVER;                                      \
  using SlotReel = ::velmora::present::SlotReel;                                                 \
  using SlotItem = ::velmora::present::SlotItem;                                                 \
  using GameLine = ::velmora::present::GameLine;                                                 \
  class SlotMachine : public ::velmora::present::ObservedMachine<SlotMachineObserver> {          \
   public:                                                                                       \
    static SlotMachine* create() { return ::stage::initAndAutorelease(new SlotMachine); }        \
    bool init() override { return initWith(::velmora::present::presentation(#NS)); }             \
    int spin(int64_t lineBet, bool free) { return spinClassic(lineBet, free); }                  \
                                                                                                 \
   protected:                                                                                    \
    SlotMachine() = default;                                                                     \
  };                                                                                             \
  }

// One extended namespace: spin(bet, spinType), the shared observer interface.
#define VELMORA_EXTENDED_REEL_MACHINE(NS)                                                        \
  namespace velmora::NS {                                                                        \
  using SlotMachineObserver = ::velmora::SlotMachineObserver;                                    \
  using SlotReel = ::velmora::present::SlotReel;                                                 \
  using SlotItem = ::velmora::present::SlotItem;                                                 \
  using GameLine = ::velmora::present::GameLine;                                                 \
  class SlotMachine : public ::velmora::present::ObservedMachine<SlotMachineObserver> {          \
   public:                                                                                       \
    static SlotMachine* create() { return ::stage::initAndAutorelease(new SlotMachine); }        \
    bool init() override { return initWith(::velmora::present::presentation(#NS)); }             \
    int spin(int64_t lineBet, int type) { return spinExtended(lineBet, type); }                  \
                                                                                                 \
   protected:                                                                                    \
    SlotMachine() = default;                                                                     \
  };                                                                                             \
  }

VELMORA_CLASSIC_REEL_MACHINE(slotsaethra, ClassicReelObserver)
VELMORA_CLASSIC_REEL_MACHINE(slotsares, ClassicReelObserver)
VELMORA_CLASSIC_REEL_MACHINE(slots6, ClassicReelObserver2)
VELMORA_CLASSIC_REEL_MACHINE(slots7, ClassicReelObserver2)
VELMORA_CLASSIC_REEL_MACHINE(slotshera, FallingSymbolObserver)
VELMORA_CLASSIC_REEL_MACHINE(slotszeus, FallingSymbolObserver)
VELMORA_CLASSIC_REEL_MACHINE(slots5, FallingSymbolObserver)
VELMORA_EXTENDED_REEL_MACHINE(slots1)
VELMORA_EXTENDED_REEL_MACHINE(slots2)
VELMORA_EXTENDED_REEL_MACHINE(slots3)
VELMORA_EXTENDED_REEL_MACHINE(slots4)

#undef VELMORA_CLASSIC_REEL_MACHINE
#undef VELMORA_EXTENDED_REEL_MACHINE
