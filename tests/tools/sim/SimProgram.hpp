// Runs velmora-sim (or a command around it) as a program: its stdout, its stderr and how it ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::sim::testing_support {

struct Ended {
  int exitCode = -1;  // the shell's status: 128 + n for a process ended by signal n
  std::string out;
  std::string err;
};

inline std::string simBinary() { return std::string(VELMORA_BINARY_DIR) + "/tools/sim/velmora-sim"; }

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `command` through the shell; stderr goes to a file next to the test's temporary files.
inline Ended runCommand(const std::string& command) {
  static int serial = 0;
  const std::string errPath = ::testing::TempDir() + "/sim-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  Ended e;
  FILE* p = ::popen((command + " 2>" + errPath).c_str(), "r");
  if (!p) return e;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) e.out.append(buf, n);
  const int status = ::pclose(p);
  e.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  e.err = readAll(errPath);
  std::remove(errPath.c_str());
  return e;
}

#ifdef VELMORA_MPIEXEC
// mpirun as CI runs it (as root), with the leak checker told about the MPI library's own allocations.
inline std::string mpirun(const std::string& ranks) {
  return std::string("OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1 ") +
         "LSAN_OPTIONS=fast_unwind_on_malloc=0:print_suppressions=0:suppressions=" + VELMORA_LSAN_SUPPRESSIONS + " " +
         VELMORA_MPIEXEC + " --oversubscribe " + ranks + " ";
}
#endif

}  // namespace velmora::sim::testing_support
