// The simulator's evaluation of one machine: the same draws, wins and counters as the machine's own
// spin, computed from tables built once (per strip stop: the four cells after the draw and the
// two-cell rules, and for every symbol a 64-bit mask of the lines that pass a cell showing it), so
// that a spin is a few dozen mask operations and allocates nothing. Built from a MachineModel; one
// instance per thread (it keeps the working state of the current spin).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/util/Random.hpp"
#include "tools/sim/MachineModel.hpp"
#include "tools/sim/PackedColumn.hpp"

namespace velmora::sim {

// The evaluation of one spin as the simulator reports it.
struct FastSpin {
  int64_t winUnits = 0;                        // total win in line bets (pays summed)
  std::array<int32_t, kCounterCount> counters{};
  int32_t hitCount = 0;                        // entries used in hits
  uint64_t paidLines = 0;                      // bit i: line i paid
  struct Hit {
    int32_t combo;                             // index into MachineModel::lineCombos
    uint64_t lines;                            // bit i: line i paid this combination
  };
  std::array<Hit, 64> hits{};
};

// One spin in full, for comparison with the machine's own result.
struct SpinDetail {
  std::array<std::array<int32_t, 5>, 4> window{};  // [row][reel]
  std::array<int32_t, 5> stops{};
  std::array<int32_t, 50> lineCombo{};             // combination index per line, -1 when nothing paid
};

class FastMachine {
 public:
  explicit FastMachine(const MachineModel& model);

  // One spin drawn from g: the reels, the first evaluation, the injection with its gates and the
  // second evaluation, in the machine's draw order. The result stays valid until the next spin.
  const FastSpin& spin(Lrand48& g, bool freeSpin);

  // Evaluates the given cells ([reel][row], as drawn: the two-cell rule of the evaluation applies)
  // without drawing or injecting; the stops read 0.
  const FastSpin& evaluateCells(const std::array<std::array<Cell, 4>, 5>& raw);

  // Evaluates the window of the last evaluation with new cells on the reels of `changed` (bit c)
  // only: the cells the other reels showed stay, without being built again (all five are built when
  // the last evaluation carried placed cells over its columns). A cascade step's evaluation.
  // On machines without two-cell symbols the window is read where it stands: `raw` must keep it
  // until the next spin or evaluation for cells(), window() and detail() to read it.
  const FastSpin& evaluateChanged(const std::array<std::array<Cell, 4>, 5>& raw, uint32_t changed);

  // The cells of the last evaluation ([reel][row], as evaluated, placed cells included).
  void cells(std::array<std::array<Cell, 4>, 5>& out) const;

  // The window, stops and per-line combinations of the last spin.
  void detail(SpinDetail& out) const;
  // The window alone ([row][reel] symbol numbers), as detail() gives it.
  void window(std::array<std::array<int32_t, 5>, 4>& out) const;

  [[nodiscard]] const MachineModel& model() const { return model_; }
  // The strip position shown in row 0 of each reel in the last spin.
  [[nodiscard]] const std::array<int32_t, 5>& lastStops() const { return stop_; }

 private:
  static constexpr int kSyms = MachineModel::kMaxSymbol + 1;

  // One reel's four cells in the evaluated form, with the tables the evaluation reads.
  struct Column {
    uint64_t num[kSyms];          // lines whose cell on this reel shows number n (any kind)
    uint64_t wild;                // lines whose cell on this reel is a wild (kind 2)
    uint32_t present;             // bit n: some cell shows number n
    bool anyWindowSymbol;         // some cell shows a symbol of a window combination
    uint8_t doubleRows;           // bit r: the drawn cell of row r is a two-cell symbol
    uint8_t wcount[kSyms];        // cells of this column showing number n
    Cell raw[4];                  // as drawn, before the two-cell rule of the evaluation
    Cell cells[4];                // as evaluated
  };

  struct Combo {
    int32_t index;                // into model.lineCombos
    int32_t symbol;
    int32_t count;
    int32_t pay;
    int32_t kind;                 // 1 ordinary (wilds substitute), 2 own-number only, 0 never matches
  };

  // What the evaluation reads of the five columns. The columns of a drawn window, with their tables:
  struct TableView {
    const Column* const* cols;
    [[nodiscard]] uint64_t num(int c, int32_t x) const { return cols[c]->num[x]; }
    [[nodiscard]] uint64_t wild(int c) const { return cols[c]->wild; }
    [[nodiscard]] uint32_t present(int c) const { return cols[c]->present; }
    [[nodiscard]] bool anyWindowSymbol(int c) const { return cols[c]->anyWindowSymbol; }
    [[nodiscard]] int count(int c, int32_t x) const { return cols[c]->wcount[x]; }
  };
  // ... or a window packed a byte per cell, whose tables are computed as they are read (a cascade
  // step's window, which changes at every step; machines without two-cell symbols).
  struct PackedView {
    const std::array<std::array<uint64_t, 16>, 5>* rowLines;
    uint32_t windowBits;          // bit n: number n has a window combination with a counter
    uint32_t ids[5];              // byte r: row r's symbol number
    uint64_t wildLines[5];
    uint32_t presentBits[5];
    [[nodiscard]] uint64_t num(int c, int32_t x) const { return (*rowLines)[c][rowsShowing(ids[c], x)]; }
    [[nodiscard]] uint64_t wild(int c) const { return wildLines[c]; }
    [[nodiscard]] uint32_t present(int c) const { return presentBits[c]; }
    [[nodiscard]] bool anyWindowSymbol(int c) const { return (presentBits[c] & windowBits) != 0; }
    [[nodiscard]] int count(int c, int32_t x) const { return std::popcount(rowsShowing(ids[c], x)); }
  };

