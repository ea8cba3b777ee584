// The bridge between the simulator and the game's slot mathematics: the machines by name, the
// account a simulated spin reads (a DataCenter over an in-memory store at a chosen level), the
// simulator's model of a built machine, and the replay record of either evaluation.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/account/DataCenter.hpp"
#include "game/slots/common/SlotLogic.hpp"
#include "game/slots/common/SpinAccount.hpp"
#include "tools/sim/FastMachine.hpp"
#include "tools/sim/MachineModel.hpp"
#include "tools/sim/SimOptions.hpp"
#include "tools/sim/SpinRecord.hpp"
#include "tools/sim/SpinRunner.hpp"

namespace stage {
class KeyValueStore;
}

namespace velmora::sim {

// The account of a simulated player: a DataCenter over its own in-memory store (nothing is read from
// or written to any file), at level L (experience = the end threshold of level L - 1), with the
// scripted opening windows of a fresh install or with none. Outlives every machine that reads it.
class SimAccount final : public slotmath::SpinAccount {
 public:
  SimAccount(int level, bool freshInstall);
  ~SimAccount() override;
  SimAccount(const SimAccount&) = delete;
  SimAccount& operator=(const SimAccount&) = delete;

  [[nodiscard]] int getLevel() const override { return center_->getLevel(); }
  [[nodiscard]] bool canPlaceScatterIcon(Random& rng) override { return center_->canPlaceScatterIcon(rng); }
  [[nodiscard]] std::vector<std::string>& newInstallerSymbols() override { return center_->newInstallerSymbols; }

  [[nodiscard]] DataCenter& center() { return *center_; }

 private:
  std::unique_ptr<stage::KeyValueStore> store_;
  std::unique_ptr<DataCenter> center_;
};

// The eleven machine names, classic first.
std::vector<std::string> machineNames();
// The eleven machines with their on-screen names, generation, number and unlock level, from the
// game's machine table.
std::vector<MachineEntry> machineEntries();
// The namespace a person's name for a machine stands for ("zeus", "Dragon Fire", "slots1"), or "".
std::string resolveMachine(const std::string& name);
// The symbols' names of the machine as its pay tables show them (from the asset manifest the
// program was built with), by number.
std::map<int, std::string> symbolNamesOf(const std::string& space);

// A new machine of that name reading `account`, its strips built with draws from rng; null for an
// unknown name. Its log lines are on; tools that run many spins turn them off.
std::unique_ptr<slotmath::SlotLogic> buildMachine(const std::string& name, slotmath::SpinAccount& account, Random& rng);

// The simulator's model of a built machine: its strips as built, lines, combinations in the
// machine's order, counters and gates from its catalogue.
MachineModel modelOf(const slotmath::SlotLogic& logic);

// A spin of the machine's own evaluation as a replay record (wins sorted by line).
SpinRecord recordOf(const slotmath::SpinResult& result, int64_t spin);
// The last spin of a FastMachine as a replay record, at line bet `bet`.
SpinRecord recordOf(const FastMachine& machine, const FastSpin& spin, int64_t bet, int64_t index);

// A new machine of that name for strip arrangement a of a run seeded with `seed` (Arrangements.hpp).
std::unique_ptr<slotmath::SlotLogic> buildArrangement(const std::string& name, slotmath::SpinAccount& account, long seed,
                                                      const ArrangementPlan& plan, uint64_t arrangement);

// A player over the machine's own spin (the path the game uses). Each chunk draws from a private
// generator started from the chunk's state, so players on several threads never share one. The
// player may own the account its machine reads, so that no two threads read the same one. Given a
// builder, it builds the machine again for every strip arrangement.
class FullPlayer : public SpinPlayer {
 public:
  using Builder = std::function<std::unique_ptr<slotmath::SlotLogic>(uint64_t arrangement, SimAccount& account)>;

  FullPlayer(std::unique_ptr<slotmath::SlotLogic> logic, bool freeSpin, int64_t bet,
             std::unique_ptr<SimAccount> account = nullptr);
  FullPlayer(Builder builder, ArrangementPlan arrangements, bool freeSpin, int64_t bet, std::unique_ptr<SimAccount> account);
  void startChunk(const Lrand48& g) override { rng_ = Random(g); }
  void startChunk(uint64_t chunk, const Lrand48& g) override;
  void play(uint64_t spins, ParAccumulator& acc) override;
  [[nodiscard]] Lrand48 generator() const override { return rng_.generator(); }
  void continueFrom(const Lrand48& g) override { rng_ = Random(g); }

 private:
  std::unique_ptr<SimAccount> account_;  // declared first: the machine reads it until its end
  std::unique_ptr<slotmath::SlotLogic> logic_;
  Builder builder_;
  ArrangementPlan arrangements_;
  uint64_t arrangement_ = 0;
  uint64_t chunk_ = 0;
  bool free_;
  int bet_;
  Random rng_{Lrand48{}};
  slotmath::SpinResult result_;
};

}  // namespace velmora::sim
