// velmora-sim: deterministic replay of spins, PAR-sheet simulation over many spins on all cores,
// the spin-rate benchmark of both evaluations, and the player's journey from a fresh install. Results go to stdout, logs and progress to stderr.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "tools/sim/BuildId.hpp"
#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/ConvergencePlot.hpp"
#include "tools/sim/Checkpoint.hpp"
#include "tools/sim/Cluster.hpp"
#include "tools/sim/Wire.hpp"
#include "tools/sim/FastMachine.hpp"
#include "game/slots/economy/EconomyRules.hpp"
#include "tools/sim/GamePlayer.hpp"
#include "tools/sim/Journey.hpp"
#include "tools/sim/JourneyBaseGame.hpp"
#include "tools/sim/Machines.hpp"
#include "tools/sim/ParSheet.hpp"
#include "tools/sim/SimOptions.hpp"
#include "tools/sim/SpinRecord.hpp"
#include "tools/sim/SpinRunner.hpp"

namespace {

using namespace velmora;
using namespace velmora::sim;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so setting the system time during a run does not disturb rates or times.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A negative time means unknown and shows as dashes, as does anything above 100 hours. The
// rounding comes before the choice of format, so 3599.6 s becomes 3600 and prints as 1:00:00, not
// as 60 minutes.
std::string clockText(double seconds) {
  if (seconds < 0 || seconds > 360000) return "--:--";
  auto s = static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", s / 60, s % 60);
  }
  return buf;
}

// The text ends in a unit letter or a blank, so that callers can put "spins/s" straight after it:
// 2500000 gives "2.50 M" and 850 gives "850 ".
std::string rateText(double perSecond) {
  char buf[32];
  if (perSecond >= 1e6) {
    std::snprintf(buf, sizeof buf, "%.2f M", perSecond / 1e6);
  } else if (perSecond >= 1e3) {
    std::snprintf(buf, sizeof buf, "%.1f k", perSecond / 1e3);
  } else {
    std::snprintf(buf, sizeof buf, "%.0f ", perSecond);
  }
  return buf;
}

// The progress bar on stderr: done / total, rate and time left, redrawn in place.
class ProgressBar {
 public:
  explicit ProgressBar(std::string label) : label_(std::move(label)), start_(Clock::now()) {}
  // Needs done <= total, since total - done is unsigned and the bar has a fixed width. With 25 of
  // 100 spins after 5 s, the rate is 5 per second, 7 of 30 cells are filled (7.5 cut down) and 15
  // s are left. A total of 0 counts as complete.
  void draw(uint64_t done, uint64_t total) {
    const double elapsed = secondsSince(start_);
    const double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
    // Without a rate there is no estimate; -1 makes clockText print dashes.
    const double left = rate > 0 ? static_cast<double>(total - done) / rate : -1;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(fraction * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\r%-12s [%s] %5.1f%%  %sspins/s  left %s ", label_.c_str(), bar.c_str(), fraction * 100.0,
                 rateText(rate).c_str(), clockText(left).c_str());
    std::fflush(stderr);
  }
  // Goes back to the start of the line and erases it, so the next log line does not mix with the
  // rest of the bar.
  void finish() { std::fprintf(stderr, "\r\033[K"); }

 private:
  std::string label_;
  Clock::time_point start_;
};

