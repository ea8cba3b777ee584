#include "tools/sim/SpinRunner.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::sim {

ParAccumulator runSpins(const RunSettings& settings, const PlayerFactory& makePlayer) {
  const ChunkPlan& plan = settings.plan;
  const uint64_t chunks = plan.chunks();
  const unsigned threads = static_cast<unsigned>(std::max<uint64_t>(1, std::min<uint64_t>(std::max(1u, settings.threads), chunks)));
  constexpr uint64_t kBlock = 16384;  // progress granularity inside a chunk

  ParAccumulator total = settings.empty;
  std::atomic<uint64_t> nextChunk{0};
  std::atomic<uint64_t> spinsDone{0};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = threads;
  std::map<uint64_t, ParAccumulator> pending;
  uint64_t mergeNext = 0;

  auto work = [&]() {
    // Each thread makes its own player, so that the tables are built in parallel and in the memory
    // closest to the thread that reads them.
    std::unique_ptr<SpinPlayer> own = makePlayer();
    SpinPlayer& player = *own;
    ParAccumulator local = settings.empty;
    for (;;) {
      const uint64_t c = nextChunk.fetch_add(1);
      if (c >= chunks) break;
      player.startChunk(c, chunkGenerator(settings.seed, c));
      local.clear();
      for (uint64_t left = plan.spinsOf(c); left != 0;) {
        const uint64_t n = std::min(left, kBlock);
        player.play(n, local);
        left -= n;
        spinsDone.fetch_add(n, std::memory_order_relaxed);
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (c == mergeNext) {
        total.merge(local);
        ++mergeNext;
        for (auto it = pending.begin(); it != pending.end() && it->first == mergeNext; it = pending.erase(it)) {
          total.merge(it->second);
          ++mergeNext;
        }
      } else {
        pending.emplace(c, local);
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    finished.notify_all();
  };

  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  if (settings.progress) {
    // The calling thread reports while the workers play.
    workers.emplace_back(work);
    std::unique_lock<std::mutex> lock(mutex);
    while (running != 0) {
      finished.wait_for(lock, std::chrono::milliseconds(200));
      const uint64_t done = spinsDone.load(std::memory_order_relaxed);
      lock.unlock();
      settings.progress(done, plan.spins);
      lock.lock();
    }
  } else {
    work();
  }
  for (std::thread& t : workers) t.join();
  if (settings.progress) settings.progress(spinsDone.load(), plan.spins);
  return total;
}

}  // namespace velmora::sim
