/*
 * Turns a run's per-chunk sums into cumulative return curves with 95 % bands and draws such curves
 * into a PNG. The sums become points in chunk order, so a point covers its own chunk and those
 * before it. Drawing first finds the extents of the points, then fixes the log x and linear y
 * mappings that the later steps share, and paints from back to front: grid, bands, curves, final
 * line, legend and foot line. The position of a series in the list matters: it picks the colour,
 * and the first series supplies the final value.
 */
#include "tools/sim/ConvergencePlot.hpp"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace velmora::sim {

// Running totals are kept over the chunks, and both series get their points from the same n and
// mean, so the two bands surround one curve. The second series has its curve switched off to avoid
// drawing it twice.
std::vector<PlotSeries> convergenceSeries(const ParAccumulator& acc, const ArrangementPlan& plan) {
  PlotSeries spins{"RTP, 95 % band from the spins", {}, true};
  PlotSeries batches{"95 % band from the arrangements' batch means", {}, true, false};
  const double lines = acc.lines();
  double n = 0;
  double wins = 0;
  double squares = 0;
  // Per arrangement so far: spins and wins, for the batch means.
  std::vector<std::pair<double, double>> arrangements;
  for (size_t c = 0; c < acc.chunkSums.size(); ++c) {
    const ChunkSums& s = acc.chunkSums[c];
    // An empty chunk adds no point, and skipping it keeps n above 0 for the divisions below. The
    // index c still advances, as it also tells the chunk's arrangement.
    if (s.spins == 0) continue;
    n += static_cast<double>(s.spins);
    wins += static_cast<double>(s.winSum) / lines;
    // Wins are scaled by the line count, so their squares need its square: with 25 lines a win of
    // 50 counts as 2, and its square 2500 as 4.
    squares += static_cast<double>(s.winSquares) / (lines * lines);
    const double mean = wins / n;
    // Mean of squares minus square of the mean; rounding can push a tiny variance below zero,
    // which would make the square root NaN.
    const double variance = std::max(0.0, squares / n - mean * mean);
    spins.points.push_back({n, mean, 1.96 * std::sqrt(variance / n)});
    const uint64_t a = plan.arrangementOf(c);
    // Arrangement numbers index the list directly, so growing it may leave entries with no spins
    // yet; the loop below passes over those.
    if (arrangements.size() <= a) arrangements.resize(a + 1, {0.0, 0.0});
    arrangements[a].first += static_cast<double>(s.spins);
    arrangements[a].second += static_cast<double>(s.winSum) / lines;
    size_t r = 0;
    double spread = 0;
    for (const auto& [an, aw] : arrangements) {
      if (an == 0) continue;
      ++r;
      spread += an * (aw / an - mean) * (aw / an - mean);
    }
    // A spread needs two arrangements. The spin-weighted variance of their returns is corrected by
    // r / (r - 1), then divided by r for the variance of the mean. Two equal arrangements
    // returning 0.94 and 0.98 give 0.0004 * 2 / 2, a deviation of 0.02 and a half width of 0.0392.
    if (r >= 2) {
      const double rr = static_cast<double>(r);
      batches.points.push_back({n, mean, 1.96 * std::sqrt(spread / n * rr / (rr - 1)) / std::sqrt(rr)});
    }
  }
  std::vector<PlotSeries> out{spins};
  if (plan.many && !batches.points.empty()) out.push_back(batches);
  return out;
}

// The machine name goes before the extension: "out/plot.png" with "NS" becomes "out/plot-NS.png".
// A dot in a directory name is no extension, so "runs.d/plot" becomes "runs.d/plot-NS".
std::string plotPathFor(const std::string& path, const std::string& machine, bool several) {
  if (!several) return path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "-" + machine;
  return path.substr(0, dot) + "-" + machine + path.substr(dot);
}

namespace {

// The plot's text face, DejaVu Sans loaded from its file (not through the font configuration, so the
// picture does not depend on the machine's fonts); made once and kept for the process.
cairo_font_face_t* plotFace(std::string& error) {
  static std::mutex mutex;
  static FT_Library library = nullptr;
  static cairo_font_face_t* face = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (face != nullptr) return face;
  const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (library == nullptr && FT_Init_FreeType(&library) != 0) {
    // Cleared so that a later call tries the start again; once the library runs, a missing font
    // file only repeats the opening step.
    library = nullptr;
    error = "cannot start the font library";
    return nullptr;
  }
  FT_Face ft = nullptr;
  if (FT_New_Face(library, kFont, 0, &ft) != 0) {
    error = std::string("cannot open font ") + kFont;
    return nullptr;
  }
  face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  // The cached face stays owned here, so callers must not destroy it.
  return face;
}

std::string percentText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f %%", v * 100);
  return buf;
}

