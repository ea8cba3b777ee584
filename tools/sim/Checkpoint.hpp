// The checkpoint file of a long run: the merged counts of its finished chunks, saved at intervals so
// that a killed run resumes where the last save left it. The file names the run it belongs to (its
// identity: machine, seed, level, policy and build) and carries a SHA-256 digest of its contents; a
// file of another run, or one that is damaged, is refused with a message and never read as counts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/sim/ChunkPlan.hpp"
#include "tools/sim/ParSheet.hpp"

namespace velmora::sim {

struct CheckpointState {
  uint64_t nextChunk = 0;     // chunks [0, nextChunk) are merged into total
  uint64_t overflowUsed = 0;  // draws taken from the overflow stretch
  uint64_t replayed = 0;      // chunks played again from it
  ParAccumulator total;
};

// The identity of a run as "key=value" lines, in the order given.
std::string identityText(const std::vector<std::pair<std::string, std::string>>& fields);

// Saves the state next to the file and moves it into place, so that a kill leaves either the old
// file or the new one. False with `error` when it cannot be written.
bool writeCheckpoint(const std::string& path, const std::string& identity, const ChunkPlan& plan, const CheckpointState& state,
                     std::string& error);

struct CheckpointRead {
  enum Status { Missing, Loaded, Refused };
  Status status = Missing;
  std::string message;  // why a file was refused
};

// Reads the file for this run: Missing when there is none (the run starts afresh), Refused when it is
// damaged or made for another run (the message names what differs), Loaded otherwise.
CheckpointRead readCheckpoint(const std::string& path, const std::string& identity, const ChunkPlan& plan,
                              const ParAccumulator& shape, CheckpointState& state);

}  // namespace velmora::sim
