// The rules of a spin's chain: what a paid spin's counters start (free spins, a fire spin, a bonus
// round, a puzzle piece), how many free spins a scatter awards, the cascade of the falling-symbol
// machines (which cells a winning step clears, how the gaps are refilled, the chain multiplier) and
// the fire spin of the extended machines. The machine controller (game/slots/present) and the
// scenes call these for the game; velmora-sim calls the same for its full-game sheet. They hold no
// state of their own beyond the small run structs below, and draw only through the Random (or the
// draw callable) they are given, in the order the game draws.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "game/slots/rules/SpinType.hpp"
#include "game/util/Random.hpp"

namespace velmora::rules {

// ---- Free spins ----

// Free spins a scatter counter awards: classic 7 for 1 to 4 and 15 for 5 or more; extended 10 for
// any count above 0; 0 without a scatter.
int32_t freeSpinsAwarded(bool classic, int32_t scatter);

// A run of free spins as the classic scenes keep it, over their count of free spins left: an award
// replaces what is left (it does not add), and each free spin takes one before it starts.
inline void awardFreeSpins(int32_t& left, int32_t spins) { left = spins; }
// Takes the next free spin; false when none is left.
inline bool takeFreeSpin(int32_t& left) {
  if (left <= 0) return false;
  --left;
  return true;
}
struct FreeSpinRun {
  int32_t left = 0;
  void award(int32_t spins) { awardFreeSpins(left, spins); }
  bool take() { return takeFreeSpin(left); }
};

// ---- Cascades (falling-symbol machines) ----

// The multiple of winning cascade step `step` (1 for the first): min(step, 5) on a machine with the
// chain multiplier (HERA) in a paid spin, else 1.
int64_t cascadeMultiple(int32_t step, bool chainMultiplier, bool freeSpin);

// Per reel, bit r set when row r (0 top) is cleared by a winning step.
using ClearedCells = std::array<uint8_t, 5>;

// The cells a winning step clears: on every paying line, its first `lit` cells. `Outcomes` is any
// range of line outcomes with won, line.rows[] and looks.lit[].
template <typename Outcomes>
ClearedCells clearedBy(const Outcomes& outcomes) {
  ClearedCells cleared{};
  for (const auto& o : outcomes) {
    if (!o.won) continue;
    for (int c = 0; c < 5; ++c) {
      if (o.looks.lit[static_cast<std::size_t>(c)] != 1) continue;
      const int row = o.line.rows[static_cast<std::size_t>(c)];
      if (row >= 0 && row < 4) cleared[static_cast<std::size_t>(c)] |= static_cast<uint8_t>(1u << row);
    }
  }
  return cleared;
}

// The refill of a cascade step: on each reel (0 first) the cells left fall to the bottom in their
// order and one new symbol is drawn per cleared cell, draw(reel) giving it; the first drawn lands
// lowest, the last at the top. `Column` is an array of four cells, row 0 at the top.
template <typename Column, typename Draw>
void refillCascade(std::array<Column, 5>& columns, const ClearedCells& cleared, Draw&& draw) {
  // Which cells are new: on reel c the top `count` rows, bit 4·c + i standing for the i-th drawn
  // (so that the bits in order are the draws in order).
  uint32_t fresh = 0;
  for (int c = 0; c < 5; ++c) {
    Column& col = columns[static_cast<std::size_t>(c)];
    const uint32_t mask = cleared[static_cast<std::size_t>(c)];
    // Bottom up: the cells kept fall. Every cell is copied to the next free place and only a kept
    // one takes it, so that which cells go is no branch: a cleared cell's copy is overwritten by the
    // next kept cell or by a new one. The cells are read first, so that no read waits for a write.
    const std::array<std::remove_cvref_t<decltype(col[0])>, 4> was{col[0], col[1], col[2], col[3]};
    int at = 3;
    for (int r = 3; r >= 0; --r) {
      col[static_cast<std::size_t>(at)] = was[static_cast<std::size_t>(r)];
      at -= 1 - static_cast<int>((mask >> r) & 1u);
    }
    fresh |= ((1u << (at + 1)) - 1u) << (4 * c);
  }
  // The new cells, in one loop over all reels: on each, the lowest of the rows still to fill first.
  for (; fresh != 0; fresh &= fresh - 1) {
    const int c = std::countr_zero(fresh) >> 2;
    const int row = std::popcount((fresh >> (4 * c)) & 0xFu) - 1;
    columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(row)] = draw(c);
  }
}

