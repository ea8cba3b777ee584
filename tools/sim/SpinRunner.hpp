// Plays N spins of one machine over processes and threads and merges their counts. The run is cut
// into the fixed chunks of ChunkPlan, each with its own stretch of the generator. The chunks are
// dealt out in rounds of consecutive chunk numbers: within a round, process p of P takes the chunks
// whose number is p modulo P, and its threads take the next of those. Every chunk is played into a
// fresh accumulator, and the counts are integers, so the merged result depends only on which chunks
// were played, never on the split. After each round the processes send their counts to the first
// one, which merges them, plays again any chunk that spilled over its room (from the overflow stretch,
// in chunk order) and, when asked, saves the merged counts to a checkpoint file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/util/Random.hpp"
#include "tools/sim/Arrangements.hpp"
#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/Cluster.hpp"
#include "tools/sim/ParSheet.hpp"

namespace velmora::sim {

// Plays spins of one machine into an accumulator; one per thread, used by that thread only.
class SpinPlayer {
 public:
  virtual ~SpinPlayer() = default;
  // Starts a chunk: the following spins draw from a generator that carries on from g. Whatever a
  // player carries from spin to spin starts afresh here, so that a chunk is the same on any thread.
  virtual void startChunk(const Lrand48& g) = 0;
  // Starts chunk number `chunk` (the driver calls this one); players that rebuild their machine at
  // fixed chunks read the number.
  virtual void startChunk(uint64_t chunk, const Lrand48& g) {
    (void)chunk;
    startChunk(g);
  }
  // Plays the next `spins` spins of the chunk.
  virtual void play(uint64_t spins, ParAccumulator& acc) = 0;
  // Where the chunk's generator stands now (the next draw is generator().next()).
  [[nodiscard]] virtual Lrand48 generator() const = 0;
  // Carries on with the chunk, keeping everything else the player holds, from generator g.
  virtual void continueFrom(const Lrand48& g) = 0;
};

// Makes one player per thread; called once on each worker thread, so it must be safe to call from
// several threads at once.
using PlayerFactory = std::function<std::unique_ptr<SpinPlayer>()>;

// Where a run saves its merged counts, and what the file must name to be taken up again.
struct CheckpointSettings {
  std::string path;           // empty: no checkpoint
  std::string identity;       // machine, seed, level, policy and build, as one text (CheckpointFile)
  double everySeconds = 60;   // at least this long between two saves
};

struct RunSettings {
  long seed = 1;
  unsigned threads = 1;  // per process
  ChunkPlan plan;
  ParAccumulator empty;  // an accumulator of the machine's sizes, no spins
  // Called on the first process about five times a second with spins done and spins in all.
  std::function<void(uint64_t, uint64_t)> progress;
  Cluster* cluster = nullptr;  // null: this process alone
  CheckpointSettings checkpoint;
  // Testing: the first process stops (as if killed) after saving this many checkpoints; 0 never.
  unsigned stopAfterSaves = 0;
  // Testing: the room of every chunk in draws (the plan's, ChunkPlan::roomOf, when 0 or larger).
  uint64_t roomDraws = 0;
};

struct RunResult {
  bool ok = false;
  bool root = true;              // this process prints the sheet
  std::string error;             // why the run failed (on every process)
  ParAccumulator total;          // merged counts (on the first process)
  uint64_t resumedChunks = 0;    // chunks taken from a checkpoint
  uint64_t replayedChunks = 0;   // chunks played again from the overflow stretch
  uint64_t overflowDraws = 0;    // draws taken from the overflow stretch
  unsigned saves = 0;            // checkpoints written
  double seconds = 0;            // from the moment all processes had started the run to its end
  double gatherSeconds = 0;      // time spent handing the counts to the first process (with the
                                 // wait for the slowest process)
  double mergeSeconds = 0;       // time the first process spent reading and merging them (with any
                                 // replays from the overflow stretch)
};

// Plays the run. A failure on any process (a player that throws, a refused checkpoint, a spent
// overflow stretch) ends the run on all of them with ok false and the reason; no partial counts are
// handed back as a whole run.
RunResult runRun(const RunSettings& settings, const PlayerFactory& makePlayer);

// This process alone, no checkpoint: the merged counts, or std::runtime_error on failure.
ParAccumulator runSpins(const RunSettings& settings, const PlayerFactory& makePlayer);

// The model of strip arrangement a (see Arrangements.hpp); called on the player's own thread.
using ModelSource = std::function<MachineModel(uint64_t arrangement)>;

// The simulator's own player: a FastMachine, over one model or over the arrangements of a source.
class FastPlayer : public SpinPlayer {
 public:
  FastPlayer(const MachineModel& model, bool freeSpin) : machine_(std::make_unique<FastMachine>(model)), free_(freeSpin) {}
  FastPlayer(ModelSource source, ArrangementPlan arrangements, bool freeSpin)
      : source_(std::move(source)), arrangements_(arrangements), free_(freeSpin) {}
  void startChunk(const Lrand48& g) override { g_ = g; }
  void startChunk(uint64_t chunk, const Lrand48& g) override {
    g_ = g;
    chunk_ = chunk;
    if (!source_) return;
    const uint64_t a = arrangements_.arrangementOf(chunk);
    if (!machine_ || a != arrangement_) {
      machine_ = std::make_unique<FastMachine>(source_(a));
      arrangement_ = a;
    }
  }
  void play(uint64_t spins, ParAccumulator& acc) override {
    const uint64_t before = acc.winSum;
    const Uint128 squaresBefore = acc.winSquares;
    if (acc.stopChecks.empty()) {
      for (uint64_t i = 0; i < spins; ++i) acc.add(machine_->spin(g_, free_));
    } else {
      for (uint64_t i = 0; i < spins; ++i) {
        acc.add(machine_->spin(g_, free_));
        acc.addStops(machine_->lastStops());
      }
    }
    acc.addChunk(chunk_, spins, acc.winSum - before, acc.winSquares - squaresBefore);
  }
  [[nodiscard]] Lrand48 generator() const override { return g_; }
  void continueFrom(const Lrand48& g) override { g_ = g; }

 private:
  ModelSource source_;
  ArrangementPlan arrangements_;
  std::unique_ptr<FastMachine> machine_;
  uint64_t arrangement_ = 0;
  uint64_t chunk_ = 0;
  Lrand48 g_;
  bool free_;
};

}  // namespace velmora::sim
