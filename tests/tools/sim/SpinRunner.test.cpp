/*
 * Plays runs through runRun and runSpins and checks that the counts depend on the seed and the
 * chunk plan alone, not on threads, ranks or interruptions. FastPlayer on a small model covers the
 * plain runs. ChainPlayer, whose spins take a varying number of draws, covers chunks that outgrow
 * their room, failing players and checkpoints. For several ranks, Hub and ThreadCluster stand in
 * for a message layer, with one thread of this process per rank. The expected counts come from a
 * replay written out in the test or from a run on one thread.
 */
#include "tools/sim/SpinRunner.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "tools/sim/Checkpoint.hpp"

namespace velmora::sim {
namespace {

// A machine with varied strips, wins and an injection, so that spins differ from draw to draw.
MachineModel variedMachine() {
  MachineModel m;
  m.name = "varied";
  m.lines = standardLines();
  for (int r = 0; r < 5; ++r) {
    // The symbols stay within 1 to 5; reel 0 begins 1, 3, 5, 2, 4. With the extra cell on the
    // first four reels the strips are 24, 25, 26, 27 and 27 long.
    for (int i = 0; i < 23 + r; ++i) m.strips[static_cast<size_t>(r)].push_back(Cell{1 + (i * 7 + r) % 5, 1});
    if (r < 4) m.strips[static_cast<size_t>(r)].push_back(Cell{9, 2});
  }
  m.lineCombos = {{1, 1, 3, 5}, {1, 1, 4, 20}, {1, 1, 5, 100}, {2, 1, 3, 10}, {3, 1, 3, 15}, {3, 1, 5, 200}};
  m.windowCombos = {{12, 1, 3, 3}, {12, 1, 4, 4}, {12, 1, 5, 5}, {11, 1, 1, 1}};
  m.counterOf[12] = Counter::Scatter;
  m.counterOf[11] = Counter::Exp;
  m.gate = InjectionGate::NoLineWin;
  m.symbolGates = {{12, 3, 10, 1, 1}};
  return m;
}

ParAccumulator run(const MachineModel& model, unsigned threads, uint64_t spins, uint64_t chunk) {
  RunSettings s;
  s.seed = 11;
  s.threads = threads;
  s.plan = ChunkPlan{spins, chunk};
  // The accumulator is sized by the model's line combos; a test that builds its own expected
  // counts must use the same two arguments for the comparison to hold.
  s.empty = ParAccumulator(model.lineCombos.size(), 50);
  // The players are built from a model held by reference, which is fine here because the run is
  // over before the caller's model goes away.
  return runSpins(s, [&] { return std::make_unique<FastPlayer>(model, false); });
}

TEST(SpinRunner, GivesTheSameCountsForAnyNumberOfThreads) {
  const MachineModel model = variedMachine();
  // 20500 spins in chunks of 1000 make 21 chunks, the last of 500, so the short chunk is covered
  // and none of the thread counts 2, 4 and 15 divides the work evenly.
  const ParAccumulator one = run(model, 1, 20500, 1000);
  EXPECT_EQ(one.spins, 20500u);
  EXPECT_GT(one.hitSpins, 0u);
  // Guards against an empty comparison: equal counts would prove little if the model never won or
  // never reached a scatter of 3.
  EXPECT_GT(one.counterValues[static_cast<int>(Counter::Scatter)][3], 0u);
  for (unsigned threads : {2u, 4u, 15u}) EXPECT_EQ(run(model, threads, 20500, 1000), one) << threads << " threads";
}

TEST(SpinRunner, PlaysEachChunkFromItsOwnGenerator) {
  const MachineModel model = variedMachine();
  ParAccumulator expect(model.lineCombos.size(), 50);
  // One machine plays all the chunks here, while the run spreads them over three threads. Equal
  // counts therefore also show that nothing but the generator carries over between spins.
  FastMachine machine(model);
  const ChunkPlan plan{2500, 1000};
  for (uint64_t c = 0; c < plan.chunks(); ++c) {
    Lrand48 g = chunkGenerator(11, c);
    // The sums run on over all chunks, so their values before the chunk are kept and subtracted to
    // give addChunk the chunk's own share. The chunks here have 1000, 1000 and 500 spins.
    const uint64_t before = expect.winSum;
    const Uint128 squares = expect.winSquares;
    for (uint64_t i = 0; i < plan.spinsOf(c); ++i) expect.add(machine.spin(g, false));
    expect.addChunk(c, plan.spinsOf(c), expect.winSum - before, expect.winSquares - squares);
  }
  EXPECT_EQ(run(model, 3, 2500, 1000), expect);
}

TEST(SpinRunner, ReportsProgressUpToTheLastSpin) {
  const MachineModel model = variedMachine();
  RunSettings s;
  s.threads = 2;
  s.plan = ChunkPlan{5000, 1000};
  s.empty = ParAccumulator(model.lineCombos.size(), 50);
  uint64_t last = 0;
  uint64_t total = 0;
  // Writes last and total without a lock, which relies on the calls coming one at a time. A
  // repeated count is allowed, a falling one is not.
  s.progress = [&](uint64_t done, uint64_t all) {
    EXPECT_GE(done, last);
    last = done;
    total = all;
  };
  runSpins(s, [&] { return std::make_unique<FastPlayer>(model, false); });
  EXPECT_EQ(last, 5000u);
  EXPECT_EQ(total, 5000u);
}

// A player of chains without a bound: a spin draws once, then again as long as the draw's top two
// bits are 0 (one time in four), so that now and then a spin takes many draws. Its win is the number of draws; it counts
// the draws it took in hitSpins, and notes the position of each draw when asked to.
class ChainPlayer : public SpinPlayer {
 public:
  // The seed must be the run's own, since draw positions and the failing chunk are worked out from
  // it. The position set is borrowed and has to outlive the player; UINT64_MAX means no chunk
  // fails.
  explicit ChainPlayer(long seed, std::set<uint64_t>* positions = nullptr, uint64_t throwAtChunk = UINT64_MAX)
      : seed_(seed), positions_(positions), throwAt_(throwAtChunk) {}
  using SpinPlayer::startChunk;
  void startChunk(const Lrand48& g) override {
    g_ = g;
    // The player is not told a chunk number here, so it knows the chunk by its starting state.
    if (throwAt_ != UINT64_MAX && g.state == chunkGenerator(seed_, throwAt_).state) throw std::runtime_error("chunk refused");
  }
  void play(uint64_t spins, ParAccumulator& acc) override {
    for (uint64_t i = 0; i < spins; ++i) {
      int64_t draws = 0;
      std::array<int32_t, kCounterCount> counters{};
      for (;;) {
        // Noted before the draw is taken, so the first draw after seeding has position 0.
        if (positions_) positions_->insert(drawsBetween(origin(), g_));
        ++draws;
        // lrand48 gives 31 bits, so the shift leaves the top two. Draws below 2^29 continue the
        // chain, which makes 4/3 draws a spin on average.
        if ((g_.next() >> 29) != 0) break;
      }
      acc.addSpin(draws, counters);
    }
  }
  [[nodiscard]] Lrand48 generator() const override { return g_; }
  // Unlike startChunk it never throws, so a chunk can be carried on from any position.
  void continueFrom(const Lrand48& g) override { g_ = g; }

