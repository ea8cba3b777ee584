/*
 * Fills a record by hand and compares its replay line character for character, so the key order
 * and the lack of spaces are part of the format.
 */
#include "tools/sim/SpinRecord.hpp"

#include <gtest/gtest.h>

namespace velmora::sim {
namespace {

TEST(SpinRecord, WritesOneCompactJsonLineWithRowsFirst) {
  SpinRecord r;
  r.spin = 3;
  for (int row = 0; row < 4; ++row) {
    // Gives each cell its own value, row 2 and reel 3 holding 23, so swapped indexes would show.
    for (int reel = 0; reel < 5; ++reel) r.window[row][reel] = row * 10 + reel;
  }
  r.stops = {5, 6, 7, 8, 9};
  r.totalWin = 25;
  r.scatter = 3;
  r.fst = 4;
  r.wins = {{7, 20, {1, 1, 1, 0, 0}}, {12, 5, {1, 1, 0, 0, 0}}};
  EXPECT_EQ(replayLine(r),
            "{\"spin\":3,\"window\":[[0,1,2,3,4],[10,11,12,13,14],[20,21,22,23,24],[30,31,32,33,34]],"
            "\"stops\":[5,6,7,8,9],\"totalWin\":25,\"bonus\":0,\"scatter\":3,\"exp\":0,\"puzzle\":0,\"fst\":4,"
            "\"wins\":[{\"line\":7,\"win\":20,\"lit\":[1,1,1,0,0]},{\"line\":12,\"win\":5,\"lit\":[1,1,0,0,0]}]}");
  r.wins.clear();
  EXPECT_NE(replayLine(r).find("\"wins\":[]}"), std::string::npos);
}

}  // namespace
}  // namespace velmora::sim
