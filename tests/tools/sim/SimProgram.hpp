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

}  // namespace velmora::sim::testing_support
