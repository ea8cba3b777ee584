// The player's journey: the players' loop, the run over threads and processes, and the report.
#include "tools/sim/Journey.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>
#include <ostream>
#include <thread>

#include "game/slots/economy/EconomyRules.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/Wire.hpp"

namespace velmora::sim {
namespace {

// The machines' unlock levels, in the registry's order.
const std::vector<int>& machineLevels() {
  // Built on the first call and kept. The language makes this initialisation thread-safe, which
  // matters because the players' threads reach it through playJourney.
  static const std::vector<int> levels = [] {
    std::vector<int> out;
    for (const slotmath::MachineRecord& m : slotmath::machines()) out.push_back(m.unlockLevel);
    return out;
  }();
  return levels;
}

using Clock = std::chrono::steady_clock;

// The smallest room a player's stretch has (ChunkPlan::roomOf is larger for every chunk).
constexpr uint64_t kSmallestStretch = ChunkPlan::kLowCycle;

// The highest bet index the level allows whose stake the chips cover; -1 when none.
int affordableBet(int level, int64_t chips) {
  for (int i = rules::maxBetIndex(level); i >= 0; --i) {
    if (rules::spinStake(rules::betLadder()[static_cast<std::size_t>(i)]) <= chips) return i;
  }
  // Callers take -1 as "out of chips", so the result must be tested before it indexes the bet
  // ladder.
  return -1;
}

std::string percentText(uint64_t part, uint64_t whole) {
  char buf[32];
  // An empty whole gives "0.0 %" instead of a division by zero; 1 of 3 gives "33.3 %".
  std::snprintf(buf, sizeof buf, "%.1f %%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buf;
}

std::string machineTitleAt(int level) {
  std::string names;
  for (const slotmath::MachineRecord& m : slotmath::machines()) {
    // Several machines may open at one level: their titles are joined with ", " into one table
    // cell.
    if (m.unlockLevel == level) names += (names.empty() ? "" : ", ") + std::string(m.title);
  }
  return names;
}

std::string machineText(const JourneySettings& s) {
  if (s.machine < 0) return "the newest machine the level opens";
  return std::string(slotmath::machines()[static_cast<std::size_t>(s.machine)].space) + " at every level";
}

// One reported level over all players.
struct LevelRow {
  int level = 0;
  uint64_t reached = 0;
  int64_t p10 = 0, p50 = 0, p90 = 0;
  uint64_t outBefore = 0;      // ran out of chips (for the first time) before reaching it
  uint64_t playingWithout = 0; // played all their spins without reaching it
};

// Row k and spinsToLevel[k] both follow the order of journeyLevels(), so the players must come
// from playJourney, which sizes that vector from the same list.
std::vector<LevelRow> levelRows(const std::vector<PlayerJourney>& players) {
  const std::vector<int> levels = journeyLevels();
  std::vector<LevelRow> rows;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    LevelRow row;
    row.level = levels[k];
    std::vector<int64_t> spins;
    for (const PlayerJourney& p : players) {
      const int64_t at = p.spinsToLevel[k];
      if (at >= 0) spins.push_back(at);
      // Strictly less, because both numbers count spins played: a player who reaches the level
      // with its 120th spin and runs out before the next one has 120 in both, and the level came
      // first.
      if (p.outAtSpin >= 0 && (at < 0 || p.outAtSpin < at)) ++row.outBefore;
      // A player who ran out, waited and played on without reaching the level is counted here and
      // in outBefore, so the shares of a row need not add up to 100 %.
      if (at < 0 && !p.stopped) ++row.playingWithout;
    }
    row.reached = spins.size();
    // The percentiles cover the players who reached the level, not all players. A level few reach
    // can therefore show small numbers, to be read beside its reached share.
    row.p10 = percentileOf(spins, 0.10);
    row.p50 = percentileOf(spins, 0.50);
    row.p90 = percentileOf(spins, 0.90);
    rows.push_back(row);
  }
  return rows;
}

struct ChipsRow {
  uint64_t spins = 0;
  uint64_t playing = 0;  // had not stopped by then
  int64_t p10 = 0, p50 = 0, p90 = 0;
  int64_t levelMedian = 0;
};

// The checkpoints are worked out again from spinsMax and matched to chipsAt and levelAt by
// position, so the settings must have the spinsMax the players were played with.
std::vector<ChipsRow> chipsRows(const JourneySettings& settings, const std::vector<PlayerJourney>& players) {
  const std::vector<uint64_t> checkpoints = journeyCheckpoints(settings.spinsMax);
  std::vector<ChipsRow> rows;
  for (std::size_t k = 0; k < checkpoints.size(); ++k) {
    ChipsRow row;
    row.spins = checkpoints[k];
    std::vector<int64_t> chips;
    std::vector<int64_t> levels;
    for (const PlayerJourney& p : players) {
      // Stopped players stay in the sample with the chips they stopped with, so each row's
      // percentiles are over all players.
      chips.push_back(p.chipsAt[k]);
      levels.push_back(p.levelAt[k]);
      // A player who stopped after 300 spins still counts as playing at checkpoint 200 but no
      // longer at 500; one who never stopped counts in every row.
      if (!p.stopped || p.spins > row.spins) ++row.playing;
    }
    row.p10 = percentileOf(chips, 0.10);
    row.p50 = percentileOf(chips, 0.50);
    row.p90 = percentileOf(chips, 0.90);
    row.levelMedian = percentileOf(levels, 0.50);
    rows.push_back(row);
  }
  return rows;
}

// ---- the byte form of players, for the gather on the first process ----

void writePlayer(WireWriter& w, const PlayerJourney& p) {
  // The order of the words is the format: readPlayer takes them back in this same order, so a
  // field added or moved here must change there too.
  w.word(p.spins);
  // Shifted by one so that "never" (-1) travels as 0; spinsToLevel gets the same shift below, and
  // readPlayer takes it off again.
  w.word(static_cast<uint64_t>(p.outAtSpin + 1));
  w.word(p.stopped ? 1 : 0);
  w.word(p.waits);
  w.word(static_cast<uint64_t>(p.finalLevel));
  w.word(static_cast<uint64_t>(p.finalChips));
  w.word(p.draws);
  for (int64_t s : p.spinsToLevel) w.word(static_cast<uint64_t>(s + 1));
  for (int64_t c : p.chipsAt) w.word(static_cast<uint64_t>(c));
  for (int32_t l : p.levelAt) w.word(static_cast<uint64_t>(l));
}

// The vectors' lengths are not in the message: the caller gives them from its own settings.
// Nothing is tested here either, so the caller must look at ok() on the reader before it uses the
// player.
PlayerJourney readPlayer(WireReader& r, std::size_t levels, std::size_t checkpoints) {
  PlayerJourney p;
  p.spins = r.word();
  p.outAtSpin = static_cast<int64_t>(r.word()) - 1;
  p.stopped = r.word() != 0;
  p.waits = r.word();
  p.finalLevel = static_cast<int>(r.word());
  p.finalChips = static_cast<int64_t>(r.word());
  p.draws = r.word();
  for (std::size_t i = 0; i < levels; ++i) p.spinsToLevel.push_back(static_cast<int64_t>(r.word()) - 1);
  for (std::size_t i = 0; i < checkpoints; ++i) p.chipsAt.push_back(static_cast<int64_t>(r.word()));
  for (std::size_t i = 0; i < checkpoints; ++i) p.levelAt.push_back(static_cast<int32_t>(r.word()));
  return p;
}

// What every process must agree on to take part in one run.
std::string runIdentity(const JourneySettings& s, const std::string& spinner) {
  // The settings that shape a player's journey are in the text, spinsMax among them, which also
  // fixes how many checkpoints a player's message has. The thread count is left out, since it does
  // not change what a player does, so processes may differ in it.
  return "journey seed " + std::to_string(s.seed) + " players " + std::to_string(s.players) + " machine " +
         std::to_string(s.machine) + " spins-max " + std::to_string(s.spinsMax) + " hourly-every " +
         std::to_string(s.hourlyEvery) + (s.waitWhenOut ? " wait" : " stop") + " spinner " + spinner;
}

}  // namespace

// For spinsMax 30 the first decade gives 1, 2, 5 and the second 10, 20; 50 is too large, and 30 is
// added at the end: 0, 1, 2, 5, 10, 20, 30. For spinsMax 0 the list is just 0.
std::vector<uint64_t> journeyCheckpoints(uint64_t spinsMax) {
  std::vector<uint64_t> out{0};
  for (uint64_t decade = 1; decade <= spinsMax; decade *= 10) {
    for (uint64_t m : {1, 2, 5}) {
      if (decade * m <= spinsMax) out.push_back(decade * m);
    }
    // Leaving here keeps decade * 10 from passing spinsMax, so that step cannot wrap around for a
    // very large spinsMax.
    if (decade > spinsMax / 10) break;
  }
  if (out.back() != spinsMax) out.push_back(spinsMax);
  return out;
}

std::vector<int> journeyLevels() {
  std::vector<int> levels;
  for (int level : rules::unlockLevels(machineLevels())) {
    // Players start at level 1, so there are no spins to count towards it.
    if (level > 1) levels.push_back(level);
  }
  return levels;
}

int64_t percentileOf(std::vector<int64_t>& values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto n = static_cast<double>(values.size());
  // Nearest rank, with no interpolation: of 4 values, q 0.5 gives rank 2, the second smallest, and
  // q 0.9 gives ceil(3.6) = 4, the largest.
  auto rank = static_cast<std::size_t>(std::ceil(q * n));
  // A q of 0 gives rank 0, which would index before the first value.
  if (rank < 1) rank = 1;
  if (rank > values.size()) rank = values.size();
  return values[rank - 1];
}

// The state is the generator, the chips, the experience and the level. Each turn of the loop notes
// a checkpoint, collects a bonus that is due, picks a bet, plays the spin and then credits the win
// and any level reward. `out` is reset first, so it may be reused; it is filled in even when the
// call fails, and `error` is written only then.
bool playJourney(uint64_t index, const JourneySettings& settings, JourneySpinner& spinner, PlayerJourney& out,
                 std::string& error) {
  const std::vector<int> levels = journeyLevels();
  const std::vector<uint64_t> checkpoints = journeyCheckpoints(settings.spinsMax);
  out = PlayerJourney{};
  out.spinsToLevel.assign(levels.size(), -1);
  out.chipsAt.assign(checkpoints.size(), 0);
  out.levelAt.assign(checkpoints.size(), 1);

  // A spinner plays many players in turn. Without this, a journey could depend on which player the
  // thread had before it.
  spinner.startPlayer();
  // The starting generator is kept so that the draws taken can be measured at the end.
  const Lrand48 start = chunkGenerator(settings.seed, index);
  Lrand48 g = start;
  int64_t chips = rules::kStartChips;
  int64_t xp = rules::kStartXp;
  int level = rules::levelOf(xp);
  rules::LevelWatch watch{level};
  std::size_t nextCheckpoint = 0;
  // Called before spin number `spins`, so it records the state after that many spins and before a
  // bonus due at that point: checkpoint 0 shows the start chips without the first bonus.
  auto note = [&](uint64_t spins) {
    while (nextCheckpoint < checkpoints.size() && checkpoints[nextCheckpoint] <= spins) {
      out.chipsAt[nextCheckpoint] = chips;
      out.levelAt[nextCheckpoint] = level;
      ++nextCheckpoint;
    }
  };
  // Spins since the last hourly bonus: a fresh install has never collected one, so it is due at once.
  uint64_t sinceBonus = settings.hourlyEvery;
  // Random works on its own generator, so the advanced one is copied back; otherwise the next spin
  // would repeat the bonus' draws.
  auto collectBonus = [&] {
    Random rng(g);
    chips += rules::hourlyBonus(rng, level);
    g = rng.generator();
    sinceBonus = 0;
  };
  uint64_t s = 0;
  for (; s < settings.spinsMax; ++s) {
    note(s);
    // Due bonuses come before the bet is chosen, so their chips can pay for this spin. With
    // hourlyEvery 600 they fall before spins 0, 600, 1200; a bonus waited for at spin 250 resets
    // the count and moves the next one to 850.
    if (settings.hourlyEvery != 0 && sinceBonus >= settings.hourlyEvery) collectBonus();
    int bet = affordableBet(level, chips);
    if (bet < 0) {
      // Only the first time is kept; later ones show up in waits.
      if (out.outAtSpin < 0) out.outAtSpin = static_cast<int64_t>(s);
      if (!settings.waitWhenOut || settings.hourlyEvery == 0) {
        out.stopped = true;
        // Leaving before the loop's increment keeps s equal to the spins really played.
        break;
      }
      // Out of chips: the player waits for the next hourly bonus (at least 200 chips, a stake of 50).
      collectBonus();
      ++out.waits;
      bet = affordableBet(level, chips);
      // Should the bonus still not cover a stake, the player stops too; otherwise a bet of -1
      // would index the ladder below.
      if (bet < 0) {
        out.stopped = true;
        break;
      }
    }
    ++sinceBonus;
    const int machine = settings.machine >= 0 ? settings.machine : rules::newestMachineAt(machineLevels(), level);
    const PaidSpin spin = spinner.spin(machine, level, rules::betLadder()[static_cast<std::size_t>(bet)], g);
    chips = chips - spin.staked + spin.won;
    xp += spin.experience;
    const int reached = rules::levelOf(xp);
    // The reward is credited while `level` still holds the level before the spin, which the
    // comparison below needs.
    chips += watch.rewardAt(reached);
    if (reached > level) {
      // One spin can rise several levels: from 4 to 7, every reported level among 5, 6 and 7 gets
      // the same count, s + 1, because spin s is now finished.
      for (std::size_t k = 0; k < levels.size(); ++k) {
        if (levels[k] > level && levels[k] <= reached) out.spinsToLevel[k] = static_cast<int64_t>(s + 1);
      }
      level = reached;
    }
  }
  out.spins = s;
  // A player who stopped keeps the chips it had at every later count.
  for (; nextCheckpoint < checkpoints.size(); ++nextCheckpoint) {
    // This also serves a player who played every spin: the loop ends before note() sees spinsMax,
    // so the last checkpoint is filled here.
    out.chipsAt[nextCheckpoint] = chips;
    out.levelAt[nextCheckpoint] = level;
  }
  out.finalLevel = level;
  out.finalChips = chips;
  out.draws = drawsBetween(start, g);
  // Measured after the play, this is the test that protects the stretch when a spinner knows no
  // bound. Draws past the room would no longer be the player's own, so the run fails.
  if (out.draws > ChunkPlan::roomOf(index)) {
    error = "player " + std::to_string(index) + " took " + std::to_string(out.draws) + " draws, more than the " +
            std::to_string(ChunkPlan::roomOf(index)) + " of its stretch";
    return false;
  }
  return true;
}

// Each process checks the settings, plays its share and sends it to rank 0, which puts the players
// in order and judges the run; the verdict then goes back to all. An error found on the way is
// carried as text to the gather instead of returning early, so that the other processes still find
// their partner there.
JourneyResult runJourney(const JourneySettings& settings, const SpinnerFactory& makeSpinner) {
  JourneyResult result;
  LocalCluster alone;
  Cluster& cluster = settings.cluster != nullptr ? *settings.cluster : alone;
  const int rank = cluster.rank();
  const int size = cluster.size();
  result.root = rank == 0;
  const auto begin = Clock::now();

  std::string spinnerName;
  uint64_t bound = 0;
  {
    // This spinner plays nothing: it is asked for its name and bound and released before the
    // workers make their own.
    std::unique_ptr<JourneySpinner> probe = makeSpinner();
    spinnerName = probe->describe();
    bound = probe->drawBound();
  }
  std::string error;
  if (settings.players > ChunkPlan::kMaxChunks) {
    error = "--players " + std::to_string(settings.players) + " is more than the " + std::to_string(ChunkPlan::kMaxChunks) +
            " stretches one seed gives";
  } else if (bound != 0) {
    // Every spin takes at most `bound` draws and every hourly bonus one: the longest journey fits.
    const uint64_t perSpin = bound + (settings.hourlyEvery != 0 ? 1 : 0);
    // Dividing the stretch instead of multiplying spinsMax keeps a huge spinsMax from overflowing
    // the test.
    if (settings.spinsMax > kSmallestStretch / perSpin) {
      error = "--spins-max " + std::to_string(settings.spinsMax) + " could take more than the " +
              std::to_string(kSmallestStretch) + " draws of a player's stretch";
    }
  }

  // This process's players: i = rank, rank + size, ...
  std::vector<uint64_t> mine;
  if (error.empty()) {
    // With 3 processes and 8 players, rank 1 plays 1, 4 and 7. After an error the list stays
    // empty, and the process goes on to the gather with nothing played.
    for (uint64_t i = static_cast<uint64_t>(rank); i < settings.players; i += static_cast<uint64_t>(size)) mine.push_back(i);
  }
  // Sized before the threads start and never resized, so each thread writes its own elements
  // without a lock.
  std::vector<PlayerJourney> played(mine.size());
  std::atomic<std::size_t> next{0};
  std::mutex errorMutex;
  auto work = [&] {
    try {
      std::unique_ptr<JourneySpinner> spinner = makeSpinner();
      // The shared counter hands each position to one thread, so a thread with short journeys
      // simply takes more of them.
      for (std::size_t k = next++; k < mine.size(); k = next++) {
        std::string why;
        if (!playJourney(mine[k], settings, *spinner, played[k], why)) {
          std::lock_guard<std::mutex> lock(errorMutex);
          if (error.empty()) error = why;
          // Moving the counter to the end lets the other threads finish the player they are on and
          // take no more.
          next = mine.size();
        }
      }
    } catch (const std::exception& e) {
      // An exception that left a std::thread would end the whole program, so it becomes the run's
      // error; the first one is kept.
      std::lock_guard<std::mutex> lock(errorMutex);
      if (error.empty()) error = e.what();
      next = mine.size();
    }
  };
  // At least one thread and no more than there are players: 8 threads for 3 players become 3, and
  // a setting of 0 becomes 1.
  const unsigned threads = std::max(1u, std::min<unsigned>(settings.threads, static_cast<unsigned>(std::max<std::size_t>(1, mine.size()))));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  // This thread works too, which is why the pool starts at 1. After the joins, `played` and
  // `error` can be read without the lock.
  work();
  for (std::thread& t : pool) t.join();

  // Every process hands its players (or why it failed) to the first one.
  WireWriter w;
  w.text(runIdentity(settings, spinnerName));
  w.text(error);
  // The count is sent even after an error, when no players follow it; the reader must look at the
  // error text before it reads any player.
  w.word(mine.size());
  if (error.empty()) {
    for (std::size_t k = 0; k < mine.size(); ++k) {
      w.word(mine[k]);
      writePlayer(w, played[k]);
    }
  }
  const std::vector<std::string> all = cluster.gather(w.bytes());
  std::string verdict;
  if (rank == 0) {
    const std::string identity = runIdentity(settings, spinnerName);
    const std::size_t levels = journeyLevels().size();
    const std::size_t checkpoints = journeyCheckpoints(settings.spinsMax).size();
    result.players.assign(settings.players, PlayerJourney{});
    std::vector<bool> seen(settings.players, false);
    for (std::size_t r = 0; r < all.size() && verdict.empty(); ++r) {
      WireReader in(all[r]);
      const std::string theirs = in.text();
      const std::string why = in.text();
      const uint64_t count = in.word();
      // Readability comes first, since the other fields mean nothing in a broken message, and the
      // identity comes before the sender's own error.
      if (!in.ok()) {
        verdict = "rank " + std::to_string(r) + " sent a message that cannot be read";
      } else if (theirs != identity) {
        verdict = "rank " + std::to_string(r) + " runs another journey than rank 0";
      } else if (!why.empty()) {
        verdict = "rank " + std::to_string(r) + ": " + why;
      }
      for (uint64_t k = 0; k < count && verdict.empty(); ++k) {
        const uint64_t i = in.word();
        PlayerJourney p = readPlayer(in, levels, checkpoints);
        // The range test must stand before seen[i], which it keeps inside the vector. A number met
        // twice is refused as well, so no player is overwritten or has its spins added twice.
        if (!in.ok() || i >= settings.players || seen[i]) {
          verdict = "rank " + std::to_string(r) + " sent a player that cannot be read";
          break;
        }
        seen[i] = true;
        result.spins += p.spins;
        result.players[i] = std::move(p);
      }
    }
    // Catches players that no process sent, which would otherwise be reported as empty journeys.
    if (verdict.empty() && std::find(seen.begin(), seen.end(), false) != seen.end()) verdict = "some players were not played";
  }
  // Every process learns how the run ended.
  verdict = cluster.broadcast(verdict);
  result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  result.ok = verdict.empty();
  result.error = verdict;
  if (!result.ok) result.players.clear();
  return result;
}

// ---- the report ----

void writeJourneyText(std::ostream& out, const JourneySettings& settings, const std::string& spinner,
                      const std::vector<PlayerJourney>& players) {
  const uint64_t n = players.size();
  // Counts players, not occasions: a player who ran out five times adds one here and its waits to
  // the list below.
  uint64_t out_ = 0;
  uint64_t stopped = 0;
  std::vector<int64_t> waits;
  for (const PlayerJourney& p : players) {
    out_ += p.outAtSpin >= 0 ? 1 : 0;
    stopped += p.stopped ? 1 : 0;
    waits.push_back(static_cast<int64_t>(p.waits));
  }
  out << "# Player journey\n\n";
  out << n << " players from a fresh install (" << rules::kStartChips << " chips, level 1), seed " << settings.seed
      << "; machine: " << machineText(settings) << "; at most " << settings.spinsMax << " spins each; hourly bonus "
      << (settings.hourlyEvery == 0 ? std::string("never") : "before spin 0 and every " + std::to_string(settings.hourlyEvery) + " spins")
      << "; the highest bet the level allows and the chips cover, no booster; out of chips: "
      << (settings.waitWhenOut && settings.hourlyEvery != 0 ? "wait for the hourly bonus" : "stop") << "; a spin: " << spinner
      << ".\n\n";
  out << "Ran out of chips (could not pay a stake of " << rules::spinStake(1) << ") at least once: " << out_ << " of " << n
      << " (" << percentText(out_, n) << "); stopped: " << stopped << "; hourly bonuses waited for, per player: median "
      << percentileOf(waits, 0.5) << ", p90 " << percentileOf(waits, 0.9) << ".\n\n";
  out << "## Spins to reach each level that opens a machine\n\n";
  out << "| level | opens | reached | spins p10 | median | p90 | ran out of chips before it | all spins played without it |\n";
  out << "|---|---|---|---|---|---|---|---|\n";
  for (const LevelRow& r : levelRows(players)) {
    out << "| " << r.level << " | " << machineTitleAt(r.level) << " | " << percentText(r.reached, n) << " | ";
    // With nobody there, percentileOf gives 0, which would read as "reached after 0 spins", so
    // dashes are printed.
    if (r.reached == 0) {
      out << "- | - | - | ";
    } else {
      out << r.p10 << " | " << r.p50 << " | " << r.p90 << " | ";
    }
    out << percentText(r.outBefore, n) << " | " << percentText(r.playingWithout, n) << " |\n";
  }
  out << "\n## Chips over time\n\n";
  out << "| spins | still playing | chips p10 | median | p90 | median level |\n|---|---|---|---|---|---|\n";
  for (const ChipsRow& r : chipsRows(settings, players)) {
    out << "| " << r.spins << " | " << percentText(r.playing, n) << " | " << r.p10 << " | " << r.p50 << " | " << r.p90
        << " | " << r.levelMedian << " |\n";
  }
}

void writeJourneyJson(std::ostream& out, const JourneySettings& settings, const std::string& spinner,
                      const std::vector<PlayerJourney>& players) {
  uint64_t outOfChips = 0;
  uint64_t stopped = 0;
  uint64_t waits = 0;
  uint64_t spins = 0;
  for (const PlayerJourney& p : players) {
    outOfChips += p.outAtSpin >= 0 ? 1 : 0;
    stopped += p.stopped ? 1 : 0;
    // Summed over the players here, where the text report gives the median and the 90th percentile
    // per player.
    waits += p.waits;
    spins += p.spins;
  }
  out << "{\"players\":" << players.size() << ",\"seed\":" << settings.seed << ",\"machine\":\""
      << (settings.machine < 0 ? std::string("all") : std::string(slotmath::machines()[static_cast<std::size_t>(settings.machine)].space))
      << "\",\"spinsMax\":" << settings.spinsMax << ",\"hourlyEvery\":" << settings.hourlyEvery << ",\"startChips\":"
      << rules::kStartChips << ",\"spinner\":\"" << spinner << "\",\"waitWhenOut\":" << (settings.waitWhenOut ? "true" : "false") << ",\"spins\":" << spins
      << ",\"outOfChips\":" << outOfChips << ",\"stopped\":" << stopped << ",\"waits\":" << waits
      << ",\"levels\":[";
  bool first = true;
  for (const LevelRow& r : levelRows(players)) {
    out << (first ? "" : ",") << "{\"level\":" << r.level << ",\"reached\":" << r.reached;
    // The percentile keys are left out when nobody reached the level, so a reader of the JSON must
    // allow for their absence.
    if (r.reached != 0) out << ",\"p10\":" << r.p10 << ",\"median\":" << r.p50 << ",\"p90\":" << r.p90;
    out << ",\"outBefore\":" << r.outBefore << ",\"playedWithout\":" << r.playingWithout << "}";
    first = false;
  }
  out << "],\"chips\":[";
  first = true;
  for (const ChipsRow& r : chipsRows(settings, players)) {
    out << (first ? "" : ",") << "{\"spins\":" << r.spins << ",\"playing\":" << r.playing << ",\"p10\":" << r.p10
        << ",\"median\":" << r.p50 << ",\"p90\":" << r.p90 << ",\"levelMedian\":" << r.levelMedian << "}";
    first = false;
  }
  out << "]}\n";
}

std::vector<PlotSeries> journeySeries(const JourneySettings& settings, const std::vector<PlayerJourney>& players) {
  PlotSeries p90{"chips, 90th percentile", {}, false};
  PlotSeries p50{"median", {}, false};
  PlotSeries p10{"10th percentile", {}, false};
  for (const ChipsRow& r : chipsRows(settings, players)) {
    if (r.spins == 0) continue;  // the log scale starts at one spin
    const double x = static_cast<double>(r.spins);
    p90.points.push_back({x, static_cast<double>(r.p90), 0});
    p50.points.push_back({x, static_cast<double>(r.p50), 0});
    p10.points.push_back({x, static_cast<double>(r.p10), 0});
    // Tested after the points are added, so the curves still get the first checkpoint at which
    // nobody plays.
    if (r.playing == 0) break;  // every player has stopped: the rest is flat
  }
  return {p90, p50, p10};
}

}  // namespace velmora::sim
