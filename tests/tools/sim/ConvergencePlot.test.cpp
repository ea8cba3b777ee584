/*
 * Checks the convergence curve and its error bands against values worked out by hand, then the
 * writing of the plot and the naming of its file. A small accumulator of three chunks feeds both
 * the series and the image tests.
 */
#include "tools/sim/ConvergencePlot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace velmora::sim {
namespace {

// At a bet of 50 the chunks win 100, 200 and 300 on a stake of 200 each: returns 0.5, 1 and 1.5,
// or 0.5, 0.75 and 1 cumulated.
ParAccumulator threeChunks() {
  ParAccumulator acc(1, 50);
  std::array<int32_t, kCounterCount> none{};
  const int64_t wins[3][4] = {{0, 50, 0, 50}, {50, 50, 50, 50}, {100, 50, 100, 50}};
  for (uint64_t c = 0; c < 3; ++c) {
    // The accumulator's sums run on across chunks, so each chunk's share is the difference from
    // the values held before it.
    const uint64_t before = acc.winSum;
    const Uint128 squares = acc.winSquares;
    for (int64_t w : wins[c]) acc.addSpin(w, none);
    acc.addChunk(c, 4, acc.winSum - before, acc.winSquares - squares);
  }
  return acc;
}

TEST(ConvergencePlot, FollowsTheReturnChunkByChunkWithBothBands) {
  const std::vector<PlotSeries> series = convergenceSeries(threeChunks(), ArrangementPlan{});
  ASSERT_EQ(series.size(), 2u);
  ASSERT_EQ(series[0].points.size(), 3u);
  EXPECT_DOUBLE_EQ(series[0].points[0].spins, 4);
  EXPECT_DOUBLE_EQ(series[0].points[0].rtp, 0.5);
  EXPECT_DOUBLE_EQ(series[0].points[1].rtp, 0.75);
  EXPECT_DOUBLE_EQ(series[0].points[2].rtp, 1.0);
  // The deviation is 0.5, divided by the root of 4 spins: a half width of 0.49.
  EXPECT_NEAR(series[0].points[0].half, 1.96 * 0.5 / 2, 1e-12);  // values 0, 1, 0, 1
  // The batch band from two and then three arrangements: means 0.5, 1 (and 1.5) around 0.75 (1).
  ASSERT_EQ(series[1].points.size(), 2u);
  EXPECT_FALSE(series[1].curve);
  // Means 0.5, 1 and 1.5 have a sample deviation of 0.5 (dividing by n - 1), giving about 0.566.
  EXPECT_NEAR(series[1].points[1].half, 1.96 * 0.5 / std::sqrt(3.0), 1e-12);
  ArrangementPlan one;
  one.many = false;
  // With a single arrangement there is no spread between arrangements, so the batch band is left
  // out.
  EXPECT_EQ(convergenceSeries(threeChunks(), one).size(), 1u);
}

TEST(ConvergencePlot, WritesAPngOrSaysWhyNot) {
  const std::string path = std::string(VELMORA_BINARY_DIR) + "/convergence-test.png";
  std::string why;
  ASSERT_TRUE(writeConvergencePlot(path, "test", convergenceSeries(threeChunks(), ArrangementPlan{}), why)) << why;
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // Bytes 1 to 3 of the PNG signature are these letters.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::remove(path.c_str());
  EXPECT_FALSE(writeConvergencePlot("/proc/no/such/plot.png", "test", convergenceSeries(threeChunks(), ArrangementPlan{}), why));
  EXPECT_NE(why.find("cannot write /proc/no/such/plot.png"), std::string::npos) << why;
  EXPECT_FALSE(writeConvergencePlot(path, "test", {}, why));
  EXPECT_EQ(plotPathFor("out/rtp.png", "slots1", true), "out/rtp-slots1.png");
  // The dot belongs to the directory, so the name goes at the end.
  EXPECT_EQ(plotPathFor("out.d/rtp", "slots1", true), "out.d/rtp-slots1");
  EXPECT_EQ(plotPathFor("rtp.png", "slots1", false), "rtp.png");
}

}  // namespace
}  // namespace velmora::sim