  void buildColumn(int reel, const Cell raw[4], Column& out) const;
  template <class View>
  void evaluate(const View& cols, FastSpin& out) const;
  // The counters of the window; delta adds (or takes) cells per symbol number to those the columns show.
  template <class View>
  void countWindow(const View& cols, FastSpin& out, const std::array<int32_t, kSyms>* delta = nullptr) const;
  // Evaluates again the `affected` lines of `before`, with the lines of `removed[c]` no longer
  // showing their cell on reel c (an inert symbol took it). The counters are left to the caller.
  void reevaluate(const Column* const cols[5], const uint64_t removed[5], const FastSpin& before, uint64_t affected,
                  FastSpin& out) const;
  static uint32_t reduce(uint32_t x, uint64_t magic, uint32_t d) {
    return static_cast<uint32_t>((static_cast<Uint128>(magic * x) * d) >> 64);
  }

  // d with its multiplier for reduce(): x % d without a division.
  struct Divisor {
    uint64_t magic = 1;
    uint32_t value = 1;
  };

  MachineModel model_;
  Divisor three_;
  Divisor windowCount_;
  std::vector<Divisor> windowDivisors_;          // count + 1 of each window combination
  std::array<Divisor, 21> cellDivisors_{};       // 1..20 cells left
  std::vector<Divisor> symbolGateDivisors_;
  std::vector<Divisor> placementGateDivisors_;
  // Per window combination, what its injection reads: the chosen symbol, the draw of k, the
  // symbol gate and the placement gate.
  struct Plan {
    Divisor count;                                 // k = draw % (count + 1)
    Divisor gate;
    Divisor placement;
    int64_t gateMinCount = INT64_MAX;              // the symbol gate applies from this k (never: none)
    int32_t gateLow = 0;
    int32_t gateHigh = 0;
    int32_t placementHigh = 0;
    int32_t symbol = 0;
    int32_t type = 1;
    bool placementGate = false;
  };
  std::vector<Plan> plans_;
  std::array<std::vector<Column>, 5> stops_;     // per reel, per stop
  std::array<uint64_t, 5> stripMagic_{};
  std::array<uint32_t, 5> stripLength_{};
  std::array<std::array<uint64_t, 4>, 5> cellLines_{};  // [reel][row] -> lines through that cell
  std::array<std::array<uint64_t, 16>, 5> rowLines_{};  // [reel][bit r: row r] -> lines through those cells
  std::vector<Combo> order_;                     // pay descending, later list entries first
  // The ordinary combinations by symbol (each group in the order above). No line can match
  // ordinary combinations of two symbols (its first cell that is not a wild decides the symbol), so
  // a group whose shortest combination matches no line is skipped whole.
  struct Group {
    int32_t symbol;
    int32_t minCount;
    int32_t maxCount;
    int32_t comboCount;
    std::array<Combo, 8> combos;
  };
  std::vector<Group> groups_;
  std::array<int8_t, kSyms> groupOf_{};          // symbol -> index into groups_, -1 none
  uint32_t groupSymbols_ = 0;                    // bit n: symbol n has a group
  // Per symbol number: all ones where its shortest combination does not need reel 1 (reel 2).
  std::array<uint64_t, kSyms> skipReel1_{};
  std::array<uint64_t, kSyms> skipReel2_{};
  std::array<bool, kSyms> windowSymbol_{};
  uint32_t windowSymbolBits_ = 0;                 // bit n: windowSymbol_[n]
  std::array<bool, kSyms> inert_{};              // no line combination names the symbol
  bool countsWithoutSymbols_ = false;           // some counter has a value for zero cells
  std::vector<Combo> ownNumberCombos_;           // kind 2 (and never-matching) combinations, in order
  bool byGroups_ = true;                         // false: a symbol has combinations of both kinds
  std::vector<int32_t> ordinarySymbols_;         // symbols with a combination of kind 1
  std::array<std::array<int32_t, 21>, kSyms> windowValue_{};  // [symbol][cells] -> counter value
  std::vector<int32_t> windowSymbols_;           // symbols with a window combination and a counter
  std::array<int8_t, kSyms> symbolGateIndex_{};  // first symbol gate per symbol, -1 none
  std::array<int8_t, kSyms> placementGateIndex_{};
  bool hasDoubleNodes_ = false;
  std::array<bool, kSyms> doubleNode_{};
  std::array<int32_t, kSyms> upperKind_{};       // 0: the cell's own kind

  // Working state of the current spin.
  std::array<int32_t, 5> stop_{};
  const Column* cols_[5] = {};
  Column scratch_[5];
  FastSpin first_;
  FastSpin second_;
  const FastSpin* result_ = &first_;
  // Cells placed over the drawn columns when the injection changed no line (read by detail()).
  struct Overlay {
    uint8_t reel;
    uint8_t row;
  };
  std::array<Overlay, 20> overlay_{};
  int overlayCount_ = 0;
  Cell overlayCell_;
  // The last evaluation was of a packed window (evaluateChanged): the caller's, read where it stands.
  bool packed_ = false;
  const std::array<std::array<Cell, 4>, 5>* window_ = nullptr;
};

}  // namespace velmora::sim
