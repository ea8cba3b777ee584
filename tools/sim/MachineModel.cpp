/*
 * Answers questions about a machine model, checks that it can be evaluated, and holds the table of
 * the 50 pay lines. The members read the model and never change it, so they can be called in
 * whatever order suits the caller. The two lookups that index by symbol number test the range
 * themselves, so they also work on a model that validate would refuse. Validate reports the first
 * problem as text and an empty string when it finds none.
 */
#include "tools/sim/MachineModel.hpp"

#include <algorithm>

namespace velmora::sim {

// Takes a plain int so that loops over counter slots can pass their index. Counter::None is -1 and
// falls outside the table, as 5 does, and both give "none".
const char* counterName(int counter) {
  static const char* const names[kCounterCount] = {"bonus", "scatter", "exp", "puzzle", "fst"};
  return counter >= 0 && counter < kCounterCount ? names[counter] : "none";
}

// The number is written first and without a check, so a symbol outside 0..15 still gets a label.
// The range test must come before the index, because a negative number cast to size_t becomes
// huge.
std::string MachineModel::symbolLabel(int32_t symbol) const {
  std::string out = std::to_string(symbol);
  if (symbol >= 0 && symbol <= kMaxSymbol && !symbolNames[static_cast<size_t>(symbol)].empty()) {
    out += " " + symbolNames[static_cast<size_t>(symbol)];
  }
  return out;
}

// Compares the number alone: the type in doubleNodes is the kind of the upper half, so comparing
// whole cells would miss matches.
bool MachineModel::isDoubleNode(int32_t n) const {
  return std::any_of(doubleNodes.begin(), doubleNodes.end(), [n](const Cell& c) { return c.id == n; });
}

// Starts from the window combinations, not from counterOf: a symbol that has a counter but no
// combination leaves its flag false. None has to be skipped because its value, -1, would index
// before the array.
std::array<bool, kCounterCount> MachineModel::countersUsed() const {
  std::array<bool, kCounterCount> used{};
  for (const WindowCombo& w : windowCombos) {
    if (w.symbol >= 0 && w.symbol <= kMaxSymbol && counterOf[w.symbol] != Counter::None) {
      used[static_cast<int>(counterOf[w.symbol])] = true;
    }
  }
  return used;
}

std::string MachineModel::validate() const {
  auto inRange = [](int32_t n) { return n >= 0 && n <= kMaxSymbol; };
  if (lines.size() != static_cast<size_t>(kLines)) {
    return "machine " + name + ": " + std::to_string(lines.size()) + " lines, 50 expected";
  }
  for (const auto& line : lines) {
    for (int32_t row : line) {
      if (row < 0 || row >= kRows) return "machine " + name + ": a line has a row outside 0..3";
    }
  }
  for (int r = 0; r < kReels; ++r) {
    if (strips[r].empty()) return "machine " + name + ": reel " + std::to_string(r) + " has an empty strip";
    for (const Cell& c : strips[r]) {
      if (!inRange(c.id)) return "machine " + name + ": reel " + std::to_string(r) + " carries symbol " + std::to_string(c.id);
    }
  }
  for (const Cell& d : doubleNodes) {
    if (!inRange(d.id)) return "machine " + name + ": two-cell symbol " + std::to_string(d.id);
  }
  if (lineCombos.size() > 64) return "machine " + name + ": more than 64 line combinations";
  for (const LineCombo& c : lineCombos) {
    if (!inRange(c.symbol) || c.count < 1 || c.count > kReels) {
      return "machine " + name + ": line combination of symbol " + std::to_string(c.symbol) + " with count " + std::to_string(c.count);
    }
  }
  for (const WindowCombo& w : windowCombos) {
    // A count of 0 passes here, unlike in a line combination. The upper limit is the whole window,
    // 4 rows by 5 reels = 20 cells.
    if (!inRange(w.symbol) || w.count < 0 || w.count > 20) {
      return "machine " + name + ": window combination of symbol " + std::to_string(w.symbol) + " with count " + std::to_string(w.count);
    }
  }
  // The modulus divides a draw, so zero has to be refused before the first spin.
  for (const SymbolGate& g : symbolGates) {
    if (g.modulus <= 0) return "machine " + name + ": a symbol gate with modulus " + std::to_string(g.modulus);
  }
  for (const PlacementGate& g : placementGates) {
    if (g.modulus <= 0) return "machine " + name + ": a placement gate with modulus " + std::to_string(g.modulus);
  }
  return {};
}

const std::vector<std::array<int32_t, MachineModel::kReels>>& standardLines() {
  static const std::vector<std::array<int32_t, MachineModel::kReels>> lines = {
      {0, 0, 0, 0, 0}, {3, 3, 3, 3, 3}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0},
      {3, 2, 1, 2, 3}, {2, 1, 0, 1, 2}, {1, 2, 3, 2, 1}, {0, 1, 0, 1, 0}, {3, 2, 3, 2, 3},
      {1, 0, 1, 0, 1}, {2, 3, 2, 3, 2}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {0, 1, 1, 1, 0},
      {3, 2, 2, 2, 3}, {1, 0, 0, 0, 1}, {2, 3, 3, 3, 2}, {1, 2, 2, 2, 1}, {2, 1, 1, 1, 2},
      {0, 0, 1, 0, 0}, {3, 3, 2, 3, 3}, {1, 1, 0, 1, 1}, {2, 2, 3, 2, 2}, {1, 1, 2, 1, 1},
      {2, 2, 1, 2, 2}, {0, 0, 2, 0, 0}, {3, 3, 1, 3, 3}, {2, 2, 0, 2, 2}, {1, 1, 3, 1, 1},
      {0, 2, 2, 2, 0}, {3, 1, 1, 1, 3}, {2, 0, 0, 0, 2}, {1, 3, 3, 3, 1}, {1, 0, 2, 0, 1},
      {2, 3, 1, 3, 2}, {1, 2, 0, 2, 1}, {2, 1, 3, 1, 2}, {0, 2, 0, 2, 0}, {3, 1, 3, 1, 3},
      {2, 0, 2, 0, 2}, {1, 3, 1, 3, 1}, {0, 2, 1, 2, 0}, {3, 1, 2, 1, 3}, {2, 0, 1, 0, 2},
      {1, 3, 2, 3, 1}, {0, 0, 1, 2, 3}, {3, 3, 2, 1, 0}, {0, 1, 2, 3, 3}, {3, 2, 1, 0, 0},
  };
  return lines;
}

}  // namespace velmora::sim
