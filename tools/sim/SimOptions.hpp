// The command line of velmora-sim: `replay`, `rtp`, `bench` and `help`, each with its options,
// parsed into plain values or refused with a message that names the option and what it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

enum class Command { Help, Replay, Rtp, Bench };
enum class Format { Markdown, Json };
enum class EvalPath { Fast, Full };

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
  bool progress = true;         // rtp: the bar on stderr when it is a terminal
  std::string checkpoint;       // rtp: the checkpoint file (empty: none)
  double checkpointEvery = 60;  // rtp: seconds between two saves
  unsigned stopAfterSaves = 0;  // rtp, testing: end as if killed after this many saves (0: never)
  bool verbose = false;         // the game's log lines (account, slot logic) on stderr too
};

struct ParsedOptions {
  std::optional<SimOptions> options;  // empty when the line is refused
  std::string error;                  // why, when refused
};

// Parses argv[1..] against the known machine names.
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& machines);

// The usage text (help and errors).
std::string usageText(const std::vector<std::string>& machines);

}  // namespace velmora::sim
