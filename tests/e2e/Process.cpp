/*
 * Starts a child program with its stdout and stderr sent to two temporary files, polls it until it
 * ends or the deadline passes, then reads the files back into the result. Files are used where
 * pipes would need draining during the run, so a child with much output cannot block on a full
 * pipe. The order matters: the output is read after the child has been waited for, and the files
 * are removed last.
 */
#include "tests/e2e/Process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace velmora::e2e {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         double timeoutSeconds, const std::vector<std::string>& extraEnv,
                         const std::function<void(int pid)>& whileRunning) {
  ProcessResult result;
  // mkstemp writes the final name over the X's, so these must be writable arrays.
  char outName[] = "/tmp/velmora-e2e-out-XXXXXX";
  char errName[] = "/tmp/velmora-e2e-err-XXXXXX";
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  if (outFd < 0 || errFd < 0) return result;

  std::vector<std::string> argvStore;
  argvStore.push_back(program);
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argvStore, which must not change from here until the spawn.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore = extraEnv;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // An inherited entry is dropped when extraEnv has the same name, so the child sees one value
    // for it.
    for (const auto& x : extraEnv) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced) envStore.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  // A child that reads stdin gets end of file at once instead of waiting for a terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  // When the spawn fails, exitCode stays -1.
  if (rc == 0) {
    // The limit only catches a program that hangs: it is stretched fourfold so that a loaded machine
    // (a two-core CI running the sanitizer build in parallel) never fails a session that is merely slow.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(4 * timeoutSeconds);
    int status = 0;
    for (;;) {
      pid_t w = waitpid(pid, &status, WNOHANG);
      if (w == pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait ends soon. It also reaps the child and
        // fills status, which gives exitCode 128 + 9 = 137.
        waitpid(pid, &status, 0);
        result.timedOut = true;
        break;
      }
      if (whileRunning) whileRunning(static_cast<int>(pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  }
  result.out = readText(outName);
  result.err = readText(errName);
  std::remove(outName);
  std::remove(errName);
  return result;
}

}  // namespace velmora::e2e
