// The journey's base-game spinner.
#include "tools/sim/JourneyBaseGame.hpp"

#include <stdexcept>

#include "game/slots/economy/EconomyRules.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "game/util/UtilConversions.hpp"
#include "tools/sim/Machines.hpp"

namespace velmora::sim {

// Plays the paid spins of a journey, from base-game models alone or through whole-game players.
// The models are built once per machine and level, behind a lock, and shared by the threads, while
// each spinner keeps its own fast machines or players. On a scripted machine a new player's first
// spins show fixed opening windows, converted here once; the whole-game spinner passes these to
// its base-game one. Call startPlayer before each player's first spin, as it clears what the last
// one left.
JourneyModels::JourneyModels(long seed) : seed_(seed) {
  SimAccount fresh(1, true);
  for (const std::string& text : fresh.newInstallerSymbols()) opening_.push_back(UtilConversions::string2symbols(text));
}

const JourneyModels::Built& JourneyModels::built(int machine, int level) {
  // Held during the build as well, so threads that want the same pair wait and find it ready. The
  // entry is held by pointer, so the reference returned stays good while the map grows.
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Built>& slot = models_[{machine, level}];
  if (!slot) {
    const std::string space(slotmath::machines().at(static_cast<std::size_t>(machine)).space);
    SimAccount account(level, false);
    Random rng(seed_);
    std::unique_ptr<slotmath::SlotLogic> logic = buildMachine(space, account, rng);
    // Thrown before the entry is filled, so a later call tries the build again.
    if (!logic) throw std::runtime_error("no machine " + space);
    logic->setLogging(false);
    slot = std::make_unique<Built>(Built{modelOf(*logic), logic->catalogue().scriptedWindows});
  }
  return *slot;
}

const MachineModel& JourneyModels::model(int machine, int level) { return built(machine, level).model; }

// Read from the level 1 build whatever level is played, so asking may build that model too.
bool JourneyModels::scripted(int machine) { return built(machine, 1).scripted; }

BaseGameSpinner::Machine& BaseGameSpinner::machineFor(int machine, int level) {
  Machine& m = machines_[{machine, level}];
  // Filled at the first meeting, so later spins need neither the build nor the shared lock.
  if (!m.fast) {
    const MachineModel& model = models_.model(machine, level);
    m.fast = std::make_unique<FastMachine>(model);
    m.scripted = models_.scripted(machine);
    for (int n = 0; n <= MachineModel::kMaxSymbol; ++n) {
      // Bit n stands for symbol n: symbols 3 and 9 give 8 + 512 = 520.
      if (model.counterOf[static_cast<std::size_t>(n)] == Counter::Exp) m.expSymbols |= int32_t{1} << n;
    }
  }
  return m;
}

PaidSpin BaseGameSpinner::spin(int machine, int level, int64_t lineBet, Lrand48& g) {
  Machine& m = machineFor(machine, level);
  const FastSpin* spun = nullptr;
  if (m.scripted && openingLeft_ > 0) {
    // Counts up as openingLeft_ counts down: with 3 windows, 3, 2, 1 left pick windows 0, 1, 2.
    const std::vector<int>& ids = models_.openingWindows()[models_.openingWindows().size() - openingLeft_];
    --openingLeft_;
    for (int reel = 0; reel < MachineModel::kReels; ++reel) g.next();  // the stops the reels draw all the same
    std::array<std::array<Cell, 4>, 5> raw{};
    // The ids run row by row, five to a row: id 7 goes to reel 2, row 1.
    for (std::size_t i = 0; i < ids.size() && i < 20; ++i) raw[i % 5][i / 5] = Cell{ids[i], 1};
    spun = &m.fast->evaluateCells(raw);
  } else {
    spun = &m.fast->spin(g, false);
  }
  const FastSpin& s = *spun;
  // The experience symbols pay only when the result counts them: then every cell showing one.
  int64_t symbols = 0;
  if (s.counters[static_cast<std::size_t>(Counter::Exp)] != 0) {
    m.fast->detail(detail_);
    for (const auto& row : detail_.window) {
      for (int32_t id : row) {
        // The range test comes first, as a shift by a negative or too large id is undefined.
        if (id >= 0 && id <= MachineModel::kMaxSymbol && (m.expSymbols >> id & 1) != 0) ++symbols;
      }
    }
  }
  PaidSpin out;
  out.staked = rules::spinStake(lineBet);
  out.won = rules::boostedWin(s.winUnits * lineBet, 1);
  out.experience = rules::spinExperience(lineBet, symbols);
  return out;
}

void GameJourneySpinner::startPlayer() {
  opening_.startPlayer();
  // Many machines, levels and bets met: the players held so far are dropped rather than kept.
  if (players_.size() > 64) players_.clear();
  // Kept players are reused for the next journey, so each must forget the last one.
  for (auto& entry : players_) entry.second->reset();
}

PaidSpin GameJourneySpinner::spin(int machine, int level, int64_t lineBet, Lrand48& g) {
  if (opening_.opening(machine)) return opening_.spin(machine, level, lineBet, g);
  // The line bet is part of the key because a GamePlayer is made for one bet; a changed bet moves
  // to another one.
  std::unique_ptr<GamePlayer>& player = players_[{machine, level, lineBet}];
  if (!player) {
    GamePolicy policy;
    policy.secondsPerSpin = static_cast<double>(kJourneySecondsPerSpin);
    const std::string space(slotmath::machines().at(static_cast<std::size_t>(machine)).space);
    player = std::make_unique<GamePlayer>(models_.model(machine, level), space, level, lineBet,
                                          rules::experiencePerSymbol(lineBet), policy);
  }
  const GameSpin& s = player->playPaidSpin(g);
  return {s.staked, s.won, s.experience};
}

}  // namespace velmora::sim