 private:
  [[nodiscard]] Lrand48 origin() const {
    Lrand48 o;
    o.seed(seed_);
    return o;
  }
  long seed_;
  std::set<uint64_t>* positions_;
  uint64_t throwAt_;
  Lrand48 g_;
};

RunSettings chainSettings(unsigned threads, uint64_t spins, uint64_t chunk, uint64_t room) {
  RunSettings s;
  // The same 11 that the tests hand to ChainPlayer; the two have to change together.
  s.seed = 11;
  s.threads = threads;
  s.plan = ChunkPlan{spins, chunk};
  s.empty = ParAccumulator(1, 50);
  s.roomDraws = room;
  return s;
}

TEST(SpinRunner, PlaysAChunkThatOutgrowsItsRoomAgainFromTheOverflowStretch) {
  // Chunks of 200 spins take about 267 draws; a room of 260 makes some of them spill over.
  const RunSettings one = chainSettings(1, 20000, 200, 260);
  const RunResult a = runRun(one, [] { return std::make_unique<ChainPlayer>(11); });
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_GT(a.replayedChunks, 0u);
  EXPECT_LT(a.replayedChunks, one.plan.chunks());
  EXPECT_GT(a.overflowDraws, 0u);
  EXPECT_EQ(a.total.spins, 20000u);
  // Where a spill begins depends on the length of the spills before it, so equal totals also show
  // that the overflow stretch is handed out in chunk order for any number of threads.
  for (unsigned threads : {3u, 8u}) {
    const RunResult b = runRun(chainSettings(threads, 20000, 200, 260), [] { return std::make_unique<ChainPlayer>(11); });
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(b.total, a.total) << threads << " threads";
    EXPECT_EQ(b.overflowDraws, a.overflowDraws);
  }

  // The counted spins: each chunk's spins up to the first that would leave its room, from the room;
  // the rest of a spilling chunk from the overflow stretch, where the earlier spills left it. No
  // draw is counted twice.
  ParAccumulator expect(1, 50);
  std::set<uint64_t> all;
  uint64_t spillAt = ChunkPlan::kOverflowStart;
  uint64_t replays = 0;
  for (uint64_t c = 0; c < one.plan.chunks(); ++c) {
    const Lrand48 start = chunkGenerator(11, c);
    std::set<uint64_t> mine;
    ChainPlayer p(11, &mine);
    ParAccumulator acc(1, 50);
    p.startChunk(start);
    uint64_t inside = one.plan.spinsOf(c);
    // Plays spin by spin on a copy of the counts, so that the spin that leaves the room can be
    // dropped whole, its counts and its noted draws alike.
    for (uint64_t i = 0; i < one.plan.spinsOf(c); ++i) {
      std::set<uint64_t> before = mine;
      ParAccumulator probe = acc;
      p.play(1, probe);
      // Ending at exactly 260 draws still fits. A spin that starts after 259 draws and takes 2
      // ends at 261, so both of its draws are given up and it is played again from the overflow
      // stretch.
      if (drawsBetween(start, p.generator()) > 260) {
        inside = i;
        mine = before;
        break;
      }
      acc = probe;
    }
    if (inside != one.plan.spinsOf(c)) {
      ++replays;
      const Lrand48 spill = advanced(11, spillAt);
      // Only the generator moves; acc and the noted positions go on, so the chunk ends with its
      // full number of spins.
      p.continueFrom(spill);
      p.play(one.plan.spinsOf(c) - inside, acc);
      // The next spilling chunk starts right behind this one, with no gap and no overlap.
      spillAt += drawsBetween(spill, p.generator());
    }
    // insert reports false for a position already present, whether it came from a room or from the
    // overflow stretch.
    for (uint64_t d : mine) EXPECT_TRUE(all.insert(d).second) << "draw " << d << " counted twice";
    expect.merge(acc);
  }
  EXPECT_EQ(a.total, expect);
  EXPECT_EQ(a.replayedChunks, replays);
  EXPECT_EQ(a.overflowDraws, spillAt - ChunkPlan::kOverflowStart);
}

TEST(SpinRunner, EndsTheRunWithTheReasonWhenAPlayerFails) {
  // 50 chunks, of which number 17 throws in startChunk. runRun hands the reason back in its
  // result, while runSpins throws it on.
  RunSettings s = chainSettings(4, 5000, 100, 0);
  const RunResult r = runRun(s, [] { return std::make_unique<ChainPlayer>(11, nullptr, 17); });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("chunk refused"), std::string::npos) << r.error;
  EXPECT_THROW(runSpins(s, [] { return std::make_unique<ChainPlayer>(11, nullptr, 17); }), std::runtime_error);
}

std::string tempPath(const char* name) {
  // The process id keeps test processes running side by side from sharing a file.
  return testing::TempDir() + "/" + name + "-" + std::to_string(::getpid());
}

TEST(SpinRunner, ResumesFromTheCheckpointOfAFailedRunToTheSameCounts) {
  const std::string path = tempPath("resume.ckpt");
  // A file left behind would be resumed and change the counts of chunks checked below.
  std::remove(path.c_str());
  RunSettings s = chainSettings(2, 30000, 100, 0);
  s.checkpoint = {path, "machine=chain\n", 0};
  // The reference is played on one thread without a checkpoint, so it owes nothing to saving or
  // resuming.
  const ParAccumulator whole = runRun(chainSettings(1, 30000, 100, 0), [] { return std::make_unique<ChainPlayer>(11); }).total;

  // The first attempt stops on a failing chunk after some rounds were saved.
  const RunResult failed = runRun(s, [] { return std::make_unique<ChainPlayer>(11, nullptr, 150); });
  ASSERT_FALSE(failed.ok);
  EXPECT_GT(failed.saves, 0u);
  const RunResult resumed = runRun(s, [] { return std::make_unique<ChainPlayer>(11); });
  ASSERT_TRUE(resumed.ok) << resumed.error;
  EXPECT_GT(resumed.resumedChunks, 0u);
  EXPECT_LT(resumed.resumedChunks, 300u);
  EXPECT_EQ(resumed.total, whole);
  // Taken up again once finished, the file gives the whole run without playing a chunk.
  const RunResult again = runRun(s, [] { return std::make_unique<ChainPlayer>(11, nullptr, 0); });
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.resumedChunks, 300u);
  EXPECT_EQ(again.total, whole);
  std::remove(path.c_str());
}

