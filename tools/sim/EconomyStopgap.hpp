// The account's rules the full-game sheet reads that do not yet live in velmora::rules: how ZEUS's
// jackpot pools grow with the time played (the scene's timers: mega +1 every 0.3 s, midi every
// 30 s, mini every 3000 s, as repeating timers that fire at every whole period) and the chips of a
// level-up (the level-up dialog's 500 per level reached). Kept apart so that the rules' own home can
// replace it whole.
#pragma once

#include <cmath>
#include <cstdint>

namespace velmora::sim::economy {

inline constexpr double kMegaPeriod = 0.3;
inline constexpr double kMidiPeriod = 30.0;
inline constexpr double kMiniPeriod = 3000.0;
inline constexpr int64_t kLevelRewardPerLevel = 500;

// The ticks of a repeating timer of `period` seconds between the times t0 < t1 since it started.
inline int64_t timerTicks(double period, double t0, double t1) {
  return static_cast<int64_t>(std::floor(t1 / period)) - static_cast<int64_t>(std::floor(t0 / period));
}

// The chips of reaching `level`.
inline int64_t levelReward(int level) { return kLevelRewardPerLevel * level; }

}  // namespace velmora::sim::economy
