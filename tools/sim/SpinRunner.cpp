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

// The draws chunk c may take (the plan's room, or the smaller one a test sets).
uint64_t roomFor(const RunSettings& s, uint64_t c) {
  return s.roomDraws ? std::min(s.roomDraws, ChunkPlan::roomOf(c)) : ChunkPlan::roomOf(c);
}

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

// The messages that deal a round's chunks: a rank asks rank 0 for `want` chunks; rank 0 gives the
// next ones, [first, last), or an empty range when none are left.
std::string askMessage(uint64_t want) {
  WireWriter w;
  w.word(want);
  return w.bytes();
}

std::string giveMessage(uint64_t first, uint64_t last) {
  WireWriter w;
  w.word(first);
  w.word(last);
  return w.bytes();
}

// Plays the chunks [first, last) of a round together with the other ranks, on `threads` threads of
// this process. The chunks are dealt as they are asked for: rank 0 holds the next chunk number and
// hands out a few at a time to every rank that runs short (itself included), so that a rank that
// runs faster plays more of them. The calling thread only deals (and reports progress); the threads
// play. Each chunk's draws are measured; one that took more than its room is listed, not counted.
Batch playChunks(const RunSettings& s, Cluster& cluster, PlayerPool& pool, unsigned threads, uint64_t first, uint64_t last,
                 const std::function<void(uint64_t)>& progress) {
  constexpr uint64_t kBlock = 16384;  // progress granularity inside a chunk
  const bool root = cluster.rank() == 0;
  const int others = cluster.size() - 1;
  Batch out;
  out.acc = s.empty;
  std::atomic<uint64_t> spinsDone{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable changed;  // the queue, the end of the dealing or the running count moved
  std::vector<uint64_t> queue;      // chunks dealt to this rank, not yet taken
  bool dealt = false;               // no more chunks will come
  unsigned running = threads;

  auto work = [&](unsigned slot) {
    ParAccumulator mine = s.empty;
    ParAccumulator chunkAcc = s.empty;
    std::vector<uint64_t> spilled;
    std::string error;
    try {
      SpinPlayer& player = pool.slot(slot);
      for (;;) {
        uint64_t c = 0;
        {
          std::unique_lock<std::mutex> lock(mutex);
          changed.wait(lock, [&] { return !queue.empty() || dealt; });
          if (queue.empty() || failed.load(std::memory_order_relaxed)) break;
          c = queue.back();
          queue.pop_back();
        }
        changed.notify_all();
        const Lrand48 start = chunkGenerator(s.seed, c);
        player.startChunk(c, start);
        chunkAcc.clear();
        for (uint64_t left = s.plan.spinsOf(c); left != 0;) {
          const uint64_t n = std::min(left, kBlock);
          player.play(n, chunkAcc);
          left -= n;
          spinsDone.fetch_add(n, std::memory_order_relaxed);
        }
        if (drawsBetween(start, player.generator()) > roomFor(s, c)) {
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
    {
      std::lock_guard<std::mutex> lock(mutex);
      out.acc.merge(mine);
      out.overflowed.insert(out.overflowed.end(), spilled.begin(), spilled.end());
      if (!error.empty() && out.error.empty()) out.error = error;
      --running;
    }
    changed.notify_all();
  };

  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work, t);

  // Dealing, on the calling thread (the only one that talks to the other ranks).
  // A rank keeps two chunks per thread in hand, so that its threads never wait for an answer.
  const uint64_t want = 2 * static_cast<uint64_t>(std::max(1u, threads));
  uint64_t next = first;          // rank 0: the next chunk to deal
  int emptied = 0;                // rank 0: ranks told that no chunk is left
  bool asked = false;             // another rank: an answer is awaited
  auto take = [&](uint64_t n) {   // rank 0: the next n chunks
    const uint64_t a = next;
    next = std::min(last, next + n);
    return std::make_pair(a, next);
  };
  auto lastReport = Clock::now();
  for (;;) {
    std::string message;
    int from = 0;
    if (root) {
      while (cluster.poll(from, message)) {
        WireReader r(message);
        const uint64_t n = std::min<uint64_t>(r.word(), 1024);  // 0 from a rank that failed
        const auto [a, b] = take(failed ? 0 : n);
        cluster.send(from, giveMessage(a, b));
        if (a == b) ++emptied;
      }
    }
    bool finishedHere = false;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // After a failure nothing more is played; the ranks still finish the dealing together.
      if (failed) queue.clear();
      const bool low = queue.size() < want && !dealt;
      if (low && root) {
        const auto [a, b] = take(failed ? 0 : want);
        for (uint64_t c = b; c > a; --c) queue.push_back(c - 1);  // taken from the back: lowest first
        if (a == b) dealt = true;
      } else if (low && !asked) {
        lock.unlock();
        cluster.send(0, askMessage(failed ? 0 : want));
        asked = true;
        lock.lock();
      }
      if (asked) {
        lock.unlock();
        const bool answered = cluster.poll(from, message);
        lock.lock();
        if (answered) {
          asked = false;
          WireReader r(message);
          const uint64_t a = r.word();
          const uint64_t b = r.word();
          if (!r.ok() || a >= b) {
            dealt = true;
          } else {
            for (uint64_t c = b; c > a; --c) queue.push_back(c - 1);
          }
        }
      }
      finishedHere = dealt && running == 0;
      if (finishedHere && (!root || emptied == others)) break;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    if (progress && secondsSince(lastReport) >= 0.2) {
      lastReport = Clock::now();
      progress(spinsDone.load(std::memory_order_relaxed));
    }
  }
  changed.notify_all();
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
bool replayFromOverflow(const RunSettings& s, SpinPlayer& player, uint64_t c, Merged& m, std::string& error) {
  const uint64_t room = roomFor(s, c);
  const Lrand48 start = chunkGenerator(s.seed, c);
  const uint64_t n = s.plan.spinsOf(c);
  ParAccumulator scratch = s.empty;
  player.startChunk(c, start);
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
  player.startChunk(c, start);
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

  const auto playStart = Clock::now();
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
    const Batch mine = playChunks(s, cluster, pool, threads, first, last, progress);

    const auto gatherStart = Clock::now();
    const std::vector<std::string> batches = cluster.gather(encode(mine));
    const auto mergeStart = Clock::now();
    result.gatherSeconds += std::chrono::duration<double>(mergeStart - gatherStart).count();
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
          replayFromOverflow(s, *replayer, c, m, problem);
        } catch (const std::exception& e) {
          problem = std::string("replaying chunk ") + std::to_string(c) + " failed: " + e.what();
        }
      }
      result.mergeSeconds += secondsSince(mergeStart);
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
    }
    if (root && !problem.empty()) {
      // Tell the others to stop; they are waiting for the next order.
      cluster.broadcast(encodeOrder(Order::Abort, 0, 0, problem));
      result.error = problem;
      return result;
    }
  }
  if (root && s.progress) s.progress(m.total.spins, s.plan.spins);
  result.seconds = secondsSince(playStart);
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
