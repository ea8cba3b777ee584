// The PAR sheet of a machine: streaming accumulators that take one spin at a time in constant memory
// and merge exactly (integers only, so the merge order cannot change a figure), and the report built
// from them in Markdown or JSON. All wins are kept in line bets; the report scales them by the bet.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/sim/Arrangements.hpp"
#include "tools/sim/FastMachine.hpp"
#include "tools/sim/MachineModel.hpp"
#include "tools/sim/RngChecks.hpp"

namespace velmora::sim {

// The eight classes of a spin's win in multiples of the total bet.
inline constexpr int kWinBuckets = 8;
const char* winBucketName(int bucket);  // "0", "<1", "1-2", "2-5", "5-10", "10-50", "50-100", ">=100"

// The spins and wins of one chunk of the run.
struct ChunkSums {
  uint64_t spins = 0;
  uint64_t winSum = 0;
  Uint128 winSquares = 0;
  std::vector<StopEdge> edges;  // per reel, with the RNG checks on: where the chunk's stops begin and end
  std::vector<int64_t> featureWins;  // the full game: what each feature paid in the chunk (chips)
  friend bool operator==(const ChunkSums&, const ChunkSums&) = default;
};

// One feature of the full-game sheet: the spins that started it and what it paid (chips, signed: the
// double-up can lose what a spin won).
struct FeatureSums {
  uint64_t triggers = 0;
  int64_t win = 0;
  Uint128 squares = 0;
  friend bool operator==(const FeatureSums&, const FeatureSums&) = default;
};

class ParAccumulator {
 public:
  static constexpr int kMaxCounterValue = 31;  // larger values are kept in the last class

  ParAccumulator() = default;
  // An accumulator for a machine with comboCount line combinations over `lines` lines a spin.
  ParAccumulator(size_t comboCount, int lines);

  // Adds one spin: its win in line bets and its five counters.
  void addSpin(int64_t winUnits, const std::array<int32_t, kCounterCount>& counters) {
    ++spins;
    const auto w = static_cast<uint64_t>(winUnits < 0 ? 0 : winUnits);
    winSum += w;
    winSquares += static_cast<Uint128>(w) * w;
    if (w > winMax) winMax = w;
    ++buckets[bucketOf(w)];
    if (w != 0) ++hitSpins;
    // Only values other than 0 are counted; spins with 0 are the rest (counterSpins()).
    for (int i = 0; i < kCounterCount; ++i) {
      const int32_t v = counters[i];
      if (v > 0) ++counterValues[i][v > kMaxCounterValue ? kMaxCounterValue : v];
    }
  }
  // Adds what `n` spins of chunk c won (in line bets) and the sum of their squares.
  void addChunk(uint64_t c, uint64_t n, uint64_t win, Uint128 squares) {
    if (chunkSums.size() <= c) chunkSums.resize(c + 1);
    ChunkSums& s = chunkSums[c];
    s.spins += n;
    s.winSum += win;
    s.winSquares += squares;
    // The stops so far are this chunk's alone (the driver plays every chunk into a fresh accumulator).
    s.edges.resize(stopChecks.size());
    for (size_t r = 0; r < stopChecks.size(); ++r) {
      const StopSequence& q = stopChecks[r];
      s.edges[r] = StopEdge{q.first, q.last, q.firstSide, q.lastSide};
    }
  }
  // With the RNG checks on (stopChecks holds one sequence per reel), adds the stops of a spin.
  template <typename Stops>
  void addStops(const Stops& stops) {
    for (size_t r = 0; r < stopChecks.size(); ++r) stopChecks[r].add(static_cast<int32_t>(stops[r]));
  }
  // Turns the RNG checks on for strips of these lengths.
  void checkStops(const std::array<int32_t, 5>& lengths) {
    stopChecks.clear();
    for (int32_t l : lengths) stopChecks.emplace_back(l);
  }
  // Adds n line hits of combination `combo`.
  void addComboHits(int32_t combo, uint64_t n) { comboHits[static_cast<size_t>(combo)] += n; }

  // Adds one simulator spin (win, counters and the lines of every paying combination).
  void add(const FastSpin& s) {
    addSpin(s.winUnits, s.counters);
    for (int h = 0; h < s.hitCount; ++h) comboHits[static_cast<size_t>(s.hits[h].combo)] += std::popcount(s.hits[h].lines);
  }

  // Adds everything another accumulator of the same machine has counted.
  void merge(const ParAccumulator& other);
  // Back to no spins (the sizes stay).
  void clear();