int replay(const SimOptions& o) {
  // Seeding comes before the machine is built, because buildMachine and the spins below share this
  // one generator. Draws taken by the build shift the spins that follow, so moving or adding a
  // draw here changes the replay of a seed.
  Random::seedProcess(o.seed);
  SimAccount account(o.level, o.freshInstall);
  Random& rng = Random::process();
  std::unique_ptr<slotmath::SlotLogic> logic = buildMachine(o.machine, account, rng);
  if (!logic) {
    std::fprintf(stderr, "velmora-sim: unknown machine '%s'\n", o.machine.c_str());
    return 2;
  }
  slotmath::SpinResult result;
  std::string line;
  for (uint64_t i = 0; i < o.spins; ++i) {
    logic->spin(static_cast<int>(o.bet), slotmath::kLines, o.freeSpin, result, rng);
    line = replayLine(recordOf(result, static_cast<int64_t>(i)));
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  std::fflush(stdout);
  return 0;
}

std::vector<std::string> machinesOf(const SimOptions& o) {
  return o.machine == "all" ? machineNames() : std::vector<std::string>{o.machine};
}

// Threads per process: all cores, shared among the ranks that run on the same host.
unsigned defaultThreads() {
  // hardware_concurrency() may return 0 when the number of cores is unknown, hence the floor of 1.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  unsigned local = 1;
  // Open MPI sets this variable to the number of ranks on the host. With 16 cores and 4 ranks each
  // gets 4 threads; with 4 cores and 8 ranks the division gives 0 and is raised to 1. Text that is
  // no number reads as 0 and counts as one rank.
  if (const char* env = std::getenv("OMPI_COMM_WORLD_LOCAL_SIZE")) local = static_cast<unsigned>(std::max(1L, std::atol(env)));
  return std::max(1u, cores / local);
}

// What a checkpoint must agree on to be taken up: the run and the program that plays it.
std::string runIdentity(const SimOptions& o, const std::string& machine, const std::string& binaryDigest) {
  // The number of threads and processes is left out, since the merged counts do not depend on the
  // split. The feature choices go in for the full game alone, so they do not alter the identity of
  // a base run. Changing any wording here makes the identity differ from that in checkpoints saved
  // before.
  return identityText({{"machine", machine},
                       {"seed", std::to_string(o.seed)},
                       {"level", std::to_string(o.level)},
                       {"scope", o.scope == Scope::Game ? "game" : "base"},
                       {"policy", std::string(o.freeSpin ? "free" : "paid") + " spins, line bet " + std::to_string(o.bet) +
                                      ", path " + (o.path == EvalPath::Fast ? "fast" : "full") +
                                      (o.scope == Scope::Game
                                           ? std::string(", risk ") + (o.riskToEnd ? "risk" : "take") + ", double-up " +
                                                 (o.doubleUpOnce ? "once" : "never") + ", booster " +
                                                 std::to_string(o.boosterMultiple) + ", " + std::to_string(o.spinSeconds) +
                                                 " s between spins"
                                           : std::string())},
                       {"spins", std::to_string(o.spins)},
                       {"build", std::string("commit ") + buildCommit() + ", binary " + binaryDigest}});
}

// The convergence plot's series of the full game: the whole return with its bands (as the base
// sheet's), then one curve per feature that paid anything.
std::vector<PlotSeries> gameConvergenceSeries(const ParAccumulator& acc, const ArrangementPlan& plan) {
  std::vector<PlotSeries> series = convergenceSeries(acc, plan);
  if (!series.empty()) series.front().name = "whole game, 95 % band from the spins";
  // Feature wins are divided by the number of lines, which turns them into multiples of the total
  // bet. With 50 lines, 5000 won in a first chunk of 1000 spins gives a point at 100 / 1000 =
  // 0.10; 2500 more in the next 1000 spins moves it to 150 / 2000 = 0.075.
  const double tb = acc.lines();
  for (size_t f = 0; f < acc.features.size(); ++f) {
    if (acc.features[f].win == 0) continue;
    PlotSeries s{gameFeatureName(static_cast<int>(f)), {}, false};
    double n = 0, wins = 0;
    for (const ChunkSums& c : acc.chunkSums) {
      // An empty chunk adds no point; were it the first one, the return would be 0 divided by 0.
      if (c.spins == 0) continue;
      n += static_cast<double>(c.spins);
      // A chunk may carry no feature wins at all. It then adds nothing to the wins, but its spins
      // still count in the return.
      wins += f < c.featureWins.size() ? static_cast<double>(c.featureWins[f]) / tb : 0;
      s.points.push_back({n, wins / n, 0});
    }
    series.push_back(std::move(s));
  }
  return series;
}

// What the full-game sheet prints besides the counts: the policy and the level's reward and span.
GameRunInfo gameInfo(const RunInfo& run, const GamePolicy& policy, SimAccount& account, int level) {
  GameRunInfo g;
  g.run = run;
  g.policy = policy;
  (void)account;
  // At the top level there is no next one to reach, so span and reward keep their defaults. Below
  // it, level 5 takes the span from threshold 4 to threshold 5 and the reward for reaching level
  // 6.
  if (level < rules::kLevels) {
    g.levelSpan = rules::levelThreshold(level) - rules::levelThreshold(level - 1);
    g.levelReward = rules::levelUpReward(level + 1);
  }
  return g;
}

// Ranks go through the same machines in the same order and meet in runRun for each of them; the
// first rank alone writes the sheets. The result is the exit code: 2 for a request that cannot be
// run, 1 for a run or a plot that failed, 0 otherwise.
int rtp(const SimOptions& o, Cluster& cluster) {
  const bool root = cluster.rank() == 0;
  const unsigned threads = o.threads ? o.threads : defaultThreads();
  const ChunkPlan plan{o.spins, ChunkPlan::kChunkSpins};
  if (!plan.fits()) {
    if (root) {
      std::fprintf(stderr, "velmora-sim: rtp: --spins %llu is more than the %llu spins one seed can give without reuse\n",
                   static_cast<unsigned long long>(o.spins), static_cast<unsigned long long>(ChunkPlan::maxSpins()));
    }
    return 2;
  }
  // The binary's digest names the build in a checkpoint (read once, only when one is kept).
  std::string binaryDigest = "-";
  if (!o.checkpoint.empty()) {
    // On Linux this path leads to the running program itself, wherever it was started from. If it
    // cannot be read, the identity says "unknown" and the commit is left to name the build.
    binaryDigest = sha256OfFile("/proc/self/exe");
    if (binaryDigest.empty()) binaryDigest = "unknown";
  }
  // The bar redraws itself with carriage returns, which suits a terminal but would fill a
  // redirected log.
  const bool bar = root && o.progress && ::isatty(STDERR_FILENO);
  RunInfo info;
  info.seed = o.seed;
  info.level = o.level;
  info.lineBet = o.bet;
  info.freeSpins = o.freeSpin;
  info.path = o.path == EvalPath::Fast ? "fast" : "full";
  ArrangementPlan arrangements;
  arrangements.many = o.manyArrangements;
  info.manyArrangements = o.manyArrangements;
  info.spinsPerArrangement = ArrangementPlan::kChunksPerArrangement * plan.chunkSpins;

  // JSON is one document over all machines and is held back until the last has finished, so a
  // failure on the way prints none of it. Markdown goes out machine by machine.
  std::ostringstream json;
  bool firstJson = true;
  // The Markdown title goes out with the first sheet, so that a run that fails prints nothing at all.
  std::string title;
  const bool game = o.scope == Scope::Game;
  if (game && (o.path == EvalPath::Full || o.rngChecks)) {
    if (root) std::fprintf(stderr, "velmora-sim: rtp: --scope game plays on the simulator's path only (no --path full, no --rng-checks)\n");
    return 2;
  }
  GamePolicy policy;
  policy.risk = o.riskToEnd ? rules::RiskChoice::RiskToEnd : rules::RiskChoice::TakeFirst;
  policy.doubleUpOnce = o.doubleUpOnce;
  policy.boosterMultiple = o.boosterMultiple;
  policy.secondsPerSpin = o.spinSeconds;
  if (o.format == Format::Markdown && game) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "# PAR sheets\n\nFull game: paid spins with every feature they start; seed %ld, level %d, line bet %lld.\n\n",
                  o.seed, o.level, static_cast<long long>(o.bet));
    title = buf;
  } else if (o.format == Format::Markdown) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "# PAR sheets\n\nBase game, %s spins, line wins over 50 lines; seed %ld, level %d, line bet %lld.\n\n",
                  o.freeSpin ? "free" : "paid", o.seed, o.level, static_cast<long long>(o.bet));
    title = buf;
  } else {
    json << "{\"machines\":[";
  }
  for (const std::string& name : machinesOf(o)) {
    SimAccount account(o.level, false);
    // Account and generator start afresh for each machine, so its strips do not depend on which
    // machines came before it: a sheet from "all" matches the one of that machine run by itself.
    Random buildRng(o.seed);
    std::unique_ptr<slotmath::SlotLogic> logic = buildMachine(name, account, buildRng);
    if (!logic) {
      std::fprintf(stderr, "velmora-sim: unknown machine '%s'\n", name.c_str());
      return 2;
    }
    const MachineModel model = modelOf(*logic);
    RunSettings settings;
    settings.seed = o.seed;
    settings.threads = threads;
    settings.plan = plan;
    settings.empty = game ? gameAccumulator(o.bet) : ParAccumulator(model.lineCombos.size(), MachineModel::kLines);
    if (o.rngChecks) {
      // The checks need the strip lengths before the run starts. FastPlayer::play records the
      // stops of a spin when the accumulator has stop checks, and otherwise takes the shorter
      // loop.
      std::array<int32_t, 5> lengths{};
      for (int r = 0; r < 5; ++r) lengths[static_cast<size_t>(r)] = static_cast<int32_t>(model.strips[static_cast<size_t>(r)].size());
      settings.empty.checkStops(lengths);
    }
    settings.cluster = &cluster;
    settings.checkpoint.path = o.checkpoint;
    settings.checkpoint.identity = runIdentity(o, name, binaryDigest);
    settings.checkpoint.everySeconds = o.checkpointEvery;
    settings.stopAfterSaves = o.stopAfterSaves;
    ProgressBar progress(name);
    if (bar) settings.progress = [&](uint64_t done, uint64_t total) { progress.draw(done, total); };
    // The factories below capture the model, the account and the mutex by reference. These belong
    // to this pass of the loop, so a factory or a player made by it must not be kept beyond the
    // runRun call.
    PlayerFactory factory;
    std::mutex buildMutex;
    const int64_t expPerSymbol = rules::experiencePerSymbol(o.bet);
    if (game) {
      factory = [&]() -> std::unique_ptr<SpinPlayer> {
        // Called with the number of an arrangement. With a single arrangement the model built
        // above is copied; with many, the strips are built anew under the lock, since all threads
        // read the same account. The player itself is made after the lock is released, so threads
        // wait for each other during builds and not while playing.
        GameSpinPlayer::Maker make = [&](uint64_t a) {
          MachineModel m = model;
          if (arrangements.many) {
            std::lock_guard<std::mutex> lock(buildMutex);
            m = modelOf(*buildArrangement(name, account, o.seed, arrangements, a));
          }
          return std::make_unique<GamePlayer>(m, name, o.level, o.bet, expPerSymbol, policy);
        };
        return std::make_unique<GameSpinPlayer>(std::move(make), arrangements);
      };
    } else if (o.path == EvalPath::Fast && !o.manyArrangements) {
      // With one arrangement there is nothing to build per chunk: the player gets its machine at
      // once and has no source to ask.
      factory = [&] { return std::make_unique<FastPlayer>(model, o.freeSpin); };
    } else if (o.path == EvalPath::Fast) {
      // Each thread builds the arrangement of the chunk it plays, from that arrangement's draws.
      // The builds read the one account of the run (its level), one at a time.
      factory = [&] {
        ModelSource source = [&](uint64_t a) {
          std::lock_guard<std::mutex> lock(buildMutex);
          return modelOf(*buildArrangement(name, account, o.seed, arrangements, a));
        };
        return std::make_unique<FastPlayer>(std::move(source), arrangements, o.freeSpin);
      };
    } else {
      // One machine per thread over its own account, with strips built as above.
      factory = [&]() -> std::unique_ptr<SpinPlayer> {
        auto ownAccount = std::make_unique<SimAccount>(o.level, false);
        // The builder is handed the account to read, which here is the player's own, so it takes
        // no lock. The account moves into the player and lives as long as it does.
        FullPlayer::Builder builder = [&](uint64_t a, SimAccount& reads) {
          return buildArrangement(name, reads, o.seed, arrangements, a);
        };
        return std::make_unique<FullPlayer>(std::move(builder), arrangements, o.freeSpin, o.bet, std::move(ownAccount));
      };
    }
    const RunResult run = runRun(settings, factory);
    if (bar) progress.finish();
    if (!run.ok) {
      // No sheet: whatever was counted is not the whole run.
      if (root) std::fprintf(stderr, "velmora-sim: rtp: %s: %s; no sheet printed\n", name.c_str(), run.error.c_str());
      return 1;
    }
    // The other ranks have nothing to print but must go on to the next machine, where their share
    // of the chunks is needed again.
    if (!root) continue;
    const ParAccumulator& acc = run.total;
    if (run.resumedChunks != 0) {
      std::fprintf(stderr, "rtp> %s: resumed from %s: %llu of %llu chunks were done\n", name.c_str(), o.checkpoint.c_str(),
                   static_cast<unsigned long long>(run.resumedChunks), static_cast<unsigned long long>(plan.chunks()));
    }
    if (run.replayedChunks != 0) {
      std::fprintf(stderr, "rtp> %s: %llu chunks went past their room and were played again from the overflow stretch (%llu draws)\n",
                   name.c_str(), static_cast<unsigned long long>(run.replayedChunks),
                   static_cast<unsigned long long>(run.overflowDraws));
    }
    // Chunks from a checkpoint were not played in this run and are taken out of the rate. The last
    // chunk may be short, so the product can exceed the spins: with 2500 spins in chunks of 1000,
    // three resumed chunks make 3000. The minimum keeps the unsigned difference at 0 then.
    const double played = static_cast<double>(acc.spins - std::min(acc.spins, run.resumedChunks * plan.chunkSpins));
    std::fprintf(stderr, "rtp> %s: %llu spins in %.2f s (%sspins/s, %s x %u threads, %s path, gather %.3f s, merge %.6f s)\n", name.c_str(),
                 static_cast<unsigned long long>(acc.spins), run.seconds, rateText(played / run.seconds).c_str(),
                 cluster.describe().c_str(), threads, info.path.c_str(), run.gatherSeconds, run.mergeSeconds);
    if (!o.plot.empty()) {
      const std::string file = plotPathFor(o.plot, name, o.machine == "all");
      const std::string plotTitle = name + (model.title.empty() ? "" : " (" + model.title + ")") +
                                    (game ? ": RTP of the full game against paid spins, level " : ": RTP of line wins against spins, level ") +
                                    std::to_string(o.level);
      std::string why;
      if (!writeConvergencePlot(file, plotTitle, game ? gameConvergenceSeries(acc, arrangements) : convergenceSeries(acc, arrangements), why)) {
        std::fprintf(stderr, "velmora-sim: rtp: --plot: %s\n", why.c_str());
        return 1;
      }
      std::fprintf(stderr, "rtp> %s: convergence plot in %s\n", name.c_str(), file.c_str());
    }
    if (o.format == Format::Markdown) {
      std::ostringstream md;
      md << title;
      // Cleared after its first use, so later machines add their sheets under the same title.
      title.clear();
      if (game) {
        writeGameMarkdown(md, model, gameInfo(info, policy, account, o.level), acc);
      } else {
        writeMarkdown(md, model, info, acc);
      }
      std::fputs(md.str().c_str(), stdout);
      std::fflush(stdout);
    } else {
      json << (firstJson ? "" : ",");
      if (game) {
        writeGameJson(json, model, gameInfo(info, policy, account, o.level), acc);
      } else {
        writeJson(json, model, info, acc);
      }
      firstJson = false;
    }
  }
  if (root && o.format == Format::Json) {
    json << "]}\n";
    std::fputs(json.str().c_str(), stdout);
  }
  return 0;
}

