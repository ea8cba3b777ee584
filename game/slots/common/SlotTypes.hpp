// The records that the slot mathematics shares with the reel presentation and the game scenes:
// symbols, the visible cells of one reel, cell addresses, pay lines, the symbol window, the outcome of
// one line and the result of one spin. All are plain values; every machine namespace re-exports them
// under the same names (velmora::slotszeus::SpinResult ...).
//
// Geometry, the same in all eleven machines: 5 reels (columns 0..4), 4 visible rows (0 = top),
// 20 cells, 50 pay lines passing through one cell of every reel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velmora::slotmath {

inline constexpr int kReels = 5;
inline constexpr int kRows = 4;
inline constexpr int kCells = kReels * kRows;
inline constexpr int kLines = 50;

// A symbol number, counted from 1 in each machine; 0 marks a cell that holds no symbol yet.
using SymbolMark = int32_t;

// The kind of a symbol. 4 has no name: like 1 it accepts wild substitution; no machine uses it.
enum SymbolType : int32_t {
  SYMBOL_NORMAL = 1,
  SYMBOL_WILD = 2,
};

// One cell's symbol: its number and its kind.
struct Symbol {
  SymbolMark id = 0;
  SymbolType type = SYMBOL_NORMAL;

  [[nodiscard]] bool operator==(const Symbol&) const = default;
};

// The four visible cells of one reel after a draw, top first, and the strip position shown in row 0.
struct SymbolReel {
  std::array<Symbol, kRows> symbols{};
  int32_t stop = 0;
};

// A cell address: row 0..3 from the top, column (reel) 0..4.
struct SlotCell {
  int32_t row = 0;
  int32_t column = 0;

  [[nodiscard]] bool operator==(const SlotCell&) const = default;
};

// One pay line: element c of rows is the row of the line's cell on reel c.
struct LineData {
  int32_t count = kReels;
  std::array<int32_t, kReels> rows{};
};

// The grid of symbol numbers after a spin, row by row (kinds are not kept).
struct _window {
  struct Row {
    int32_t columnCount = kReels;
    std::array<SymbolMark, kReels> ids{};
  };
  int32_t rowCount = kRows;
  std::array<Row, kRows> rows{};

  // Writes the grid to the log: a header line, then "row R: a,b,c,d,e" per row.
  void print() const;
};

// The evaluation of one pay line.
struct Outcome {
  struct Looks {
    int32_t count = kReels;
    std::array<int32_t, kReels> lit{};
  };
  bool won = false;
  LineData line;
  std::array<Symbol, kReels> symbols{};
  int64_t win = 0;
  Looks looks;
  // The index of the line in the machine's list of 50 lines (-1 when the line is not one of them).
  int32_t lineId = -1;

  // The number of lit flags among the first looks.count.
  [[nodiscard]] int litCount() const;
  // Greater when it has more lit cells; equal counts are neither greater nor smaller.
  [[nodiscard]] bool operator>(const Outcome& other) const { return litCount() > other.litCount(); }
  [[nodiscard]] bool operator<(const Outcome& other) const { return litCount() < other.litCount(); }
};

// The result of one spin, owned by the machine controller and filled by SlotLogic. fst is set by the
// extended machines only; the classic machines leave it 0.
struct SpinResult {
  _window window;
  std::array<int32_t, kReels> stops{};
  std::vector<Outcome> outcomes;  // one per evaluated line, most lit cells first
  int64_t totalWin = 0;           // sum of the outcomes' win, before any booster multiple
  int64_t accumulatedWin = 0;     // the machine controller's; the mathematics never touches it
  int32_t accumulatedSpins = 0;   // the machine controller's; the mathematics never touches it
  int32_t bonus = 0;
  int32_t scatter = 0;
  int32_t diamond = 0;  // cleared by every evaluation; no machine sets it
  int32_t exp = 0;
  int32_t chest = 0;  // cleared by every evaluation; no machine sets it
  int32_t puzzle = 0;
  int32_t fst = 0;

  SpinResult() { outcomes.reserve(kLines); }

  // The symbol number in row r (0 = top) of reel c.
  [[nodiscard]] SymbolMark at(int row, int column) const { return window.rows[row].ids[column]; }
};

}  // namespace velmora::slotmath
