// The agreement driver: plays K paid spins of one machine's real game scene on a headless Director
// (virtual clock, 1/60 s a frame, no drawing), from a fixed account state and seed, and answers
// everything a spin opens as the simulator's default player does: free spins and fire spins play
// out, the risk bonus takes its first prize (one risk, then take), bags and the ladder are tapped, ZEUS' board is broken tile
// by tile, puzzle and egg prizes are collected, the double-up is never opened, and the dialogs that
// close themselves are waited out (any offer that needs an answer is declined).
//
// It measures what the account gains: the chips staked, the chips returned (every credit to the
// account), and the returned chips split by where the game was when they were credited. The level
// is held fixed as the simulator holds it: the experience is set back to the start of the level after
// every frame (the experience gained is counted), so no level-up reward is paid unless one spin's
// experience alone crosses the level (then its reward is counted apart, under "level").
//
// The driver only taps, waits and reads: it changes no game behaviour. One driver at a time per
// process (the Director, the account and the generator are process-wide).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::agreement {

struct Options {
  std::string machine;           // namespace or on-screen name ("slotszeus", "zeus")
  int level = 0;                 // 0: the machine's unlock level
  int64_t spins = 100;           // paid spins K
  long seed = 1;                 // Random::seedProcess(seed) before the first scene is built
  int64_t chips = 1000000000000; // the starting balance: enough never to run out
  int64_t sessionSpins = 500;    // a fresh scene (a new session: strips built again) every so many spins; 0: one
  double spinSeconds = 0;        // at least this much virtual time from one paid spin's start to the next
  std::string resourceRoot;      // the generated content folder (build/<preset>/assets)
  std::vector<std::string> searchPaths;  // extra content folders (the packs of extended machines 3 and 4)
  bool draw = false;             // draw every frame into the null render backend
  double maxSecondsPerSpin = 900;  // virtual seconds a paid spin may take before the run fails
};

// Where a credit happened.
enum class Where : int {
  Lines,      // the line wins of the paid spin's first evaluation
  PaidExtra,  // the rest of the paid spin in the machine scene: cascade steps, eggs
  FreeSpins,  // during free spins
  FireSpin,   // during the extended fire spin
  Bonus,      // in a bonus round pushed over the game (risk bonus, bags, ladder, ZEUS' board)
  Puzzle,     // the completed puzzle's reward
  Level,      // a level-up reward (not part of the return)
};
inline constexpr int kWheres = 7;
const char* whereName(int where);  // "lines", "paid_extra", ...

struct Result {
  std::string space;       // the machine's namespace
  int level = 0;
  int64_t lineBet = 0;
  int64_t spins = 0;       // paid spins played
  int64_t staked = 0;      // chips
  int64_t returned = 0;    // chips credited, level rewards excluded
  std::array<int64_t, kWheres> byWhere{};
  // How often each thing started: free-spin chains, evaluations of free spins (a cascade step is one),
  // fire spins, bonus rounds, puzzle rewards, level-ups.
  int64_t freeSpinChains = 0, freeEvaluations = 0, fireSpins = 0, bonusRounds = 0, puzzles = 0, levelUps = 0;
  int64_t fireSpinsFromFreeSpins = 0;  // fire spins that a free spin started
  int64_t sessions = 0;
  int64_t experience = 0;  // points gained (and taken back to hold the level)
  int64_t startChips = 0, endChips = 0;
  int64_t frames = 0;
  double virtualSeconds = 0;
  double wallSeconds = 0;
  std::string error;       // empty when the run finished

  [[nodiscard]] double rtp() const { return staked > 0 ? static_cast<double>(returned) / staked : 0; }
  // One JSON object on one line.
  [[nodiscard]] std::string json() const;
};

// Plays the run; on a failure the result carries the error and what was played up to it.
Result play(const Options& options);

}  // namespace velmora::agreement
