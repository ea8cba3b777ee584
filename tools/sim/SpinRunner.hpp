// Plays N spins of one machine on several threads and merges their counts. The run is cut into the
// fixed chunks of ChunkPlan, each with its own generator; a thread takes the next chunk, plays it
// into a fresh accumulator, and the chunks are merged in chunk order, so the result is the same for
// any number of threads. Memory stays flat: only chunks finished ahead of the merge point are held.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "game/util/Random.hpp"
#include "tools/sim/Arrangements.hpp"
#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/ParSheet.hpp"

namespace velmora::sim {

// Plays spins of one machine into an accumulator; one per thread, used by that thread only.
class SpinPlayer {
 public:
  virtual ~SpinPlayer() = default;
  // Starts a chunk: the following spins draw from a generator that carries on from g.
  virtual void startChunk(const Lrand48& g) = 0;
  // Starts chunk number `chunk` (the driver calls this one); players that rebuild their machine at
  // fixed chunks read the number.
  virtual void startChunk(uint64_t chunk, const Lrand48& g) {
    (void)chunk;
    startChunk(g);
  }
  // Plays the next `spins` spins of the chunk.
  virtual void play(uint64_t spins, ParAccumulator& acc) = 0;
};

// Makes one player per thread; called once on each worker thread, so it must be safe to call from
// several threads at once.
using PlayerFactory = std::function<std::unique_ptr<SpinPlayer>()>;

struct RunSettings {
  long seed = 1;
  unsigned threads = 1;
  ChunkPlan plan;
  ParAccumulator empty;                        // an accumulator of the machine's sizes, no spins
  // Called on the calling thread about five times a second with spins done and spins in all.
  std::function<void(uint64_t, uint64_t)> progress;
};

// Plays the run and returns the merged counts.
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
