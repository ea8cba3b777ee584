#include "tools/sim/SpinRunner.hpp"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tools/sim/Checkpoint.hpp"
#include "tools/sim/Wire.hpp"

namespace velmora::sim {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What one process played in one round.
struct Batch {
  ParAccumulator acc;
  std::vector<uint64_t> overflowed;  // chunks that took more draws than their room
  std::string error;                 // the first failure, if any
};

std::string encode(const Batch& b) {
  WireWriter w;
  w.text(b.error);
  w.word(b.overflowed.size());
  for (uint64_t c : b.overflowed) w.word(c);
  w.accumulator(b.acc);
  return w.bytes();
}

bool decode(const std::string& bytes, const ParAccumulator& shape, Batch& b) {
  WireReader r(bytes);
  b.error = r.text();
  const uint64_t n = r.word();
  if (!r.ok() || n > bytes.size()) return false;
  b.overflowed.clear();
  for (uint64_t i = 0; i < n; ++i) b.overflowed.push_back(r.word());
  b.acc = r.accumulator(shape);
  return r.ok() && r.atEnd();
}

// The round the first process hands out: play chunks [first, last), finish, or stop with an error.
enum class Order : uint64_t { Play = 0, Finish = 1, Abort = 2 };

std::string encodeOrder(Order o, uint64_t first, uint64_t last, const std::string& error) {
  WireWriter w;
  w.word(static_cast<uint64_t>(o));
  w.word(first);
  w.word(last);
  w.text(error);
  return w.bytes();
}

// The players of this process, one per thread slot, made on the thread that first uses the slot and
// kept for the rounds that follow (building a machine's tables costs more than a short round).
class PlayerPool {
 public:
  PlayerPool(const PlayerFactory& make, unsigned slots) : make_(make), players_(slots) {}
  SpinPlayer& slot(unsigned i) {
    if (!players_[i]) players_[i] = make_();
    if (!players_[i]) throw std::runtime_error("no player could be made");
    return *players_[i];
  }

 private:
  const PlayerFactory& make_;
  std::vector<std::unique_ptr<SpinPlayer>> players_;
};

// Plays chunks first, first + step, ... below last on `threads` threads. Each chunk's draws are
// measured; one that took more than `room` is listed, not counted.
Batch playChunks(const RunSettings& s, PlayerPool& pool, unsigned threads, uint64_t first, uint64_t last, uint64_t step,
                 uint64_t room, const std::function<void(uint64_t)>& progress) {
  constexpr uint64_t kBlock = 16384;  // progress granularity inside a chunk
  Batch out;
  out.acc = s.empty;
  if (first >= last) return out;
  const uint64_t count = (last - first + step - 1) / step;
  threads = static_cast<unsigned>(std::max<uint64_t>(1, std::min<uint64_t>(threads, count)));
  std::atomic<uint64_t> next{0};
  std::atomic<uint64_t> spinsDone{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = threads;

  auto work = [&](unsigned slot) {
    ParAccumulator mine = s.empty;
    ParAccumulator chunkAcc = s.empty;
    std::vector<uint64_t> spilled;
    std::string error;
    try {
      SpinPlayer& player = pool.slot(slot);
      for (;;) {
        const uint64_t i = next.fetch_add(1);
        if (i >= count || failed.load(std::memory_order_relaxed)) break;
        const uint64_t c = first + i * step;
        const Lrand48 start = chunkGenerator(s.seed, c);
        player.startChunk(start);
        chunkAcc.clear();
        for (uint64_t left = s.plan.spinsOf(c); left != 0;) {
          const uint64_t n = std::min(left, kBlock);
          player.play(n, chunkAcc);
          left -= n;
          spinsDone.fetch_add(n, std::memory_order_relaxed);
        }
        if (drawsBetween(start, player.generator()) > room) {
          spilled.push_back(c);
        } else {
          mine.merge(chunkAcc);
        }
      }
    } catch (const std::exception& e) {
      error = e.what();
      failed = true;
    } catch (...) {
      error = "unknown failure";
      failed = true;
    }
    std::lock_guard<std::mutex> lock(mutex);
    out.acc.merge(mine);
    out.overflowed.insert(out.overflowed.end(), spilled.begin(), spilled.end());
    if (!error.empty() && out.error.empty()) out.error = error;
    --running;
    finished.notify_all();
  };

  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work, t);
  if (progress) {
    // The calling thread reports while the workers play.
    workers.emplace_back(work, 0u);
    std::unique_lock<std::mutex> lock(mutex);
    while (running != 0) {
      finished.wait_for(lock, std::chrono::milliseconds(200));
      const uint64_t done = spinsDone.load(std::memory_order_relaxed);
      lock.unlock();
      progress(done);
      lock.lock();
    }
  } else {
    work(0);
  }
  for (std::thread& t : workers) t.join();
  std::sort(out.overflowed.begin(), out.overflowed.end());
  return out;
}

// The run's merged state on the first process.
struct Merged {
  uint64_t nextChunk = 0;     // chunks [0, nextChunk) are merged
  uint64_t overflowUsed = 0;  // draws taken from the overflow stretch so far
  uint64_t replayed = 0;
  ParAccumulator total;
};

// Plays chunk c again with the overflow stretch: the spins that ended inside the chunk's room keep
// their draws; from the first one that went past it on, the chunk carries on from the overflow
// stretch at the point all earlier replays have left it. Returns false with `error` when the
// stretch is spent.
bool replayFromOverflow(const RunSettings& s, SpinPlayer& player, uint64_t c, uint64_t room, Merged& m, std::string& error) {
  const Lrand48 start = chunkGenerator(s.seed, c);
  const uint64_t n = s.plan.spinsOf(c);
  ParAccumulator scratch = s.empty;
  player.startChunk(start);
  uint64_t inside = n;
  for (uint64_t i = 0; i < n; ++i) {
    player.play(1, scratch);
    if (drawsBetween(start, player.generator()) > room) {
      inside = i;
      break;
    }
  }
  if (inside == n) {
    error = "chunk " + std::to_string(c) + " took different draws when played again";
    return false;
  }
  ParAccumulator acc = s.empty;
  player.startChunk(start);
  player.play(inside, acc);
  const Lrand48 spill = advanced(s.seed, ChunkPlan::kOverflowStart + m.overflowUsed);
  player.continueFrom(spill);
  player.play(n - inside, acc);
  const uint64_t used = drawsBetween(spill, player.generator());
  if (used > ChunkPlan::kOverflowEnd - ChunkPlan::kOverflowStart - m.overflowUsed) {
    error = "the overflow stretch of the generator is spent (chunk " + std::to_string(c) + ")";
    return false;
  }
  m.overflowUsed += used;
  m.total.merge(acc);
  ++m.replayed;
  return true;
}

}  // namespace

