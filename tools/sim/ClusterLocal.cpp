// The Cluster functions of a build without MPI: every process runs alone.
#include <cstdlib>

#include "tools/sim/Cluster.hpp"

namespace velmora::sim {

bool clusterHasMpi() { return false; }

bool launchedUnderMpi() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

std::unique_ptr<Cluster> startMpiCluster(std::string& error) {
  error = "this velmora-sim was built without MPI";
  return nullptr;
}

}  // namespace velmora::sim
