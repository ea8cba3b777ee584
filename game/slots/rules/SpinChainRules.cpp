/*
 * Decides what follows a spin. featuresOf gives a machine's fixed record, triggersOf checks the
 * spin's counters against that record, and extendedNextSpin then picks the spin that starts by
 * itself, if there is one. The functions keep nothing between calls: the extended flow lives in
 * the caller's status and freeSpinsLeft, which the awards must have updated before
 * extendedNextSpin is called.
 */
#include "game/slots/rules/SpinChainRules.hpp"

#include "game/slots/rules/BonusRules.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora::rules {

int32_t freeSpinsAwarded(bool classic, int32_t scatter) {
  if (scatter == 0) return 0;
  if (!classic) return 10;
  return scatter <= 4 ? 7 : 15;
}

int64_t cascadeMultiple(int32_t step, bool chainMultiplier, bool freeSpin) {
  if (freeSpin || !chainMultiplier) return 1;
  // Steps count from 1, so steps 1 to 5 pay 1 to 5 times and step 7 still pays 5 times; a step of
  // 0 would wipe out the win.
  return std::min<int64_t>(step, 5);
}

int32_t clearedCount(const ClearedCells& cleared) {
  int32_t n = 0;
  for (uint8_t m : cleared) n += std::popcount(static_cast<unsigned>(m));
  return n;
}

bool classicFireWindow(const std::array<std::array<int32_t, 5>, 4>& window) {
  const int32_t first = window[0][0];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (window[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != first) return false;
    }
  }
  return true;
}

MachineFeatures featuresOf(const char* space) {
  MachineFeatures m;
  // A null name matches no branch, so it ends with the default record like an unknown name does.
  auto is = [space](const char* name) { return space != nullptr && std::strcmp(space, name) == 0; };
  if (is("slotsaethra")) {
    m.fireShow = true;
    m.bonus = BonusRound::EggColumn;
  } else if (is("slotszeus")) {
    m.falling = true;
    m.bonus = BonusRound::ZeusBoard;
  } else if (is("slotshera")) {
    m.falling = true;
    m.chainMultiplier = true;
  } else if (is("slotsares")) {
    m.fireShow = true;
    m.puzzlePieces = 5;
    m.puzzleBase = kAresPuzzleBase;
  } else if (is("slots5")) {
    m.falling = true;
    m.bonus = BonusRound::RiskBonus;
  } else if (is("slots6") || is("slots7")) {
    m.fireShow = true;
    m.bonus = BonusRound::RiskBonus;
  } else if (is("slots1")) {
    m.classic = false;
    m.fireSpin = true;
    m.bonus = BonusRound::EggColumn;
  } else if (is("slots2")) {
    m.classic = false;
    m.fireSpin = true;
    m.bonus = BonusRound::Bags;
  } else if (is("slots3")) {
    m.classic = false;
    m.bonus = BonusRound::Ladder;
    m.puzzlePieces = 6;
    m.puzzleBase = kJunglePuzzleBase;
  } else if (is("slots4")) {
    m.classic = false;
    m.bonus = BonusRound::Ladder;
  }
  return m;
}

// A counter for a feature the machine lacks is ignored, except scatter, which awards free spins on
// every machine.
SpinTriggers triggersOf(const MachineFeatures& m, int32_t scatter, int32_t fst, int32_t bonus, int32_t puzzle) {
  SpinTriggers t;
  t.freeSpins = freeSpinsAwarded(m.classic, scatter);
  t.fireSpin = m.fireSpin && fst != 0;
  t.bonus = m.bonus != BonusRound::None && bonus != 0;
  t.puzzlePiece = m.puzzlePieces > 0 && puzzle != 0;
  return t;
}

// Example: a free spin starts with 10 left and wins a fire spin. It ends with 9 left and returns
// Fire; the fire spin then ends, sets status back to Free and returns Free for those 9.
std::optional<SpinType> extendedNextSpin(SpinType type, SpinType& status, int32_t& freeSpinsLeft) {
  switch (type) {
    case SpinType::Ordinary:
    case SpinType::Auto:
      // An award made during the spin has already changed status, so it outranks the automatic
      // chain.
      if (status == SpinType::Free || status == SpinType::Fire) return status;
      // Both must be Auto: if status has gone back to Ordinary while an automatic spin ran, the
      // chain stops here.
      if (status == SpinType::Auto && type == SpinType::Auto) return SpinType::Auto;
      return std::nullopt;
    case SpinType::Free:
      // The count drops before the fire check, so the free spin just played is not played again
      // after the fire spin.
      freeSpinsLeft -= 1;
      // A fire spin won by this free spin is played next; the free spins left follow it.
      if (status == SpinType::Fire) return SpinType::Fire;
      if (freeSpinsLeft > 0) return SpinType::Free;
      freeSpinsLeft = 0;
      status = SpinType::Ordinary;
      return std::nullopt;
    case SpinType::Fire:
      // Free spins won before or with the fire spin are played after it.
      if (freeSpinsLeft > 0) {
        status = SpinType::Free;
        return SpinType::Free;
      }
      freeSpinsLeft = 0;
      // Without this reset status would stay Fire, and the next ordinary spin would be followed by
      // another fire spin.
      status = SpinType::Ordinary;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace velmora::rules
