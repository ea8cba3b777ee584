// The mathematics of one machine as plain data, the form the simulator evaluates: the five strips
// as built, the 50 lines, the line combinations in the evaluation order of the machine, the window
// combinations, which counter each feature symbol feeds, and the injection rules. It is filled once
// from a built machine (MachineCatalog) or by hand in tests, and read by FastMachine and ParSheet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

// 128-bit unsigned arithmetic (sums of squares, the multiply of the fast modulo).
__extension__ typedef unsigned __int128 Uint128;

// One cell of a strip or of the window: symbol number and kind (1 ordinary, 2 wild).
struct Cell {
  int32_t id = 0;
  int32_t type = 1;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The five counters of a spin that a window combination can feed.
enum class Counter : int8_t { None = -1, Bonus = 0, Scatter = 1, Exp = 2, Puzzle = 3, Fst = 4 };
inline constexpr int kCounterCount = 5;
// The counter's name as the replay line and the sheet write it ("bonus", "scatter", ...).
const char* counterName(int counter);

// A line combination: the first `count` reels show `symbol` (or a wild) and pay `pay` line bets.
struct LineCombo {
  int32_t symbol = 0;
  int32_t type = 1;
  int32_t count = 0;
  int32_t pay = 0;
};

// A window combination: exactly (or, where windowAtLeast, at least) `count` cells show `symbol`;
// a match writes `value` into the symbol's counter when it is larger.
struct WindowCombo {
  int32_t symbol = 0;
  int32_t type = 1;   // the kind an injected copy takes
  int32_t count = 0;
  int32_t value = 0;
};

// When the injection runs at all (it never does in a free spin).
enum class InjectionGate : int8_t {
  Always,         // every paid spin (a scripted spin excepted)
  NoLineWin,      // only when the first evaluation won nothing
  OneDrawInThree, // a draw taken before a and b must be 0 modulo 3
  EvenDraw,       // a draw taken before a and b must be even
};

// A check before placing: when the chosen symbol is `symbol` and k >= minCount, one draw is taken
// and the injection goes on only when acceptLow <= draw % modulus <= acceptHigh.
struct SymbolGate {
  int32_t symbol = 0;
  int32_t minCount = 3;
  int32_t modulus = 10;
  int32_t acceptLow = 1;
  int32_t acceptHigh = 1;
};

// A check per placed cell: when the chosen symbol is `symbol`, one more draw after the cell draw,
// and the cell is set only when draw % modulus <= acceptHigh.
struct PlacementGate {
  int32_t symbol = 0;
  int32_t modulus = 100;
  int32_t acceptHigh = 20;
};

struct MachineModel {
  static constexpr int kReels = 5;
  static constexpr int kRows = 4;
  static constexpr int kLines = 50;
  static constexpr int kMaxSymbol = 15;

  std::string name;
  bool extended = false;                             // two-cell symbols, the fst counter
  std::array<std::vector<Cell>, kReels> strips;      // position -> symbol, as built
  std::vector<std::array<int32_t, kReels>> lines;    // row of each reel, 50 lines
  std::vector<LineCombo> lineCombos;                 // in the machine's (sorted) list order
  std::vector<WindowCombo> windowCombos;             // in creation order
  std::array<Counter, kMaxSymbol + 1> counterOf{};   // symbol number -> counter (None when not counted)
  bool windowAtLeast = false;                        // window combinations match >= count
  // Extended: the symbols drawn two cells tall, each with the kind its upper half takes in the
  // evaluation (0: the kind of the cell itself).
  std::vector<Cell> doubleNodes;
  InjectionGate gate = InjectionGate::Always;
  std::vector<SymbolGate> symbolGates;
  std::vector<PlacementGate> placementGates;
  // The symbols' names as the pay tables show them, by number ("" where none is known).
  std::array<std::string, kMaxSymbol + 1> symbolNames{};
  // The on-screen name of the machine ("ZEUS"; "" where none is known).
  std::string title;

  // "5 OWL", or "5" when the symbol has no name.
  [[nodiscard]] std::string symbolLabel(int32_t symbol) const;

  MachineModel() { counterOf.fill(Counter::None); }

  // True when n is one of the two-cell symbols.
  [[nodiscard]] bool isDoubleNode(int32_t n) const;
  // Which counters any window combination of this machine can feed.
  [[nodiscard]] std::array<bool, kCounterCount> countersUsed() const;
  // Empty when the model can be evaluated, else what is wrong with it.
  [[nodiscard]] std::string validate() const;
};

// The 50 pay lines shared by every machine, row of reel 0..4 per line.
const std::vector<std::array<int32_t, MachineModel::kReels>>& standardLines();

}  // namespace velmora::sim