// Prints one table row per machine: the fast path on one thread, the full path on one thread,
// whether both won the same, and the fast path on all cores. Without an explicit number the full
// path plays a tenth of the spins, at least one: 1000000 gives 100000, and 5 gives 1.
int bench(const SimOptions& o) {
  const uint64_t fullSpins = o.fullSpins ? o.fullSpins : std::max<uint64_t>(1, o.spins / 10);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::printf("| machine | simulator spins/s | full path spins/s | ratio | same wins over %llu spins | simulator spins/s, %u threads | scaling |\n"
              "|---|---|---|---|---|---|---|\n",
              static_cast<unsigned long long>(std::min(fullSpins, o.spins)), cores);
  for (const std::string& name : machinesOf(o)) {
    SimAccount account(o.level, false);
    Random buildRng(o.seed);
    std::unique_ptr<slotmath::SlotLogic> logic = buildMachine(name, account, buildRng);
    logic->setLogging(false);
    const MachineModel model = modelOf(*logic);
    FastMachine fast(model);

    // Both paths from the same generator: their win totals over the common spins must agree. The
    // rate is the best of five rounds, so that a busy machine disturbs it less.
    const uint64_t common = std::min(fullSpins, o.spins);
    constexpr int kRounds = 5;
    Lrand48 g;
    // Must be the same seed as the full path's generator below; the comparison of wins rests on
    // both paths drawing the same numbers.
    g.seed(o.seed + 1);
    int64_t fastWins = 0;
    int64_t fastCommon = 0;
    double fastRate = 0;
    uint64_t done = 0;
    for (int round = 0; round < kRounds; ++round) {
      // The remainder goes to the first rounds, so that the rounds add up to exactly the spins
      // asked for: 12 spins are played as 3, 3, 2, 2, 2. The wins are therefore compared over the
      // right number of spins.
      const uint64_t n = o.spins / kRounds + (round < static_cast<int>(o.spins % kRounds) ? 1 : 0);
      const auto start = Clock::now();
      for (uint64_t i = 0; i < n; ++i, ++done) {
        fastWins += fast.spin(g, false).winUnits;
        // The fast path usually plays on beyond the common spins, so its total is noted at the
        // moment the last common spin is done.
        if (done + 1 == common) fastCommon = fastWins;
      }
      fastRate = std::max(fastRate, static_cast<double>(n) / secondsSince(start));
    }

    Random rng(o.seed + 1);
    slotmath::SpinResult result;
    int64_t fullWins = 0;
    double fullRate = 0;
    done = 0;
    for (int round = 0; round < kRounds; ++round) {
      const uint64_t n = fullSpins / kRounds + (round < static_cast<int>(fullSpins % kRounds) ? 1 : 0);
      const auto start = Clock::now();
      for (uint64_t i = 0; i < n; ++i, ++done) {
        // A line bet of 1 keeps totalWin in the same unit as the fast path's winUnits.
        logic->spin(1, slotmath::kLines, false, result, rng);
        if (done < common) fullWins += result.totalWin;
      }
      fullRate = std::max(fullRate, static_cast<double>(n) / secondsSince(start));
    }
    // The rtp run on all cores (the arrangements built again per chunk, as rtp does by default).
    RunSettings settings;
    settings.seed = o.seed;
    settings.threads = cores;
    // Plans at least four chunks per core, 32 on 8 cores, so that a short benchmark still gives
    // all threads work. More spins than asked may be played; the rate below divides by those
    // really counted.
    settings.plan = ChunkPlan{std::max<uint64_t>(o.spins, uint64_t{4} * cores * ChunkPlan::kChunkSpins), ChunkPlan::kChunkSpins};
    settings.empty = ParAccumulator(model.lineCombos.size(), MachineModel::kLines);
    const ArrangementPlan arrangements;
    const auto start = Clock::now();
    const ParAccumulator all = runSpins(settings, [&] {
      // A player's source has an account of its own, so builds need no mutex. It is held by a
      // shared pointer, captured by value, because std::function requires a callable that can be
      // copied; the account lives as long as the source.
      auto own = std::make_shared<SimAccount>(o.level, false);
      ModelSource source = [&, own](uint64_t a) { return modelOf(*buildArrangement(name, *own, o.seed, arrangements, a)); };
      return std::make_unique<FastPlayer>(std::move(source), arrangements, false);
    });
    const double allRate = static_cast<double>(all.spins) / secondsSince(start);
    // Scaling is the rate on all cores over the rate on one thread. The all-core time also
    // includes making the players and building arrangements, which the single-thread rounds leave
    // out, so it can stay below the number of cores for that reason too.
    std::printf("| %s | %s | %s | %.1f | %s | %s | %.1f |\n", name.c_str(), rateText(fastRate).c_str(), rateText(fullRate).c_str(),
                fullRate > 0 ? fastRate / fullRate : 0.0, fastCommon == fullWins ? "yes" : "NO", rateText(allRate).c_str(),
                fastRate > 0 ? allRate / fastRate : 0.0);
    std::fflush(stdout);
  }
  return 0;
}

