// The convergence plot of a run: the return after every chunk against the spins played (log scale),
// with its 95 % confidence band, one curve per series (the total and, where the sheet has them, its
// parts). Drawn with cairo into a PNG; the points come from the run's per-chunk sums, so the picture
// is the same for any thread count.
#pragma once

#include <string>
#include <vector>

#include "tools/sim/ParSheet.hpp"

namespace velmora::sim {

struct PlotPoint {
  double spins = 0;
  double rtp = 0;   // fraction
  double half = 0;  // half width of the 95 % band
};

struct PlotSeries {
  std::string name;
  std::vector<PlotPoint> points;
  bool band = true;
  bool curve = true;  // false: the band alone (another band around the same curve)
};

// The cumulative return after each chunk, with the band from the spins' deviation ("line wins"),
// and, with several arrangements, the band from the arrangements' batch means.
std::vector<PlotSeries> convergenceSeries(const ParAccumulator& acc, const ArrangementPlan& plan);

// How the axes and the foot line read; the default is the convergence plot's (fractions shown as
// percentages, the final value of the first series as a dashed line and in the foot line).
struct PlotStyle {
  bool percent = true;                           // false: the values are counts, shown whole
  std::string xLabel = "spins played (log scale)";
  std::string footer;                            // set: this foot line, and no dashed final line
};

// Writes the plot; false (and why) when the file cannot be written.
bool writeConvergencePlot(const std::string& path, const std::string& title, const std::vector<PlotSeries>& series,
                          std::string& error, const PlotStyle& style = {});

// FILE.png for one machine; FILE-NS.png for each machine of several.
std::string plotPathFor(const std::string& path, const std::string& machine, bool several);

}  // namespace velmora::sim
