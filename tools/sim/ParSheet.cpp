/*
 * Turns the integer counts of simulated spins into statistics and prints them as a Markdown sheet
 * or a JSON object. Partial counts are merged first; the return, its spread and its confidence
 * intervals are then worked out in floating point from the merged sums. Both writers read the same
 * accumulator and share the bucket names, the combination order and the payback spin counts, so a
 * change to a section in one usually needs its twin in the other. Wins stay in line bets until a
 * writer multiplies them by the line bet.
 */
#include "tools/sim/ParSheet.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace velmora::sim {

namespace {

// A comma follows a digit when the number of digits still to come is a multiple of three, except
// after the last one: 1234567 has 6 left after the 1 and 3 left after the 4, giving 1,234,567.
std::string grouped(uint64_t v) {
  std::string digits = std::to_string(v);
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[static_cast<size_t>(i)];
    if ((n - 1 - i) % 3 == 0 && i != n - 1) out += ',';
  }
  return out;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string percent(double fraction, int decimals = 4) { return fixed(fraction * 100.0, decimals) + " %"; }

// "1 in N" for a probability; "-" when it never happened.
std::string oneIn(uint64_t count, uint64_t total) {
  // Also keeps the division below from dividing by zero. With 8 hits in 1000 the result is "1 in
  // 125.00".
  if (count == 0) return "-";
  return "1 in " + fixed(static_cast<double>(total) / static_cast<double>(count), 2);
}

std::string jsonNumber(double v) {
  // JSON has no notation for NaN or infinity, so such a value becomes null and the object still
  // parses.
  if (!std::isfinite(v)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Indexed by the number bucketOf() returns, so the order here and the thresholds there must change
// together.
const char* const kBucketNames[kWinBuckets] = {"0", "<1", "1-2", "2-5", "5-10", "10-50", "50-100", ">=100"};

// The sheet lists combinations by symbol and count, whatever order the machine evaluates them in.
std::vector<size_t> comboDisplayOrder(const MachineModel& model) {
  // Sorts indices rather than the combinations themselves, because comboHits is indexed by the
  // model's own order and the writers need that index to find the hits. The stable sort keeps
  // model order between entries with equal symbol and count.
  std::vector<size_t> order(model.lineCombos.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const LineCombo& x = model.lineCombos[a];
    const LineCombo& y = model.lineCombos[b];
    return x.symbol != y.symbol ? x.symbol < y.symbol : x.count < y.count;
  });
  return order;
}

// The highest value seen sets the last row of a counter's table. It is 0 when nothing was
// recorded, so the table still gets its row for value 0.
int highestValue(const std::array<uint64_t, ParAccumulator::kMaxCounterValue + 1>& values) {
  int top = 0;
  for (int v = 0; v <= ParAccumulator::kMaxCounterValue; ++v) {
    if (values[static_cast<size_t>(v)] != 0) top = v;
  }
  return top;
}

const uint64_t kRangeSpins[] = {1000, 10000, 100000, 1000000, 10000000};

}  // namespace

const char* winBucketName(int bucket) { return bucket >= 0 && bucket < kWinBuckets ? kBucketNames[bucket] : "?"; }

// At least one line is enforced because the line count is a divisor in the figures and the unit of
// the bucket thresholds.
ParAccumulator::ParAccumulator(size_t comboCount, int lines)
    : comboHits(comboCount, 0), lines_(static_cast<uint64_t>(lines < 1 ? 1 : lines)) {}

// Adds sums and counts element by element and keeps the larger maximum. lines_ is left as it is,
// so both sides must have been made for the same number of lines, or the figures would be scaled
// wrongly.
void ParAccumulator::merge(const ParAccumulator& other) {
  spins += other.spins;
  hitSpins += other.hitSpins;
  winSum += other.winSum;
  winSquares += other.winSquares;
  winMax = std::max(winMax, other.winMax);
  for (int i = 0; i < kWinBuckets; ++i) buckets[i] += other.buckets[i];
  // Growing first lets an accumulator with fewer slots, such as a default-constructed one, take in
  // a full one.
  if (comboHits.size() < other.comboHits.size()) comboHits.resize(other.comboHits.size(), 0);
  for (size_t i = 0; i < other.comboHits.size(); ++i) comboHits[i] += other.comboHits[i];
  for (int c = 0; c < kCounterCount; ++c) {
    for (size_t v = 0; v < counterValues[c].size(); ++v) counterValues[c][v] += other.counterValues[c][v];
  }
  // The index is the chunk number, so a slot may stand for a chunk the other side has not played.
  // Such a slot has zero sums and changes nothing.
  if (chunkSums.size() < other.chunkSums.size()) chunkSums.resize(other.chunkSums.size());
  for (size_t a = 0; a < other.chunkSums.size(); ++a) {
    chunkSums[a].spins += other.chunkSums[a].spins;
    chunkSums[a].winSum += other.chunkSums[a].winSum;
    chunkSums[a].winSquares += other.chunkSums[a].winSquares;
    // Edges are positions, not sums, so they are copied instead of added. The test for empty keeps
    // edges already held here from being wiped by the other side's unused slot.
    if (!other.chunkSums[a].edges.empty()) chunkSums[a].edges = other.chunkSums[a].edges;  // a chunk is played once
    std::vector<int64_t>& wins = chunkSums[a].featureWins;
    const std::vector<int64_t>& add = other.chunkSums[a].featureWins;
    if (wins.size() < add.size()) wins.resize(add.size(), 0);
    for (size_t f = 0; f < add.size(); ++f) wins[f] += add[f];
  }
  if (features.size() < other.features.size()) features.resize(other.features.size());
  for (size_t f = 0; f < other.features.size(); ++f) {
    features[f].triggers += other.features[f].triggers;
    features[f].win += other.features[f].win;
    features[f].squares += other.features[f].squares;
  }
  experience += other.experience;
  boostersSpent += other.boostersSpent;
  // Sums only: the joins between chunks are made from their edges, in chunk order, so the order of
  // the merges does not matter.
  if (stopChecks.size() < other.stopChecks.size()) stopChecks.resize(other.stopChecks.size());
  for (size_t r = 0; r < other.stopChecks.size(); ++r) stopChecks[r].addApart(other.stopChecks[r]);
}

// Starts from the per-reel sums, which lack whatever spans two chunks, and walks the chunks in
// number order to put it in. Each join adds one product of neighbouring stops and may remove one
// run. If a chunk ends on stop 7 and the next begins on stop 3, lagProducts grows by 21; if 4 runs
// meet 3 and the side is the same across the join, 6 remain.
std::vector<StopSequence> ParAccumulator::joinedStops() const {
  std::vector<StopSequence> out = stopChecks;
  for (size_t r = 0; r < out.size(); ++r) {
    StopSequence& s = out[r];
    int32_t last = -1;
    int8_t lastSide = 0;
    for (const ChunkSums& c : chunkSums) {
      // Chunks without edges for this reel, or without stops, are passed over. `last` and
      // `lastSide` keep their values, so the next chunk with stops is joined to the one before the
      // gap.
      if (c.edges.size() <= r) continue;
      const StopEdge& e = c.edges[r];
      if (e.first < 0) continue;
      if (last >= 0) s.lagProducts += static_cast<Uint128>(static_cast<uint64_t>(last)) * static_cast<uint64_t>(e.first);
      last = e.last;
      // A first side of 0 means the chunk has no side to offer, so the earlier side is carried on
      // and a run can continue through it.
      if (e.firstSide != 0) {
        if (lastSide == e.firstSide) --s.runs;  // the run goes on across the join
        lastSide = e.lastSide;
      }
    }
  }
  return out;
}

// Resets by assigning a fresh accumulator, which would also drop the RNG checks and the feature
// slots, so their sizes are saved first and put back after. chunkSums ends up empty and grows
// again through addChunk().
void ParAccumulator::clear() {
  const size_t n = comboHits.size();
  const uint64_t l = lines_;
  std::vector<StopSequence> checks;
  // Only the strip length is carried over. The list must not stay empty if the checks were on,
  // since its size is what tells addStops() how many reels to record.
  for (const StopSequence& s : stopChecks) checks.emplace_back(s.length);
  const size_t featureCount = features.size();
  *this = ParAccumulator(n, static_cast<int>(l));
  stopChecks = std::move(checks);
  features.assign(featureCount, FeatureSums{});
}

// Without spins all figures stay 0. Otherwise the sums are divided by spins and by lines to get
// total bets: 190 line bets won in 4 spins of 50 lines give 190 / 4 / 50 = 0.95.
ParFigures figuresOf(const ParAccumulator& acc) {
  ParFigures f;
  if (acc.spins == 0) return f;
  const double n = static_cast<double>(acc.spins);
  const double lines = acc.lines();
  const double mean = static_cast<double>(acc.winSum) / n / lines;             // total bets per spin
  const double meanSquare = static_cast<double>(acc.winSquares) / n / (lines * lines);
  // Rounding can push the difference slightly below zero when wins hardly vary, and the square
  // root would then be NaN.
  const double variance = std::max(0.0, meanSquare - mean * mean);
  f.rtp = mean;
  f.sigma = std::sqrt(variance);
  // 1.96 is the two-sided 95 % point of the normal distribution. A sigma of 8 over 1,000,000 spins
  // gives 1.96 * 8 / 1000 = 0.01568, or about 1.57 percentage points each way.
  f.ci95 = 1.96 * f.sigma / std::sqrt(n);
  f.hitFrequency = static_cast<double>(acc.hitSpins) / n;
  f.volatility = 1.645 * f.sigma;
  return f;
}

// Treats each arrangement's RTP as one observation, which lets the interval include the effect of
// the strips themselves. The first pass finds the RTPs and the totals; the second needs the
// overall mean and measures the spread around it. It reads chunkSums alone, so spins added without
// addChunk() do not count here.
ArrangementFigures arrangementFiguresOf(const ParAccumulator& acc, const ArrangementPlan& plan) {
  ArrangementFigures f;
  const double lines = acc.lines();
  // The chunks' sums added up per arrangement.
  std::vector<ChunkSums> arrangements;
  for (size_t c = 0; c < acc.chunkSums.size(); ++c) {
    const uint64_t a = plan.arrangementOf(c);
    if (arrangements.size() <= a) arrangements.resize(a + 1);
    arrangements[a].spins += acc.chunkSums[c].spins;
    arrangements[a].winSum += acc.chunkSums[c].winSum;
    arrangements[a].winSquares += acc.chunkSums[c].winSquares;
  }
  uint64_t total = 0;
  uint64_t wins = 0;
  for (const ChunkSums& a : arrangements) {
    if (a.spins == 0) continue;
    const double mean = static_cast<double>(a.winSum) / static_cast<double>(a.spins) / lines;
    // The first arrangement must set both limits, since the initial 0 would otherwise remain the
    // minimum.
    f.min = f.count == 0 ? mean : std::min(f.min, mean);
    f.max = f.count == 0 ? mean : std::max(f.max, mean);
    f.rtps.push_back(mean);
    ++f.count;
    total += a.spins;
    wins += a.winSum;
  }
  // The variance below divides by count - 1. With one arrangement the count, limits and RTP list
  // are filled in, and the deviations and interval stay 0.
  if (f.count < 2) return f;
  const double n = static_cast<double>(total);
  const double overall = static_cast<double>(wins) / n / lines;
  double spread = 0;  // sum of n_a (m_a - m)^2
  double noise = 0;   // sum of the variances of the arrangements' means
  for (const ChunkSums& a : arrangements) {
    if (a.spins == 0) continue;
    const double na = static_cast<double>(a.spins);
    const double mean = static_cast<double>(a.winSum) / na / lines;
    const double meanSquare = static_cast<double>(a.winSquares) / na / (lines * lines);
    spread += na * (mean - overall) * (mean - overall);
    // The variance of a mean over na spins is the variance of one spin divided by na.
    noise += std::max(0.0, meanSquare - mean * mean) / na;
  }
  // With two equally long arrangements at 0.94 and 0.96 the mean is 0.95, spread / n is 0.0001 and
  // the variance 0.0001 * 2 / 1 = 0.0002. That makes sigma about 0.0141 and ci95 about 0.0196.
  const double r = static_cast<double>(f.count);
  // The batch means' variance, weighted by spins (the last arrangement may be shorter).
  const double variance = spread / n * r / (r - 1);
  f.sigma = std::sqrt(variance);
  f.ci95 = 1.96 * f.sigma / std::sqrt(r);
  // noise / r is the average variance that sampling alone gives an arrangement's mean. If it
  // exceeds the observed variance, the spread is reported as 0 instead of NaN.
  f.sigmaBetween = std::sqrt(std::max(0.0, variance - noise / r));
  return f;
}

// An extended model gives 10 for any positive count; otherwise 1 to 4 scatters give 7 and 5 or
// more give 15.
int freeSpinsFor(const MachineModel& model, int scatter) {
  if (scatter <= 0) return 0;
  if (model.extended) return 10;
  return scatter <= 4 ? 7 : 15;
}

namespace {

void writeRngChecks(std::ostream& out, const ParAccumulator& acc) {
  if (acc.stopChecks.empty()) return;
  // The tests need the joined sequences: stopChecks alone lacks the neighbour pairs between chunks
  // and counts a run that crosses a join twice.
  const std::vector<RngTest> tests = rngTests(acc.joinedStops());
  bool pass = true;
  for (const RngTest& t : tests) pass = pass && t.holm >= 0.01;
  // The first reel's count stands for all of them, because addStops() adds one stop to every reel.
  out << "\nRNG checks over " << grouped(acc.stopChecks[0].n) << " stops per reel (" << tests.size()
      << " tests, p-values corrected by Holm's method; the family passes at 99 % when every corrected p is 0.01 or more: "
      << (pass ? "passes" : "FAILS") << "):\n\n| reel | test | statistic | degrees of freedom | p | Holm p |\n|---|---|---|---|---|---|\n";
  for (const RngTest& t : tests) {
    out << "| " << t.reel << " | " << t.test << " | " << fixed(t.statistic, 4) << " | " << (t.freedom ? std::to_string(t.freedom) : "-")
        << " | " << fixed(t.p, 6) << " | " << fixed(t.holm, 6) << " |\n";
  }
}

// Writes rows into the figure table that writeMarkdown() has open, so it must be called between
// two rows of it and print nothing but rows.
void writeArrangementRows(std::ostream& out, const RunInfo& run, const ParAccumulator& acc) {
  ArrangementPlan plan;
  plan.many = run.manyArrangements;
  const ArrangementFigures a = arrangementFiguresOf(acc, plan);
  if (!run.manyArrangements) {
    out << "| strip arrangements | 1, built once from the seed |\n";
    return;
  }
  out << "| strip arrangements R | " << a.count << ", built again every " << grouped(run.spinsPerArrangement) << " spins |\n";
  if (a.count < 2) {
    out << "| RTP over arrangements | - (needs 2 or more) |\n";
    return;
  }
  const ParFigures f = figuresOf(acc);
  out << "| RTP over arrangements: sigma / min / max | " << percent(a.sigma) << " / " << percent(a.min) << " / " << percent(a.max)
      << " |\n";
  // The centre is the RTP over all spins; only the half width comes from the arrangements.
  out << "| RTP 95 % interval from the arrangements' batch means | " << percent(f.rtp - a.ci95) << " to " << percent(f.rtp + a.ci95)
      << " (+/- " << percent(a.ci95) << ") |\n";
  out << "| spread between arrangements (sampling noise removed) | " << percent(a.sigmaBetween) << " |\n";
}

}  // namespace

void writeMarkdown(std::ostream& out, const MachineModel& model, const RunInfo& run, const ParAccumulator& acc) {
  const ParFigures f = figuresOf(acc);
  const uint64_t lines = static_cast<uint64_t>(acc.lines());
  const auto bet = static_cast<uint64_t>(run.lineBet);
  const uint64_t totalBet = acc.spins * lines * bet;

  out << "## " << model.name << (model.title.empty() ? "" : " (" + model.title + ")") << "\n\n";
  out << "| figure | value |\n|---|---|\n";
  out << "| spins | " << grouped(acc.spins) << " |\n";
  out << "| seed | " << run.seed << " |\n";
  out << "| level | " << run.level << " |\n";
  out << "| spin kind | " << (run.freeSpins ? "free" : "paid") << " |\n";
  out << "| line bet / lines / total bet per spin | " << run.lineBet << " / " << lines << " / " << lines * bet << " |\n";
  out << "| total bet | " << grouped(totalBet) << " |\n";
  // Wins are already in line bets, so the line bet alone scales them. The total bet above needs
  // the number of lines as well.
  out << "| total win | " << grouped(acc.winSum * bet) << " |\n";
  out << "| RTP (line wins) | " << percent(f.rtp) << " |\n";
  out << "| RTP 95 % confidence interval | " << percent(f.rtp - f.ci95) << " to " << percent(f.rtp + f.ci95)
      << " (+/- " << percent(f.ci95) << ") |\n";
  writeArrangementRows(out, run, acc);
  out << "| hit frequency | " << percent(f.hitFrequency) << " (" << oneIn(acc.hitSpins, acc.spins) << ") |\n";
  out << "| standard deviation per spin | " << fixed(f.sigma, 4) << " total bets |\n";
  out << "| volatility index (90 %, 1.645 sigma) | " << fixed(f.volatility, 4) << " |\n";
  out << "| largest win | " << grouped(acc.winMax * bet) << " (" << fixed(static_cast<double>(acc.winMax) / static_cast<double>(lines), 2)
      << " total bets) |\n\n";

  out << "Payback range (RTP +/- volatility index / sqrt(spins)):\n\n| spins | low | high |\n|---|---|---|\n";
  // The half width shrinks with the square root of the spins: a volatility index of 13 gives 0.13,
  // or 13 percentage points, at 10,000 spins and a tenth of that at 1,000,000. The low end can be
  // negative for short sessions.
  for (uint64_t n : kRangeSpins) {
    const double half = f.volatility / std::sqrt(static_cast<double>(n));
    out << "| " << grouped(n) << " | " << percent(f.rtp - half, 2) << " | " << percent(f.rtp + half, 2) << " |\n";
  }

  out << "\nWin distribution (win of a spin in total bets):\n\n| win | spins | share | odds |\n|---|---|---|---|\n";
  for (int b = 0; b < kWinBuckets; ++b) {
    const uint64_t n = acc.buckets[static_cast<size_t>(b)];
    out << "| " << kBucketNames[b] << " | " << grouped(n) << " | "
        << percent(acc.spins ? static_cast<double>(n) / static_cast<double>(acc.spins) : 0.0) << " | " << oneIn(n, acc.spins) << " |\n";
  }

  out << "\nLine combinations (probability per evaluated line; share of the RTP):\n\n"
         "| symbol | kind | count | pays | hits | probability | odds | RTP | share |\n|---|---|---|---|---|---|---|---|---|\n";
  // Hits are counted per line, not per spin, so the matching denominator is the number of lines
  // played.
  const uint64_t evaluated = acc.spins * lines;
  for (size_t i : comboDisplayOrder(model)) {
    const LineCombo& c = model.lineCombos[i];
    // An accumulator with fewer slots than the model has combinations reports the rest as 0 hits.
    const uint64_t hits = i < acc.comboHits.size() ? acc.comboHits[i] : 0;
    // A hit pays c.pay line bets and each evaluated line costs one. 20,000 hits paying 100 over
    // 1,000,000 spins of 50 lines return 2,000,000 / 50,000,000 = 0.04 of the bet; the shares are
    // parts of the measured RTP.
    const double rtp = evaluated ? static_cast<double>(hits) * c.pay / static_cast<double>(evaluated) : 0.0;
    out << "| " << model.symbolLabel(c.symbol) << " | " << (c.type == 2 ? "wild" : "ordinary") << " | " << c.count << " | " << c.pay << " | "
        << grouped(hits) << " | " << fixed(evaluated ? static_cast<double>(hits) / static_cast<double>(evaluated) : 0.0, 8)
        << " | " << oneIn(hits, evaluated) << " | " << percent(rtp) << " | " << percent(f.rtp > 0 ? rtp / f.rtp : 0.0, 2)
        << " |\n";
  }

  const auto used = model.countersUsed();
  out << "\nFeature counters (value of the counter after a spin):\n\n| counter | value | spins | probability | odds | free spins |\n"
         "|---|---|---|---|---|---|\n";
  for (int c = 0; c < kCounterCount; ++c) {
    if (!used[static_cast<size_t>(c)]) continue;
    const int top = highestValue(acc.counterValues[static_cast<size_t>(c)]);
    // Rows run from 0 to the top without gaps, so values that never occurred show 0 spins. Row 0
    // is derived by counterSpins() as the spins left over, and a row for kMaxCounterValue includes
    // all larger values.
    for (int v = 0; v <= top; ++v) {
      const uint64_t n = acc.counterSpins(c, v);
      out << "| " << counterName(c) << " | " << v << " | " << grouped(n) << " | "
          << fixed(acc.spins ? static_cast<double>(n) / static_cast<double>(acc.spins) : 0.0, 8) << " | " << oneIn(n, acc.spins)
          << " | " << (c == static_cast<int>(Counter::Scatter) ? std::to_string(freeSpinsFor(model, v)) : std::string("-"))
          << " |\n";
    }
  }
  writeRngChecks(out, acc);
  out << "\n";
}

namespace {

// The deviation, limits and interval are left out below two arrangements, so a reader must treat
// those keys as optional. "count", "spinsEach" and "rtps" are present in both cases.
std::string arrangementJson(const RunInfo& run, const ParAccumulator& acc) {
  ArrangementPlan plan;
  plan.many = run.manyArrangements;
  const ArrangementFigures a = arrangementFiguresOf(acc, plan);
  const ParFigures f = figuresOf(acc);
  std::string out = "{\"many\":" + std::string(run.manyArrangements ? "true" : "false") + ",\"count\":" + std::to_string(a.count) +
                    ",\"spinsEach\":" + std::to_string(run.manyArrangements ? run.spinsPerArrangement : acc.spins);
  if (a.count >= 2) {
    out += ",\"sigma\":" + jsonNumber(a.sigma) + ",\"min\":" + jsonNumber(a.min) + ",\"max\":" + jsonNumber(a.max) +
           ",\"ci95\":[" + jsonNumber(f.rtp - a.ci95) + "," + jsonNumber(f.rtp + a.ci95) + "],\"sigmaBetween\":" + jsonNumber(a.sigmaBetween);
  }
  out += ",\"rtps\":[";
  for (size_t i = 0; i < a.rtps.size(); ++i) out += (i ? "," : "") + jsonNumber(a.rtps[i]);
  return out + "]}";
}

}  // namespace

// Returns, shares and probabilities go out as fractions, where the Markdown sheet shows
// percentages for the first two. The punctuation is written by hand, so each list has to place its
// own commas.
void writeJson(std::ostream& out, const MachineModel& model, const RunInfo& run, const ParAccumulator& acc) {
  const ParFigures f = figuresOf(acc);
  const uint64_t lines = static_cast<uint64_t>(acc.lines());
  const auto bet = static_cast<uint64_t>(run.lineBet);
  out << "{\"machine\":\"" << model.name << "\",\"title\":\"" << model.title << "\",\"seed\":" << run.seed << ",\"level\":" << run.level
      << ",\"free\":" << (run.freeSpins ? "true" : "false") << ",\"path\":\"" << run.path << "\",\"lineBet\":" << run.lineBet
      << ",\"lines\":" << lines << ",\"spins\":" << acc.spins << ",\"totalBet\":" << acc.spins * lines * bet
      << ",\"totalWin\":" << acc.winSum * bet << ",\"rtp\":" << jsonNumber(f.rtp) << ",\"rtpCi95\":[" << jsonNumber(f.rtp - f.ci95)
      << "," << jsonNumber(f.rtp + f.ci95) << "],\"hitFrequency\":" << jsonNumber(f.hitFrequency) << ",\"hitSpins\":" << acc.hitSpins
      << ",\"arrangements\":" << arrangementJson(run, acc)
      << ",\"sigma\":" << jsonNumber(f.sigma) << ",\"volatilityIndex\":" << jsonNumber(f.volatility)
      << ",\"largestWin\":" << acc.winMax * bet << ",\"paybackRange\":[";
  bool first = true;
  for (uint64_t n : kRangeSpins) {
    const double half = f.volatility / std::sqrt(static_cast<double>(n));
    out << (first ? "" : ",") << "{\"spins\":" << n << ",\"low\":" << jsonNumber(f.rtp - half) << ",\"high\":" << jsonNumber(f.rtp + half) << "}";
    first = false;
  }
  out << "],\"winDistribution\":[";
  for (int b = 0; b < kWinBuckets; ++b) {
    out << (b ? "," : "") << "{\"bucket\":\"" << kBucketNames[b] << "\",\"spins\":" << acc.buckets[static_cast<size_t>(b)] << "}";
  }
  out << "],\"combinations\":[";
  const uint64_t evaluated = acc.spins * lines;
  first = true;
  for (size_t i : comboDisplayOrder(model)) {
    const LineCombo& c = model.lineCombos[i];
    const uint64_t hits = i < acc.comboHits.size() ? acc.comboHits[i] : 0;
    const double rtp = evaluated ? static_cast<double>(hits) * c.pay / static_cast<double>(evaluated) : 0.0;
    // The range test guards the index into symbolNames; a symbol outside it gets an empty name but
    // keeps its number.
    out << (first ? "" : ",") << "{\"symbol\":" << c.symbol << ",\"name\":\""
        << (c.symbol >= 0 && c.symbol <= MachineModel::kMaxSymbol ? model.symbolNames[static_cast<size_t>(c.symbol)] : std::string())
        << "\",\"kind\":" << c.type << ",\"count\":" << c.count
        << ",\"pay\":" << c.pay << ",\"hits\":" << hits
        << ",\"probability\":" << jsonNumber(evaluated ? static_cast<double>(hits) / static_cast<double>(evaluated) : 0.0)
        << ",\"rtp\":" << jsonNumber(rtp) << ",\"share\":" << jsonNumber(f.rtp > 0 ? rtp / f.rtp : 0.0) << "}";
    first = false;
  }
  out << "],\"counters\":{";
  const auto used = model.countersUsed();
  // Unused counters are skipped, so the loop index cannot tell whether a comma is due. The flag is
  // cleared only once a counter has been written.
  first = true;
  for (int c = 0; c < kCounterCount; ++c) {
    if (!used[static_cast<size_t>(c)]) continue;
    out << (first ? "" : ",") << "\"" << counterName(c) << "\":[";
    first = false;
    const int top = highestValue(acc.counterValues[static_cast<size_t>(c)]);
    for (int v = 0; v <= top; ++v) {
      const uint64_t n = acc.counterSpins(c, v);
      out << (v ? "," : "") << "{\"value\":" << v << ",\"spins\":" << n
          << ",\"probability\":" << jsonNumber(acc.spins ? static_cast<double>(n) / static_cast<double>(acc.spins) : 0.0);
      if (c == static_cast<int>(Counter::Scatter)) out << ",\"freeSpins\":" << freeSpinsFor(model, v);
      out << "}";
    }
    out << "]";
  }
  out << "}";
  // Without RNG checks the key is absent altogether, not null or empty.
  if (!acc.stopChecks.empty()) {
    out << ",\"rngChecks\":{\"stopsPerReel\":" << acc.stopChecks[0].n << ",\"tests\":[";
    const std::vector<RngTest> tests = rngTests(acc.joinedStops());
    for (size_t i = 0; i < tests.size(); ++i) {
      const RngTest& t = tests[i];
      out << (i ? "," : "") << "{\"reel\":" << t.reel << ",\"test\":\"" << t.test << "\",\"statistic\":" << jsonNumber(t.statistic)
          << ",\"freedom\":" << t.freedom << ",\"p\":" << jsonNumber(t.p) << ",\"holm\":" << jsonNumber(t.holm) << "}";
    }
    out << "]}";
  }
  out << "}";
}

}  // namespace velmora::sim