std::string spinsText(double v) {
  char buf[32];
  // Rounding the exponent absorbs the small error of going through pow and log10; v must be above
  // 0.
  std::snprintf(buf, sizeof buf, "10^%d", static_cast<int>(std::lround(std::log10(v))));
  return buf;
}

}  // namespace

// Points need spins above 0 for the log axis, and the first series must hold at least one point.
bool writeConvergencePlot(const std::string& path, const std::string& title, const std::vector<PlotSeries>& series,
                          std::string& error, const PlotStyle& style) {
  auto valueText = [&](double v) {
    if (style.percent) return percentText(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return std::string(buf);
  };
  constexpr int kWidth = 1100;
  constexpr int kHeight = 680;
  constexpr double kLeft = 90, kRight = 30, kTop = 60, kBottom = 110;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool any = false;
  for (const PlotSeries& s : series) {
    for (size_t i = 0; i < s.points.size(); ++i) {
      const PlotPoint& p = s.points[i];
      // The first point seeds the extents; starting from 0 would stretch the y range and leave
      // log10 without a finite value.
      if (!any) {
        xMin = xMax = p.spins;
        yMin = p.rtp - p.half;
        yMax = p.rtp + p.half;
        any = true;
      }
      xMin = std::min(xMin, p.spins);
      xMax = std::max(xMax, p.spins);
      yMin = std::min(yMin, p.rtp - p.half);
      yMax = std::max(yMax, p.rtp + p.half);
    }
  }
  if (!any) {
    error = "no points to plot";
    return false;
  }
  if (xMax <= xMin) xMax = xMin * 10;
  const double lx0 = std::floor(std::log10(xMin));
  // At least one decade is shown, so X never divides by zero. Points from 262,144 to 30,000,000
  // spins give the axis 10^5 to 10^8.
  const double lx1 = std::max(lx0 + 1, std::ceil(std::log10(xMax)));
  // The minimum margin keeps the y range above zero even for a flat curve without a band.
  const double pad = std::max(style.percent ? 1e-4 : 1.0, (yMax - yMin) * 0.08);
  // Counts that are never negative start at 0.
  yMin = !style.percent && yMin >= 0 ? std::max(0.0, yMin - pad) : yMin - pad;
  yMax += pad;
  const double plotW = kWidth - kLeft - kRight;
  const double plotH = kHeight - kTop - kBottom;
  auto X = [&](double spins) { return kLeft + (std::log10(spins) - lx0) / (lx1 - lx0) * plotW; };
  // Cairo's y grows downward, so the largest value maps to the top edge.
  auto Y = [&](double rtp) { return kTop + (yMax - rtp) / (yMax - yMin) * plotH; };

  // Fetched before the surface exists, so a failure has nothing to release.
  cairo_font_face_t* face = plotFace(error);
  if (face == nullptr) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_font_face(cr, face);

  // Grid and axes.
  cairo_set_line_width(cr, 1);
  cairo_set_font_size(cr, 13);
  for (double e = lx0; e <= lx1 + 1e-9; e += 1) {
    const double x = X(std::pow(10.0, e));
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, x, kTop);
    cairo_line_to(cr, x, kTop + plotH);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    const std::string t = spinsText(std::pow(10.0, e));
    cairo_text_extents_t ext;
    cairo_text_extents(cr, t.c_str(), &ext);
    cairo_move_to(cr, x - ext.width / 2, kTop + plotH + 20);
    cairo_show_text(cr, t.c_str());
  }
  for (int i = 0; i <= 6; ++i) {
    const double v = yMin + (yMax - yMin) * i / 6.0;
    const double y = Y(v);
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, kLeft, y);
    cairo_line_to(cr, kLeft + plotW, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    const std::string t = valueText(v);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, t.c_str(), &ext);
    cairo_move_to(cr, kLeft - 8 - ext.width, y + 4);
    cairo_show_text(cr, t.c_str());
  }
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_rectangle(cr, kLeft, kTop, plotW, plotH);
  cairo_stroke(cr);
  cairo_move_to(cr, kLeft + plotW / 2 - 60, kTop + plotH + 42);
  cairo_show_text(cr, style.xLabel.c_str());
  cairo_set_font_size(cr, 18);
  cairo_move_to(cr, kLeft, 36);
  cairo_show_text(cr, title.c_str());

  // Bands first (widest last drawn under), then the curves.
  const double colours[][3] = {{0.10, 0.35, 0.75}, {0.85, 0.40, 0.05}, {0.15, 0.60, 0.25}, {0.55, 0.20, 0.60},
                               {0.70, 0.15, 0.15}, {0.30, 0.30, 0.30}, {0.00, 0.60, 0.65}, {0.80, 0.65, 0.00},
                               {0.90, 0.35, 0.60}, {0.45, 0.30, 0.10}};
  constexpr size_t kColours = sizeof colours / sizeof colours[0];
  // Counting down puts the first series' band on top.
  for (size_t k = series.size(); k-- > 0;) {
    const PlotSeries& s = series[k];
    if (!s.band || s.points.size() < 2) continue;
    const double* c = colours[k % kColours];
    cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.18);
    // The outline follows the upper edge rightward and returns along the lower edge.
    cairo_move_to(cr, X(s.points[0].spins), Y(s.points[0].rtp + s.points[0].half));
    for (const PlotPoint& p : s.points) cairo_line_to(cr, X(p.spins), Y(p.rtp + p.half));
    for (size_t i = s.points.size(); i-- > 0;) cairo_line_to(cr, X(s.points[i].spins), Y(s.points[i].rtp - s.points[i].half));
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 2);
  for (size_t k = 0; k < series.size(); ++k) {
    const PlotSeries& s = series[k];
    if (!s.curve) continue;
    const double* c = colours[k % kColours];
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
    for (size_t i = 0; i < s.points.size(); ++i) {
      const double x = X(s.points[i].spins);
      const double y = Y(s.points[i].rtp);
      if (i == 0) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
    }
    // A single point has no line to stroke, so a small circle marks it.
    if (s.points.size() == 1) cairo_arc(cr, X(s.points[0].spins), Y(s.points[0].rtp), 3, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  // The final value.
  const PlotPoint& last = series.front().points.back();
  if (style.footer.empty()) {
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    const double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, kLeft, Y(last.rtp));
    cairo_line_to(cr, kLeft + plotW, Y(last.rtp));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }

  // Legend under the plot, in as many rows as it needs (the last row just above the final line).
  cairo_set_font_size(cr, 13);
  auto entryWidth = [&](const std::string& name) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, name.c_str(), &ext);
    // A 22 pixel swatch and 6 of gap before the text, then 30 of space before the next entry.
    return 28 + ext.x_advance + 30;
  };
  int rows = 1;
  for (double x = kLeft; const PlotSeries& s : series) {
    const double w = entryWidth(s.name);
    // The trailing space may pass the right margin, hence the 30 taken off. An entry too wide for
    // a row still stays on it if it comes first. The drawing loop below must wrap by the same
    // test, or the rows would not end where ly assumes.
    if (x > kLeft && x + w - 30 > kWidth - kRight) {
      ++rows;
      x = kLeft;
    }
    x += w;
  }
  double lx = kLeft;
  double ly = kHeight - 28 - 20.0 * (rows - 1);
  for (size_t k = 0; k < series.size(); ++k) {
    const double w = entryWidth(series[k].name);
    if (lx > kLeft && lx + w - 30 > kWidth - kRight) {
      lx = kLeft;
      ly += 20;
    }
    const double* c = colours[k % kColours];
    cairo_set_source_rgba(cr, c[0], c[1], c[2], series[k].band ? 0.35 : 1.0);
    cairo_rectangle(cr, lx, ly - 10, 22, 12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_move_to(cr, lx + 28, ly);
    cairo_show_text(cr, series[k].name.c_str());
    lx += w;
  }
  const std::string final = !style.footer.empty() ? style.footer
                                                  : "final RTP " + percentText(last.rtp) + " after " +
                                                        std::to_string(static_cast<long long>(last.spins)) + " spins";
  cairo_move_to(cr, kLeft, kHeight - 8);
  cairo_show_text(cr, final.c_str());

  cairo_destroy(cr);
  // Cairo keeps earlier errors in its objects, so this status also reports a surface that could
  // not be created.
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace velmora::sim