  [[nodiscard]] int bucketOf(uint64_t winUnits) const {
    if (winUnits == 0) return 0;
    const uint64_t l = lines_;
    if (winUnits < l) return 1;
    if (winUnits < 2 * l) return 2;
    if (winUnits < 5 * l) return 3;
    if (winUnits < 10 * l) return 4;
    if (winUnits < 50 * l) return 5;
    if (winUnits < 100 * l) return 6;
    return 7;
  }
  [[nodiscard]] int lines() const { return static_cast<int>(lines_); }

  // Spins after which counter c held value v (0 for a value of 0 or less).
  [[nodiscard]] uint64_t counterSpins(int c, int v) const {
    const auto& values = counterValues[static_cast<size_t>(c)];
    if (v != 0) return values[static_cast<size_t>(v)];
    uint64_t others = 0;
    for (size_t i = 1; i < values.size(); ++i) others += values[i];
    return spins - others;
  }

  uint64_t spins = 0;
  uint64_t hitSpins = 0;
  uint64_t winSum = 0;
  Uint128 winSquares = 0;
  uint64_t winMax = 0;
  std::array<uint64_t, kWinBuckets> buckets{};
  std::vector<uint64_t> comboHits;
  std::array<std::array<uint64_t, kMaxCounterValue + 1>, kCounterCount> counterValues{};  // [c][v], v >= 1
  std::vector<ChunkSums> chunkSums;  // by chunk number, in spin order
  // Per reel, when the RNG checks are on: the counts of all chunks, each chunk's pairs and runs
  // its own; joinedStops() joins them in chunk order.
  std::vector<StopSequence> stopChecks;
  // The full-game sheet's features (empty for the base game) and its totals beside the return:
  // experience points and boosters spent, over all paid spins.
  std::vector<FeatureSums> features;
  uint64_t experience = 0;
  uint64_t boostersSpent = 0;
  // Adds what one paid spin's features paid and whether each was started; bit f of `touched` says
  // feature f did either (the others add nothing).
  template <typename Wins, typename Started>
  void addFeatures(uint32_t touched, const Wins& wins, const Started& started) {
    for (; touched != 0; touched &= touched - 1) {
      const auto f = static_cast<size_t>(std::countr_zero(touched));
      const int64_t w = wins[f];
      FeatureSums& s = features[f];
      s.triggers += started[f] ? 1 : 0;
      s.win += w;
      const auto a = static_cast<uint64_t>(w < 0 ? -w : w);
      s.squares += static_cast<Uint128>(a) * a;
    }
  }
  // The stops of every reel as one sequence over the chunks in chunk order, whatever order they
  // were merged in: the sheet's RNG checks read this.
  [[nodiscard]] std::vector<StopSequence> joinedStops() const;

  friend bool operator==(const ParAccumulator&, const ParAccumulator&) = default;

 private:
  uint64_t lines_ = 50;
};

// What the report says about the run besides the counts.
struct RunInfo {
  long seed = 1;
  int level = 1;
  int64_t lineBet = 1;
  bool freeSpins = false;
  std::string path = "fast";
  bool manyArrangements = true;  // the strips built again every ArrangementPlan::kChunksPerArrangement chunks
  uint64_t spinsPerArrangement = 0;
};

// Figures derived from an accumulator (fractions, not percent).
struct ParFigures {
  double rtp = 0;            // mean win per spin / total bet
  double ci95 = 0;           // half width of the 95 % confidence interval of rtp
  double hitFrequency = 0;   // spins with a win / spins
  double sigma = 0;          // standard deviation of the win per spin, in total bets
  double volatility = 0;     // 1.645 sigma
};
ParFigures figuresOf(const ParAccumulator& acc);

// The return over the strip arrangements a run played (fractions, not percent).
struct ArrangementFigures {
  uint64_t count = 0;       // arrangements with spins, R
  double sigma = 0;         // standard deviation of the arrangements' RTPs (spin-weighted)
  double min = 0;
  double max = 0;
  double ci95 = 0;          // half width of the 95 % interval from the batch means (0 when R < 2)
  double sigmaBetween = 0;  // the spread the arrangements themselves add, sampling noise removed
  std::vector<double> rtps; // each arrangement's RTP
};
// Chunks are grouped into arrangements as `plan` says.
ArrangementFigures arrangementFiguresOf(const ParAccumulator& acc, const ArrangementPlan& plan);

// Free spins a scatter count would award (0 for none).
int freeSpinsFor(const MachineModel& model, int scatter);

void writeMarkdown(std::ostream& out, const MachineModel& model, const RunInfo& run, const ParAccumulator& acc);
// One JSON object (no trailing newline).
void writeJson(std::ostream& out, const MachineModel& model, const RunInfo& run, const ParAccumulator& acc);

}  // namespace velmora::sim
