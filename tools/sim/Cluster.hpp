// The processes of one run. Under mpirun every process of the job is one rank; started alone, the
// process is the only rank. The driver needs only two collective steps: every rank hands the first
// one a message, and the first one hands every rank a message. Both are called by all ranks in the
// same order.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora::sim {

class Cluster {
 public:
  virtual ~Cluster() = default;
  [[nodiscard]] virtual int rank() const = 0;
  [[nodiscard]] virtual int size() const = 0;
  // Every rank gives `mine`; rank 0 gets all of them in rank order, the others an empty list.
  virtual std::vector<std::string> gather(const std::string& mine) = 0;
  // Rank 0's `message` reaches every rank (the others' argument is ignored).
  virtual std::string broadcast(const std::string& message) = 0;
  // Point to point, while a round's chunks are dealt: a short message to one rank, and one that has
  // arrived for this rank from any rank, if there is one (never waits).
  virtual void send(int to, const std::string& message) = 0;
  virtual bool poll(int& from, std::string& message) = 0;
  // A short name for log lines ("1 process", "MPI, 4 ranks").
  [[nodiscard]] virtual std::string describe() const = 0;
};

// This process alone.
class LocalCluster final : public Cluster {
 public:
  [[nodiscard]] int rank() const override { return 0; }
  [[nodiscard]] int size() const override { return 1; }
  std::vector<std::string> gather(const std::string& mine) override { return {mine}; }
  std::string broadcast(const std::string& message) override { return message; }
  void send(int /*to*/, const std::string& message) override { inbox_.push_back(message); }
  bool poll(int& from, std::string& message) override {
    if (inbox_.empty()) return false;
    from = 0;
    message = inbox_.front();
    inbox_.erase(inbox_.begin());
    return true;
  }
  [[nodiscard]] std::string describe() const override { return "1 process"; }

 private:
  std::vector<std::string> inbox_;
};

// True when this program was built with MPI.
bool clusterHasMpi();
// True when the process was started by mpirun (or another launcher of the MPI library).
bool launchedUnderMpi();
// The MPI job's processes; initialises MPI on first use and finalises it when the object goes. Null
// when the program was built without MPI. `error` says why it could not start.
std::unique_ptr<Cluster> startMpiCluster(std::string& error);

}  // namespace velmora::sim