TEST(SpinRunner, RefusesACheckpointOfAnotherRunOrADamagedOne) {
  const std::string path = tempPath("refuse.ckpt");
  RunSettings s = chainSettings(1, 3000, 100, 0);
  s.checkpoint = {path, "machine=chain\nseed=11\n", 0};
  // A finished run leaves its file in place; its bytes are the sound copy from which the damaged
  // ones are made.
  ASSERT_TRUE(runRun(s, [] { return std::make_unique<ChainPlayer>(11); }).ok);
  std::ifstream in(path, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  auto write = [&](const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  };
  // The checks call this more than once on the same file, so they rely on a refused run leaving
  // the file as it was.
  auto refusal = [&](const RunSettings& settings) {
    const RunResult r = runRun(settings, [] { return std::make_unique<ChainPlayer>(11); });
    EXPECT_FALSE(r.ok);
    return r.error;
  };

  RunSettings otherSeed = s;
  otherSeed.checkpoint.identity = "machine=chain\nseed=12\n";
  EXPECT_NE(refusal(otherSeed).find("seed: the file has 11, this run 12"), std::string::npos) << refusal(otherSeed);
  RunSettings otherSpins = s;
  // The identity text is unchanged here, so the plan has to be compared on its own.
  otherSpins.plan.spins = 4000;
  EXPECT_NE(refusal(otherSpins).find("spins"), std::string::npos);

  struct Damage {
    const char* what;
    std::string bytes;
    const char* says;
  };
  std::string flipped = good;
  // Flips the lowest bit of the middle byte and keeps the length, so only a check of the contents
  // can notice it.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x01);
  const Damage cases[] = {
      {"a flipped bit", flipped, "damaged"},
      {"cut short", good.substr(0, good.size() - 9), "damaged"},
      {"empty", std::string(), "damaged"},
      {"another file", std::string(200, 'x'), "damaged"},
  };
  for (const Damage& d : cases) {
    write(d.bytes);
    EXPECT_NE(refusal(s).find(d.says), std::string::npos) << d.what << ": " << refusal(s);
  }
  // With the sound bytes back the run is accepted again, so the refusals came from the damage and
  // not from the settings.
  write(good);
  EXPECT_TRUE(runRun(s, [] { return std::make_unique<ChainPlayer>(11); }).ok);
  std::remove(path.c_str());
}

// Ranks as threads of this process, for the driver's dealing, gathering and failures without MPI.
struct Hub {
  // One slot and one inbox per rank. The barrier orders access to slots and shared, the mutex
  // guards the inboxes.
  explicit Hub(int n) : size(n), meet(n), slots(static_cast<size_t>(n)), inbox(static_cast<size_t>(n)) {}
  int size;
  std::barrier<> meet;
  std::mutex mutex;
  std::vector<std::string> slots;
  std::string shared;
  std::vector<std::deque<std::pair<int, std::string>>> inbox;
};

class ThreadCluster final : public Cluster {
 public:
  ThreadCluster(Hub& hub, int rank) : hub_(hub), rank_(rank) {}
  [[nodiscard]] int rank() const override { return rank_; }
  [[nodiscard]] int size() const override { return hub_.size; }
  // The first wait ensures that all slots are filled before rank 0 copies them; the second keeps a
  // rank from overwriting its slot for a later gather before that copy is done. Other ranks get an
  // empty list. All ranks must make the same gather and broadcast calls in the same order, or the
  // barrier pairs the wrong ones or waits forever.
  std::vector<std::string> gather(const std::string& mine) override {
    hub_.slots[static_cast<size_t>(rank_)] = mine;
    hub_.meet.arrive_and_wait();
    std::vector<std::string> all;
    if (rank_ == 0) all = hub_.slots;
    hub_.meet.arrive_and_wait();
    return all;
  }
  // Only rank 0's message counts. The second wait holds back the next broadcast until each rank
  // has its copy.
  std::string broadcast(const std::string& message) override {
    if (rank_ == 0) hub_.shared = message;
    hub_.meet.arrive_and_wait();
    std::string out = hub_.shared;
    hub_.meet.arrive_and_wait();
    return out;
  }
  void send(int to, const std::string& message) override {
    std::lock_guard<std::mutex> lock(hub_.mutex);
    hub_.inbox[static_cast<size_t>(to)].emplace_back(rank_, message);
  }
  // Returns at once; with an empty inbox it gives false and leaves both arguments alone. Messages
  // come out in the order they were put in.
  bool poll(int& from, std::string& message) override {
    std::lock_guard<std::mutex> lock(hub_.mutex);
    auto& box = hub_.inbox[static_cast<size_t>(rank_)];
    if (box.empty()) return false;
    from = box.front().first;
    message = box.front().second;
    box.pop_front();
    return true;
  }
  [[nodiscard]] std::string describe() const override { return "threads as ranks"; }

 private:
  Hub& hub_;
  int rank_;
};

// Runs the same settings on `ranks` ranks; rank r's players come from makeFor(r).
std::vector<RunResult> runOnRanks(int ranks, const RunSettings& settings,
                                  const std::function<std::unique_ptr<SpinPlayer>(int)>& makeFor,
                                  const std::function<void(RunSettings&, int)>& adjust = nullptr) {
  Hub hub(ranks);
  // Sized before the threads start, so each writes its own element and none moves the storage.
  std::vector<RunResult> results(static_cast<size_t>(ranks));
  std::vector<std::thread> threads;
  for (int r = 0; r < ranks; ++r) {
    // r is captured by value because the loop goes on changing it; the rest is by reference and
    // lives until the joins.
    threads.emplace_back([&, r] {
      ThreadCluster cluster(hub, r);
      RunSettings mine = settings;
      mine.cluster = &cluster;
      if (adjust) adjust(mine, r);
      results[static_cast<size_t>(r)] = runRun(mine, [&, r] { return makeFor(r); });
    });
  }
  for (std::thread& t : threads) t.join();
  return results;
}

TEST(SpinRunner, SharesTheChunksAmongRanksForTheCountsOfOneThread) {
  const RunSettings one = chainSettings(1, 30000, 200, 260);  // some chunks spill over their room
  const RunResult alone = runRun(one, [] { return std::make_unique<ChainPlayer>(11); });
  ASSERT_TRUE(alone.ok) << alone.error;
  ASSERT_GT(alone.replayedChunks, 0u);
  for (int ranks : {2, 3, 5}) {
    RunSettings s = chainSettings(2, 30000, 200, 260);
    // Each rank has two threads of its own, so three ranks play with six. Only rank 0 is asked for
    // totals.
    const auto results = runOnRanks(ranks, s, [](int) { return std::make_unique<ChainPlayer>(11); });
    ASSERT_TRUE(results[0].ok) << results[0].error;
    EXPECT_TRUE(results[0].root);
    EXPECT_EQ(results[0].total, alone.total) << ranks << " ranks";
    EXPECT_EQ(results[0].overflowDraws, alone.overflowDraws);
    for (int r = 1; r < ranks; ++r) {
      EXPECT_TRUE(results[static_cast<size_t>(r)].ok);
      EXPECT_FALSE(results[static_cast<size_t>(r)].root);
    }
  }
}

TEST(SpinRunner, ARankThatFailsEndsTheRunOnEveryRank) {
  RunSettings s = chainSettings(2, 30000, 100, 0);
  // Rank 2 cannot make its players (as on a node where the machine will not build).
  const auto failing = runOnRanks(3, s, [](int r) -> std::unique_ptr<SpinPlayer> {
    // The joins in runOnRanks need every rank to return, so a failure that left the others waiting
    // would hang this test.
    if (r == 2) throw std::runtime_error("no machine on this node");
    return std::make_unique<ChainPlayer>(11);
  });
  for (const RunResult& r : failing) {
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("rank 2 failed: no machine on this node"), std::string::npos) << r.error;
  }
  // Ranks that do not run the same run are refused before any chunk is played.
  const auto mismatched = runOnRanks(2, s, [](int) { return std::make_unique<ChainPlayer>(11); },
                                     [](RunSettings& mine, int r) { mine.checkpoint.identity = r == 1 ? "seed=2\n" : "seed=1\n"; });
  for (const RunResult& r : mismatched) {
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("rank 1 runs another program or another run than rank 0"), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace velmora::sim
