/*
 * Tests whether the stops of each reel look evenly spread and independent of one another. Running
 * counts are combined either as consecutive pieces or as separate sums whose joins are made
 * elsewhere. From the finished counts come up to three p-values per reel, and these are corrected
 * together as one family, because many tests at once would otherwise produce chance failures.
 */
#include "tools/sim/RngChecks.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora::sim {

namespace {

// The regularised upper incomplete gamma function Q(a, x): a series below a + 1, a continued
// fraction (modified Lentz) above.
double upperGamma(double a, double x) {
  if (x <= 0) return 1.0;
  // Working in logarithms keeps x^a and the gamma function from overflowing when a is large.
  const double logPrefix = -x + a * std::log(x) - std::lgamma(a);
  if (x < a + 1) {
    double term = 1.0 / a;
    double sum = term;
    for (int i = 1; i < 100000; ++i) {
      term *= x / (a + i);
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
    }
    // The series yields the lower part of the function, hence the subtraction; the clamp absorbs
    // rounding below zero.
    return std::max(0.0, 1.0 - sum * std::exp(logPrefix));
  }
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < 100000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    // A denominator near zero is replaced by a tiny number so that the next division stays finite.
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < 1e-15) break;
  }
  return std::min(1.0, std::exp(logPrefix) * h);
}

double toDouble(Uint128 v) { return static_cast<double>(v); }

}  // namespace

// `next` must directly follow this sequence, because the product of the last stop here and the
// first one there is added as a neighbouring pair.
void StopSequence::append(const StopSequence& next) {
  if (next.n == 0) return;
  if (n == 0) {
    *this = next;
    return;
  }
  if (counts.size() < next.counts.size()) counts.resize(next.counts.size(), 0);
  for (size_t i = 0; i < next.counts.size(); ++i) counts[i] += next.counts[i];
  lagProducts += next.lagProducts + static_cast<Uint128>(static_cast<uint64_t>(last)) * static_cast<uint64_t>(next.first);
  sum += next.sum;
  squares += next.squares;
  n += next.n;
  last = next.last;
  high += next.high;
  low += next.low;
  runs += next.runs;
  if (next.firstSide != 0) {
    if (lastSide == next.firstSide) --runs;  // the run goes on across the join
    if (firstSide == 0) firstSide = next.firstSide;
    lastSide = next.lastSide;
  }
}

// Leaves first, last and both sides alone, so the result is not a sequence that append() could
// extend; joinedStops() supplies the joins.
void StopSequence::addApart(const StopSequence& other) {
  if (other.n == 0) return;
  if (counts.size() < other.counts.size()) counts.resize(other.counts.size(), 0);
  for (size_t i = 0; i < other.counts.size(); ++i) counts[i] += other.counts[i];
  if (length == 0) length = other.length;
  lagProducts += other.lagProducts;
  sum += other.sum;
  squares += other.squares;
  n += other.n;
  high += other.high;
  low += other.low;
  runs += other.runs;
}

double chiSquareUpper(double x, double k) { return upperGamma(k / 2, x / 2); }

double normalTwoSided(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

std::vector<double> holmAdjusted(const std::vector<double>& p) {
  const size_t m = p.size();
  std::vector<size_t> order(m);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
  std::vector<double> out(m, 1.0);
  double running = 0;
  for (size_t i = 0; i < m; ++i) {
    running = std::max(running, std::min(1.0, static_cast<double>(m - i) * p[order[i]]));
    out[order[i]] = running;
  }
  return out;
}

std::vector<RngTest> rngTests(const std::vector<StopSequence>& reels) {
  std::vector<RngTest> tests;
  for (size_t r = 0; r < reels.size(); ++r) {
    const StopSequence& s = reels[r];
    // One stop has no neighbour pair, and a strip of one position leaves no degree of freedom.
    if (s.n < 2 || s.length < 2) continue;
    const double n = static_cast<double>(s.n);
    const double expected = n / s.length;
    double chi = 0;
    for (uint64_t c : s.counts) chi += (static_cast<double>(c) - expected) * (static_cast<double>(c) - expected) / expected;
    tests.push_back({static_cast<int>(r), "chi-square", chi, s.length - 1, chiSquareUpper(chi, s.length - 1), 1});

    const double mean = toDouble(s.sum) / n;
    const double variance = toDouble(s.squares) / n - mean * mean;
    // n stops form only n - 1 neighbouring pairs.
    const double covariance = toDouble(s.lagProducts) / (n - 1) - mean * mean;
    const double r1 = variance > 0 ? covariance / variance : 0;
    const double z1 = r1 * std::sqrt(n);
    tests.push_back({static_cast<int>(r), "serial correlation", z1, 0, normalTwoSided(z1), 1});

    const double n1 = static_cast<double>(s.high);
    const double n2 = static_cast<double>(s.low);
    const double all = n1 + n2;
    // Runs need both sides to occur. With 50 high and 50 low stops, mu is 51 and var about 24.7,
    // so 40 runs give z of about -2.2.
    if (n1 > 0 && n2 > 0) {
      const double mu = 2 * n1 * n2 / all + 1;
      const double var = 2 * n1 * n2 * (2 * n1 * n2 - all) / (all * all * (all - 1));
      const double z = (static_cast<double>(s.runs) - mu) / std::sqrt(var);
      tests.push_back({static_cast<int>(r), "runs", z, 0, normalTwoSided(z), 1});
    }
  }
  std::vector<double> p;
  for (const RngTest& t : tests) p.push_back(t.p);
  const std::vector<double> adjusted = holmAdjusted(p);
  for (size_t i = 0; i < tests.size(); ++i) tests[i].holm = adjusted[i];
  return tests;
}

}  // namespace velmora::sim
