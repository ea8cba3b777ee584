// One spin as `velmora-sim replay` prints it: the window (row 0 first), the stops, the total win,
// the feature counters and the paying lines in line order, written as one JSON object on one line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct LineWin {
  int32_t line = 0;                 // index into the machine's 50 lines
  int64_t win = 0;                  // chips
  std::array<int32_t, 5> lit{};     // 1 where the reel's cell belongs to the paying combination
  friend bool operator==(const LineWin&, const LineWin&) = default;
};

struct SpinRecord {
  int64_t spin = 0;
  std::array<std::array<int32_t, 5>, 4> window{};  // [row][reel]
  std::array<int32_t, 5> stops{};
  int64_t totalWin = 0;
  int32_t bonus = 0;
  int32_t scatter = 0;
  int32_t exp = 0;
  int32_t puzzle = 0;
  int32_t fst = 0;
  std::vector<LineWin> wins;        // sorted by line
  friend bool operator==(const SpinRecord&, const SpinRecord&) = default;
};

// The record as one line of JSON, without the newline:
// {"spin":0,"window":[[..],[..],[..],[..]],"stops":[..],"totalWin":0,"bonus":0,"scatter":0,"exp":0,
//  "puzzle":0,"fst":0,"wins":[{"line":7,"win":20,"lit":[1,1,1,0,0]}]}
std::string replayLine(const SpinRecord& record);

}  // namespace velmora::sim
