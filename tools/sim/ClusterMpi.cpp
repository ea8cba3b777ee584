// The MPI job as a Cluster (built only when the MPI library is found).
#include <mpi.h>

#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/sim/Cluster.hpp"

namespace velmora::sim {

namespace {

constexpr int kDealTag = 7;

// Waits until every rank has reached this point, sleeping between looks: the library's own
// collectives wait by spinning, which would take a core from the threads still playing.
void meet() {
  MPI_Request request;
  MPI_Ibarrier(MPI_COMM_WORLD, &request);
  int done = 0;
  for (;;) {
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    if (done) return;
    timespec pause{0, 500000};
    ::nanosleep(&pause, nullptr);
  }
}

class MpiCluster final : public Cluster {
 public:
  MpiCluster() {
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
  }
  ~MpiCluster() override { MPI_Finalize(); }
  MpiCluster(const MpiCluster&) = delete;
  MpiCluster& operator=(const MpiCluster&) = delete;

  [[nodiscard]] int rank() const override { return rank_; }
  [[nodiscard]] int size() const override { return size_; }

  std::vector<std::string> gather(const std::string& mine) override {
    // Lengths first, then the bytes. A message may exceed 2 GiB only in a run far beyond any sheet's
    // size; lengths are checked against int all the same.
    meet();
    const auto length = static_cast<long long>(mine.size());
    std::vector<long long> lengths(rank_ == 0 ? static_cast<size_t>(size_) : 0);
    MPI_Gather(&length, 1, MPI_LONG_LONG, lengths.data(), 1, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
    std::vector<int> counts;
    std::vector<int> offsets;
    std::string all;
    if (rank_ == 0) {
      long long sum = 0;
      for (long long l : lengths) {
        counts.push_back(static_cast<int>(l));
        offsets.push_back(static_cast<int>(sum));
        sum += l;
      }
      if (sum > 0x7FFFFFFF) MPI_Abort(MPI_COMM_WORLD, 3);
      all.resize(static_cast<size_t>(sum));
    }
    MPI_Gatherv(mine.data(), static_cast<int>(mine.size()), MPI_BYTE, all.data(), counts.data(), offsets.data(), MPI_BYTE,
                0, MPI_COMM_WORLD);
    std::vector<std::string> out;
    if (rank_ == 0) {
      for (int r = 0; r < size_; ++r) {
        out.push_back(all.substr(static_cast<size_t>(offsets[static_cast<size_t>(r)]), static_cast<size_t>(counts[static_cast<size_t>(r)])));
      }
    }
    return out;
  }

  std::string broadcast(const std::string& message) override {
    meet();
    long long length = rank_ == 0 ? static_cast<long long>(message.size()) : 0;
    MPI_Bcast(&length, 1, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
    std::string out = rank_ == 0 ? message : std::string(static_cast<size_t>(length), '\0');
    MPI_Bcast(out.data(), static_cast<int>(length), MPI_BYTE, 0, MPI_COMM_WORLD);
    return out;
  }

  void send(int to, const std::string& message) override {
    MPI_Send(message.data(), static_cast<int>(message.size()), MPI_BYTE, to, kDealTag, MPI_COMM_WORLD);
  }

  bool poll(int& from, std::string& message) override {
    int arrived = 0;
    MPI_Status status;
    MPI_Iprobe(MPI_ANY_SOURCE, kDealTag, MPI_COMM_WORLD, &arrived, &status);
    if (!arrived) return false;
    int count = 0;
    MPI_Get_count(&status, MPI_BYTE, &count);
    message.assign(static_cast<size_t>(count), '\0');
    MPI_Recv(message.data(), count, MPI_BYTE, status.MPI_SOURCE, kDealTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    from = status.MPI_SOURCE;
    return true;
  }

  [[nodiscard]] std::string describe() const override { return "MPI, " + std::to_string(size_) + " ranks"; }

 private:
  int rank_ = 0;
  int size_ = 1;
};

}  // namespace

bool clusterHasMpi() { return true; }

bool launchedUnderMpi() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

std::unique_ptr<Cluster> startMpiCluster(std::string& error) {
  int started = 0;
  MPI_Initialized(&started);
  // Only the calling thread talks to MPI; the playing threads never do.
  int provided = 0;
  if (!started && MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
    error = "MPI_Init_thread failed";
    return nullptr;
  }
  return std::make_unique<MpiCluster>();
}

}  // namespace velmora::sim