// Plays the players over threads and ranks, then reports from the first rank alone. A plot, when
// asked for, is written before the report, so a plot that fails ends the command with 1 and
// nothing on stdout.
int journey(const SimOptions& o, Cluster& cluster) {
  JourneySettings settings;
  settings.seed = o.seed;
  settings.players = o.players;
  settings.threads = o.threads ? o.threads : defaultThreads();
  settings.spinsMax = o.spinsMax;
  settings.hourlyEvery = o.hourlyEvery;
  settings.waitWhenOut = o.waitWhenOut;
  settings.cluster = &cluster;
  if (o.machine != "all") {
    // The journey wants the machine as an index into the registry, not as a name. For "all" the
    // setting keeps its default.
    const auto& infos = slotmath::machines();
    for (std::size_t i = 0; i < infos.size(); ++i) {
      if (infos[i].space == o.machine) settings.machine = static_cast<int>(i);
    }
  }
  // Shared by reference among the spinners that the factory makes, so it must outlive the run.
  JourneyModels models(o.seed);
  SpinnerFactory factory = [&]() -> std::unique_ptr<JourneySpinner> {
    if (o.scope == Scope::Base) return std::make_unique<BaseGameSpinner>(models);
    return std::make_unique<GameJourneySpinner>(models);
  };
  // One spinner is made just to ask for its description, which the report prints; it is gone
  // before the run starts.
  const std::string spinner = factory()->describe();
  const JourneyResult run = runJourney(settings, factory);
  if (!run.ok) {
    if (run.root) std::fprintf(stderr, "velmora-sim: journey: %s; no report printed\n", run.error.c_str());
    return 1;
  }
  if (!run.root) return 0;
  std::fprintf(stderr, "journey> %llu players, %llu spins in %.2f s (%sspins/s, %s x %u threads)\n",
               static_cast<unsigned long long>(settings.players), static_cast<unsigned long long>(run.spins), run.seconds,
               rateText(static_cast<double>(run.spins) / std::max(run.seconds, 1e-9)).c_str(), cluster.describe().c_str(),
               settings.threads);
  if (!o.plot.empty()) {
    PlotStyle style;
    style.percent = false;
    style.footer = std::to_string(settings.players) + " players from a fresh install; chips after each number of spins";
    const std::string title = "Player journey (" + o.machine + "): chips against spins, seed " + std::to_string(o.seed);
    std::string why;
    if (!writeConvergencePlot(o.plot, title, journeySeries(settings, run.players), why, style)) {
      std::fprintf(stderr, "velmora-sim: journey: --plot: %s\n", why.c_str());
      return 1;
    }
    std::fprintf(stderr, "journey> plot in %s\n", o.plot.c_str());
  }
  std::ostringstream out;
  if (o.format == Format::Json) {
    writeJourneyJson(out, settings, spinner, run.players);
  } else {
    writeJourneyText(out, settings, spinner, run.players);
  }
  std::fputs(out.str().c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

// Parses the options, sets the log level, joins the other processes if there are any and hands
// over to one command. A request that cannot be started ends with 2; otherwise the exit code is
// that of the command.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::vector<MachineEntry> names = machineEntries();
  const ParsedOptions parsed = parseOptions(args, names, resolveMachine);
  if (!parsed.options) {
    std::fprintf(stderr, "velmora-sim: %s\n%s", parsed.error.c_str(), usageText(names).c_str());
    return 2;
  }
  const SimOptions& o = *parsed.options;
  // The game's own log lines (the account it loads, the slot logic's notes) are no part of the
  // results: stderr carries them only when asked; errors always.
  stage::setConsoleLevel(o.verbose ? stage::LogLevel::Info : stage::LogLevel::Error);

  // Under mpirun every rank runs this program; rtp and journey share their work among them.
  std::unique_ptr<Cluster> cluster;
  if (launchedUnderMpi()) {
    std::string why;
    cluster = startMpiCluster(why);
    const char* size = std::getenv("OMPI_COMM_WORLD_SIZE");
    // Without the link between them, several processes would each play the whole run and print it,
    // so they stop here. A single process loses nothing and falls through to the local cluster.
    if (!cluster && size != nullptr && std::atol(size) > 1) {
      std::fprintf(stderr, "velmora-sim: started as one of %s MPI processes, but %s; run it alone\n", size, why.c_str());
      return 2;
    }
  }
  if (!cluster) cluster = std::make_unique<LocalCluster>();
  // These commands do not divide their work, so each rank would repeat the same output. All ranks
  // leave with 2, but the first alone says why.
  if (cluster->size() > 1 && o.command != Command::Rtp && o.command != Command::Journey) {
    if (cluster->rank() == 0) {
      std::fprintf(stderr, "velmora-sim: only rtp and journey run on several MPI processes; run %s alone\n", args[0].c_str());
    }
    return 2;
  }
  switch (o.command) {
    case Command::Help: std::fputs(usageText(names).c_str(), stdout); return 0;
    case Command::Replay: return replay(o);
    case Command::Rtp: return rtp(o, *cluster);
    case Command::Bench: return bench(o);
    case Command::Journey: return journey(o, *cluster);
  }
  return 0;
}