RunResult runRun(const RunSettings& s, const PlayerFactory& makePlayer) {
  LocalCluster alone;
  Cluster& cluster = s.cluster ? *s.cluster : alone;
  const bool root = cluster.rank() == 0;
  const auto ranks = static_cast<uint64_t>(cluster.size());
  const uint64_t room = s.roomDraws ? std::min(s.roomDraws, ChunkPlan::kRoomDraws) : ChunkPlan::kRoomDraws;
  const unsigned threads = std::max(1u, s.threads);
  const uint64_t chunks = s.plan.chunks();
  RunResult result;
  result.root = root;
  result.total = s.empty;

  // Every process must run the same program on the same run.
  {
    WireWriter hello;
    hello.text(s.checkpoint.identity);
    const std::vector<std::string> all = cluster.gather(hello.bytes());
    std::string problem;
    if (root && !s.plan.fits()) problem = "the run does not fit the chunk plan";
    for (size_t r = 1; r < all.size() && problem.empty(); ++r) {
      if (all[r] != all[0]) problem = "rank " + std::to_string(r) + " runs another program or another run than rank 0";
    }
    Merged start;
    start.total = s.empty;
    if (root && problem.empty() && !s.checkpoint.path.empty()) {
      CheckpointState loaded;
      const CheckpointRead read = readCheckpoint(s.checkpoint.path, s.checkpoint.identity, s.plan, s.empty, loaded);
      if (read.status == CheckpointRead::Refused) {
        problem = read.message;
      } else if (read.status == CheckpointRead::Loaded) {
        start.nextChunk = loaded.nextChunk;
        start.overflowUsed = loaded.overflowUsed;
        start.replayed = loaded.replayed;
        start.total = loaded.total;
      }
    }
    const std::string verdict = cluster.broadcast(problem);
    if (!verdict.empty()) {
      result.error = verdict;
      return result;
    }
    if (root) {
      result.resumedChunks = start.nextChunk;
      result.total = start.total;
      result.overflowDraws = start.overflowUsed;
      result.replayedChunks = start.replayed;
    }
  }

  Merged m;
  m.nextChunk = result.resumedChunks;
  m.overflowUsed = result.overflowDraws;
  m.replayed = result.replayedChunks;
  m.total = result.total;

  PlayerPool pool(makePlayer, threads);
  std::unique_ptr<SpinPlayer> replayer;  // the first process's player for chunks played again
  auto lastSave = Clock::now();
  double chunksPerSecond = 0;
  const bool checkpointing = !s.checkpoint.path.empty();

  for (;;) {
    // The first process hands out the next round: all that is left when nothing is saved, else about
    // one save interval's worth (at least two chunks per thread of every process).
    std::string order;
    if (root) {
      if (m.nextChunk >= chunks) {
        order = encodeOrder(Order::Finish, 0, 0, "");
      } else {
        uint64_t size = chunks - m.nextChunk;
        if (checkpointing) {
          const uint64_t least = 2 * ranks * threads;
          const auto byRate = static_cast<uint64_t>(chunksPerSecond * s.checkpoint.everySeconds);
          size = std::min(size, std::max(least, byRate));
        }
        order = encodeOrder(Order::Play, m.nextChunk, m.nextChunk + size, "");
      }
    }
    order = cluster.broadcast(order);
    WireReader r(order);
    const auto kind = static_cast<Order>(r.word());
    const uint64_t first = r.word();
    const uint64_t last = r.word();
    const std::string orderError = r.text();
    if (!r.ok()) {
      result.error = "a process got an unreadable order";
      return result;
    }
    if (kind == Order::Abort) {
      result.error = orderError;
      return result;
    }
    if (kind == Order::Finish) break;

    const auto roundStart = Clock::now();
    std::function<void(uint64_t)> progress;
    if (root && s.progress) {
      const uint64_t before = m.total.spins;
      progress = [&, before](uint64_t mine) { s.progress(std::min(s.plan.spins, before + mine * ranks), s.plan.spins); };
    }
    const Batch mine = playChunks(s, pool, threads, first + static_cast<uint64_t>(cluster.rank()), last, ranks, room, progress);

    const auto mergeStart = Clock::now();
    const std::vector<std::string> batches = cluster.gather(encode(mine));
    std::string problem;
    if (root) {
      std::vector<uint64_t> spilled;
      for (size_t rank = 0; rank < batches.size(); ++rank) {
        Batch b;
        if (!decode(batches[rank], s.empty, b)) {
          problem = "rank " + std::to_string(rank) + " sent unreadable counts";
        } else if (!b.error.empty()) {
          problem = "rank " + std::to_string(rank) + " failed: " + b.error;
        }
        if (!problem.empty()) break;
        m.total.merge(b.acc);
        spilled.insert(spilled.end(), b.overflowed.begin(), b.overflowed.end());
      }
      std::sort(spilled.begin(), spilled.end());
      for (uint64_t c : spilled) {
        if (!problem.empty()) break;
        try {
          if (!replayer) replayer = makePlayer();
          replayFromOverflow(s, *replayer, c, room, m, problem);
        } catch (const std::exception& e) {
          problem = std::string("replaying chunk ") + std::to_string(c) + " failed: " + e.what();
        }
      }
      if (problem.empty()) {
        m.nextChunk = last;
        const double seconds = secondsSince(roundStart);
        if (seconds > 0) chunksPerSecond = static_cast<double>(last - first) / seconds;
        if (checkpointing && (m.nextChunk >= chunks || secondsSince(lastSave) >= s.checkpoint.everySeconds)) {
          CheckpointState state{m.nextChunk, m.overflowUsed, m.replayed, m.total};
          std::string why;
          if (!writeCheckpoint(s.checkpoint.path, s.checkpoint.identity, s.plan, state, why)) {
            problem = why;
          } else {
            lastSave = Clock::now();
            ++result.saves;
            // Testing: end the whole process as a kill would, right after a save.
            if (s.stopAfterSaves != 0 && result.saves >= s.stopAfterSaves) ::raise(SIGKILL);
          }
        }
      }
      result.mergeSeconds += secondsSince(mergeStart);
    }
    if (root && !problem.empty()) {
      // Tell the others to stop; they are waiting for the next order.
      cluster.broadcast(encodeOrder(Order::Abort, 0, 0, problem));
      result.error = problem;
      return result;
    }
  }
  if (root && s.progress) s.progress(m.total.spins, s.plan.spins);
  result.ok = true;
  result.total = m.total;
  result.overflowDraws = m.overflowUsed;
  result.replayedChunks = m.replayed;
  return result;
}

ParAccumulator runSpins(const RunSettings& settings, const PlayerFactory& makePlayer) {
  RunSettings alone = settings;
  alone.cluster = nullptr;
  RunResult r = runRun(alone, makePlayer);
  if (!r.ok) throw std::runtime_error(r.error);
  return r.total;
}

}  // namespace velmora::sim