// The number of cells a step clears (the draws its refill takes).
int32_t clearedCount(const ClearedCells& cleared);

// ---- Fire spins ----

// The symbol that fills every cell of an extended fire spin (it has no picture; the reels show fire).
inline constexpr int32_t kFireSymbol = 14;

// The classic spinning-reel fire check: every cell of the first three reels shows the top-left
// cell's symbol. It starts the fire show only; nothing more is paid. window[row][reel].
bool classicFireWindow(const std::array<std::array<int32_t, 5>, 4>& window);

// ---- What a spin's counters start ----

// The bonus round a machine's bonus symbols start.
enum class BonusRound {
  None,
  EggColumn,   // ATHENA, DRAGON FIRE: the bonus cells break the eggs beside their rows
  ZeusBoard,   // ZEUS
  RiskBonus,   // ARTEMIS, APOLLO, POSEIDON
  Bags,        // NIGHT FORTUNE
  Ladder,      // JUNGLE QUEST, MAGIC TOWER
};

// What one machine's features are; one record per machine.
struct MachineFeatures {
  bool classic = true;
  bool falling = false;          // falling symbols: cascades, triggers read after the last step
  bool chainMultiplier = false;  // cascade steps multiplied by their place (HERA)
  bool fireShow = false;         // classic fire check (show only)
  bool fireSpin = false;         // extended fire spin on the fst counter
  BonusRound bonus = BonusRound::None;
  int32_t puzzlePieces = 0;      // pieces to a puzzle reward (ARES 5, JUNGLE QUEST 6), 0 none
  int64_t puzzleBase = 0;        // its reward's base (puzzleReward)
};
// The features of a machine by its namespace ("slotszeus"); a machine without features for an
// unknown name.
MachineFeatures featuresOf(const char* space);

// What a finished spin's counters start, in the order the game starts them.
struct SpinTriggers {
  int32_t freeSpins = 0;   // free spins awarded (0 none)
  bool fireSpin = false;   // an extended fire spin follows
  bool bonus = false;      // the machine's bonus round (or egg breaks) starts
  bool puzzlePiece = false;
};
SpinTriggers triggersOf(const MachineFeatures& m, int32_t scatter, int32_t fst, int32_t bonus, int32_t puzzle);

// The extended scene's flow between spins. `status` is the scene's spin status and `freeSpinsLeft`
// its count; the result step's awards set them (free spins: 10 left and status Free,
// extendedFreeSpinsAwarded; then a fire spin: status Fire). After a spin of type `type` (the status
// it was started with) is over, the type of the next spin the scene starts by itself, or none when
// it waits for the player; both are updated as the scene updates them. A free spin counts down
// after it is over, so free spins awarded in a free spin leave 9 more; a fire spin awarded in a free
// spin is played once that free spin is over, and the free spins left follow it; free spins awarded
// with a fire spin are played after the fire spin. Nothing a spin awards is left unplayed.
std::optional<SpinType> extendedNextSpin(SpinType type, SpinType& status, int32_t& freeSpinsLeft);
inline void extendedFreeSpinsAwarded(SpinType& status, int32_t& freeSpinsLeft) {
  freeSpinsLeft = freeSpinsAwarded(false, 1);
  status = SpinType::Free;
}
inline void extendedFireSpinAwarded(SpinType& status) { status = SpinType::Fire; }

}  // namespace velmora::rules
