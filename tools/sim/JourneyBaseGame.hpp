// The journey's spinner until the full game plays a paid spin per call: the base game of the
// simulator's evaluation (FastMachine), paid at the line bet, with the experience of the stake and
// of the experience symbols the result shows (the account's rules). Features are not played: their
// wins, free spins and rounds are missing from `won`.
//
// A player starts from a fresh install, so its first paid spins on ATHENA show the four scripted
// opening windows as the game's do: the reels still take their five draws, the window is replaced
// (every cell an ordinary symbol) and nothing is injected.
//
// The strips a machine shows at a level are those `velmora-sim rtp --arrangements one --level L
// --seed S` plays: built once per machine and level from the start of the seed's sequence, the same
// for every player (the players' own stretches stay for their spins). The models are shared by all
// threads (built under a lock on first use); every thread's spinner keeps its own evaluations.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/sim/FastMachine.hpp"
#include "tools/sim/GamePlayer.hpp"
#include "tools/sim/Journey.hpp"
#include "tools/sim/MachineModel.hpp"

namespace velmora::sim {

// The machines' models by machine and level, built on first use.
class JourneyModels {
 public:
  explicit JourneyModels(long seed);
  // The model of machine `machine` (index into slotmath::machines()) at `level`; thread-safe.
  const MachineModel& model(int machine, int level);
  // Whether the machine shows the scripted opening windows of a fresh install (ATHENA).
  [[nodiscard]] bool scripted(int machine);
  // Those windows, in order: 20 symbol numbers each, row by row.
  [[nodiscard]] const std::vector<std::vector<int>>& openingWindows() const { return opening_; }

 private:
  struct Built {
    MachineModel model;
    bool scripted = false;
  };
  const Built& built(int machine, int level);

  long seed_;
  std::mutex mutex_;
  std::map<std::pair<int, int>, std::unique_ptr<Built>> models_;
  std::vector<std::vector<int>> opening_;
};

class BaseGameSpinner final : public JourneySpinner {
 public:
  explicit BaseGameSpinner(JourneyModels& models) : models_(models) {}
  // A fresh install: the scripted opening windows are still to come.
  void startPlayer() override { openingLeft_ = models_.openingWindows().size(); }
  // True when the next spin of `machine` shows a scripted opening window.
  [[nodiscard]] bool opening(int machine) { return openingLeft_ > 0 && models_.scripted(machine); }
  PaidSpin spin(int machine, int level, int64_t lineBet, Lrand48& g) override;
  [[nodiscard]] uint64_t drawBound() const override { return kBaseSpinDrawBound; }
  [[nodiscard]] std::string describe() const override {
    return "base game only (line wins and experience symbols; features not played)";
  }

 private:
  struct Machine {
    std::unique_ptr<FastMachine> fast;
    int32_t expSymbols = 0;  // bit n: symbol n feeds the experience counter
    bool scripted = false;   // shows the opening windows while they last
  };
  Machine& machineFor(int machine, int level);

  JourneyModels& models_;
  std::map<std::pair<int, int>, Machine> machines_;
  SpinDetail detail_;
  std::size_t openingLeft_ = 0;
};

// The journey's spinner over the full game: every paid spin with all the features it starts, by the
// rules of velmora::rules (GamePlayer: cascades, free spins, fire spins, bonus rounds, eggs, puzzle
// pieces, ZEUS's board and jackpot pools), the risk bonus taken at once, no double-up, no booster,
// 6 s a spin for the jackpot timers. The scripted opening windows of a fresh install are played
// by the base-game spinner (their line wins and experience; what their feature symbols would start
// is not played). One GamePlayer per machine, level and bet, each carrying its egg column, puzzle
// pieces and pools while the player stays at that machine, level and bet; all start afresh with
// every player.
class GameJourneySpinner final : public JourneySpinner {
 public:
  explicit GameJourneySpinner(JourneyModels& models) : models_(models), opening_(models) {}
  void startPlayer() override;
  PaidSpin spin(int machine, int level, int64_t lineBet, Lrand48& g) override;
  // Chains (cascades, free spins in free spins) have no bound: the run counts every player's draws.
  [[nodiscard]] uint64_t drawBound() const override { return 0; }
  [[nodiscard]] std::string describe() const override {
    return "whole paid spins with every feature (risk bonus taken at once, no double-up, no booster; the scripted "
           "opening windows for their line wins and experience)";
  }

 private:
  JourneyModels& models_;
  BaseGameSpinner opening_;
  std::map<std::tuple<int, int, int64_t>, std::unique_ptr<GamePlayer>> players_;
};

}  // namespace velmora::sim
