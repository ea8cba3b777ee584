// Runs a program to its end with its output captured, for the whole-program tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora::e2e {

struct ProcessResult {
  int exitCode = -1;      // the exit status, or 128 + signal when killed
  bool timedOut = false;  // killed after the time limit
  std::string out;        // everything written to stdout
  std::string err;        // everything written to stderr
};

// Runs program with args (no shell), waits at most four times timeoutSeconds (a hang, not a slow
// machine, is what the limit catches), and returns what it did. Each
// entry of extraEnv ("NAME=value") is added to (or replaces in) the environment.
// While the program runs, whileRunning (when given) is called with its process id every few
// milliseconds, so that a test can send it a signal at a moment it chooses.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         double timeoutSeconds = 30, const std::vector<std::string>& extraEnv = {},
                         const std::function<void(int pid)>& whileRunning = {});

// The whole text of a file ("" when it cannot be read).
std::string readText(const std::string& path);

}  // namespace velmora::e2e
