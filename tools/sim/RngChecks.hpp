// The checks a test lab runs on the stops of a reel game: per reel, a chi-square test of the stop
// frequencies against the strip (every position equally likely), the serial correlation of
// successive stops and a runs test above and below the strip's middle. The counts are integers kept
// in spin order and merged in chunk order, so they are the same for any thread count; the p-values
// are corrected for the number of tests with Holm's step-down method.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/MachineModel.hpp"

namespace velmora::sim {

// The stops of one reel, in the order they were drawn.
struct StopSequence {
  int32_t length = 0;              // the strip length L (positions 0 .. L - 1)
  std::vector<uint64_t> counts;    // stops per position
  uint64_t n = 0;
  Uint128 sum = 0;                 // sum of the stops
  Uint128 squares = 0;             // sum of their squares
  Uint128 lagProducts = 0;         // sum of stop(t) * stop(t + 1)
  int32_t first = -1;              // the first and the last stop, to join two sequences
  int32_t last = -1;
  // The runs test: a stop is high above the middle (L - 1) / 2, low below it; a stop on the middle
  // itself (odd L) is left out.
  uint64_t high = 0;
  uint64_t low = 0;
  uint64_t runs = 0;
  int8_t firstSide = 0;            // +1 high, -1 low, 0 none yet
  int8_t lastSide = 0;

  StopSequence() = default;
  explicit StopSequence(int32_t stripLength) : length(stripLength), counts(static_cast<size_t>(stripLength), 0) {}

  void add(int32_t stop) {
    ++counts[static_cast<size_t>(stop)];
    const auto s = static_cast<uint64_t>(stop);
    sum += s;
    squares += static_cast<Uint128>(s) * s;
    if (last >= 0) lagProducts += static_cast<Uint128>(static_cast<uint64_t>(last)) * s;
    if (first < 0) first = stop;
    last = stop;
    ++n;
    const int twice = 2 * stop - (length - 1);  // sign of stop - (L - 1) / 2
    if (twice == 0) return;
    const int8_t side = twice > 0 ? 1 : -1;
    (side > 0 ? high : low) += 1;
    if (side != lastSide) ++runs;
    if (firstSide == 0) firstSide = side;
    lastSide = side;
  }
  // Appends the stops that followed this sequence.
  void append(const StopSequence& next);
  // Adds another sequence's counts as a separate sequence: its pairs and runs stay its own, nothing
  // is joined across (the join is made later, in chunk order, from the chunks' edges).
  void addApart(const StopSequence& other);

  friend bool operator==(const StopSequence&, const StopSequence&) = default;
};

// Where a chunk's sequence of one reel begins and ends: what joining it to its neighbours needs.
struct StopEdge {
  int32_t first = -1;
  int32_t last = -1;
  int8_t firstSide = 0;
  int8_t lastSide = 0;
  friend bool operator==(const StopEdge&, const StopEdge&) = default;
};

struct RngTest {
  int reel = 0;
  std::string test;      // "chi-square", "serial correlation", "runs"
  double statistic = 0;  // chi-square value, or z
  int64_t freedom = 0;   // degrees of freedom (chi-square only)
  double p = 1;          // two-sided for z
  double holm = 1;       // the p-value after Holm's correction over all tests of the family
};

// The three tests of every reel, with the Holm-corrected p-values over all of them.
std::vector<RngTest> rngTests(const std::vector<StopSequence>& reels);

// Holm's step-down correction of the family's p-values (the result is in the given order).
std::vector<double> holmAdjusted(const std::vector<double>& p);

// P(X >= x) for a chi-square variable with k degrees of freedom.
double chiSquareUpper(double x, double k);
// P(|Z| >= |z|) for a standard normal variable.
double normalTwoSided(double z);

}  // namespace velmora::sim
