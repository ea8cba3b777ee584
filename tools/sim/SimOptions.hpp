// The command line of velmora-sim: `replay`, `rtp`, `bench`, `journey` and `help`, each with its options,
// parsed into plain values or refused with a message that names the option and what it needs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

enum class Command { Help, Replay, Rtp, Bench, Journey };
enum class Format { Markdown, Json };
enum class EvalPath { Fast, Full };
enum class Scope { Base, Game };

struct SimOptions {
  Command command = Command::Help;
  std::string machine;          // a machine name, or "all" (rtp, bench)
  long seed = 1;
  uint64_t spins = 0;
  uint64_t fullSpins = 0;       // bench: spins on the full path (0: spins / 10)
  int level = 1;
  int64_t bet = 1;
  bool freeSpin = false;
  bool freshInstall = false;
  unsigned threads = 0;         // 0: all cores
  Format format = Format::Markdown;
  EvalPath path = EvalPath::Fast;
  Scope scope = Scope::Base;    // rtp: the base game's line wins, or whole paid spins with every feature
                                // (journey: game unless --scope base)
  bool riskToEnd = false;       // rtp --scope game: the risk bonus risked to the end (default: take at once)
  bool doubleUpOnce = false;    // rtp --scope game: the double-up played once after a win (default: never)
  int boosterMultiple = 1;      // rtp --scope game: the booster multiple of every spin (1: none)
  int spinSeconds = 5;          // rtp --scope game: seconds between spins (ZEUS's jackpot timers)
  bool progress = true;         // rtp: the bar on stderr when it is a terminal
  std::string plot;             // rtp: the convergence plot's PNG file ("" for none)
  bool rngChecks = false;       // rtp: the stop checks of every reel (--rng-checks)
  bool manyArrangements = true; // rtp: build the strips again at fixed chunks (--arrangements many|one)
  std::string checkpoint;       // rtp: the checkpoint file (empty: none)
  double checkpointEvery = 60;  // rtp: seconds between two saves
  unsigned stopAfterSaves = 0;  // rtp, testing: end as if killed after this many saves (0: never)
  bool verbose = false;         // the game's log lines (account, slot logic) on stderr too
  uint64_t players = 0;         // journey: players from a fresh install (--players, required)
  uint64_t spinsMax = 100000;   // journey: spins at most per player
  uint64_t hourlyEvery = 600;   // journey: spins between two hourly bonuses (0: never): 3600 s / 6 s a spin
  bool waitWhenOut = true;      // journey: out of chips, wait for the hourly bonus (--out wait) or stop (--out stop)
};

struct ParsedOptions {
  std::optional<SimOptions> options;  // empty when the line is refused
  std::string error;                  // why, when refused
};

// A machine as help lists it and --machine names it.
struct MachineEntry {
  std::string space;       // the namespace, what the commands run by ("slotszeus")
  std::string title;       // the on-screen name ("ZEUS"); empty when not known
  std::string shortName;   // the on-screen name as typed ("zeus", "dragon-fire")
  std::string generation;  // "classic" or "extended"
  int number = 0;          // the machine's number in its generation
  int unlockLevel = 0;     // the level from which its lobby card opens it
};

// The namespace a name given to --machine stands for, or "" when it names none.
using MachineResolver = std::function<std::string(const std::string&)>;

// Parses argv[1..] against the known machines; `resolve` turns a name into a namespace (by default
// only the namespaces themselves are known).
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::vector<MachineEntry>& machines,
                           const MachineResolver& resolve = {});
// The same, with machines known by namespace only.
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& machines);

// The usage text (help and errors), with the table of machines.
std::string usageText(const std::vector<MachineEntry>& machines);
std::string usageText(const std::vector<std::string>& machines);

}  // namespace velmora::sim
