/*
 * Starts child programs, runs a virtual X server among them, and compares pictures taken from its
 * screen. Both ways of running a program go through spawn: runCommand blocks and collects the
 * output, while Background keeps a process alive to be polled, signalled and reaped. VirtualScreen
 * holds Xvfb as such a process and reaches its display through short commands run with env().
 * Failures come back as values (an exit code, an empty optional, an error text), so callers have
 * to check them. The picture helpers work on the four-byte pixels of the images that capture
 * returns.
 */
#include "tests/e2e/window/XSession.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/formats/Png.hpp"

extern char** environ;

namespace velmora::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The environment of this process with the extra entries added or replacing theirs.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  // The extra entries go in first and an inherited one is kept only if no extra has its name, so
  // DISPLAY=:7 in extra drops an inherited DISPLAY=:0 and no name from extra appears twice.
  std::vector<std::string> env = extra;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  return env;
}

// The pointers lead into the strings' own buffers: the vector must outlive the result and stay
// unchanged until the spawn. The null at the end is the terminator that argv and envp need.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Follows the shell's convention for a death by signal: SIGKILL (9) gives 137.
int exitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Starts args[0] (from PATH) with stdin from /dev/null and stdout to outFd (stderr too, unless
// errFd is given); 0 on failure.
pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv, int outFd, int errFd) {
  std::vector<std::string> env = environmentWith(extraEnv);
  auto argv = pointers(args);
  auto envp = pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicate made by dup2 does not carry close-on-exec, so the child keeps its stdout while
  // the parent's original descriptor closes on exec.
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                         double timeoutSeconds) {
  CommandResult result;
  int out[2];
  if (args.empty() || ::pipe2(out, O_CLOEXEC) != 0) return result;
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = spawn(args, extraEnv, out[1], devNull);
  ::close(out[1]);
  if (devNull >= 0) ::close(devNull);
  if (pid <= 0) {
    ::close(out[0]);
    return result;
  }
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  bool done = false;
  // Reading and reaping alternate, because a child that fills the pipe would block and never exit
  // if its output were left until the end.
  for (;;) {
    char buf[4096];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n > 0) {
      result.out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    // After the child is reaped the loop drains what is buffered, then stops on end of file or on
    // an empty pipe alike. A grandchild still holding the write end therefore cannot keep it
    // waiting.
    if (done && n <= 0) break;
    if (!done && ::waitpid(pid, &status, WNOHANG) == pid) {
      done = true;
      continue;  // read what is left
    }
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ::close(out[0]);
      return result;  // exit code -1: timed out
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(out[0]);
  result.exitCode = exitStatus(status);
  return result;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // For "/usr/bin:/bin" (13 characters) the entries are 0 to 8 and 9 to 13; start then becomes 14
  // and ends the loop.
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& extraEnv, const std::string& outputFile) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = spawn(all, extraEnv, fd, fd);
  if (fd >= 0) ::close(fd);
  // A failed start is kept as -1, which running() reports as not running.
  if (pid_ == 0) pid_ = -1;
}

Background::~Background() {
  if (running()) {
    ::kill(pid_, SIGKILL);
    waitForExit(5);
  }
}

// Also reaps the child: the first call after its end stores the status, and later calls answer
// from it. Waiting on the pid again would be wrong, since the system may reuse it once reaped.
bool Background::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = exitStatus(status);
    return false;
  }
  return true;
}

void Background::signal(int sig) {
  if (running()) ::kill(pid_, sig);
}

// Gives nullopt on a timeout, and also at once for a process that never started, as it has no
// status.
std::optional<int> Background::waitForExit(double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (running()) {
    if (Clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

VirtualScreen::VirtualScreen(int width, int height) {
  if (!onPath("Xvfb")) {
    error_ = "Xvfb is not installed (scripts/setup installs it)";
    return;
  }
  // The server writes the display number it chose to the pipe once it accepts clients.
  int fds[2];
  // A plain pipe, since Xvfb must inherit the write end under the very number passed to
  // -displayfd. Only the read end is marked close-on-exec.
  if (::pipe(fds) != 0) {
    error_ = "no pipe for Xvfb";
    return;
  }
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string log = (std::filesystem::temp_directory_path() / ("velmora-xvfb-" + std::to_string(::getpid()) + ".log")).string();
  server_ = std::make_unique<Background>(
      "Xvfb",
      std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
      std::vector<std::string>{}, log);
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string number;
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  // The newline marks the number as complete. A server that exits early ends the wait before the
  // 15 seconds are over.
  while (number.find('\n') == std::string::npos && Clock::now() < deadline && server_->running()) {
    char c = 0;
    const ssize_t n = ::read(fds[0], &c, 1);
    if (n == 1) {
      number += c;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ::close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    error_ = "Xvfb did not start (see " + log + ")";
    server_.reset();
    return;
  }
  // The log goes only after a successful start, because the error text above points to it.
  std::filesystem::remove(log);
  display_ = ":" + number;
}

// SIGTERM lets the server clean up its display's lock and socket; if it is still running after 5
// seconds, Background's destructor kills it.
VirtualScreen::~VirtualScreen() {
  if (server_) {
    server_->signal(SIGTERM);
    server_->waitForExit(5);
  }
}

CommandResult VirtualScreen::xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  return runCommand(all, {env()});
}

std::optional<stage::Image> VirtualScreen::capture(const std::string& path) const {
  // The display name and the path are the test's own.
  const std::string pipeline =
      "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '" + path + "'";
  // The shell reports only the status of the last command in the pipeline, so the file must also
  // read back as a PNG to count as a capture.
  if (runCommand({"sh", "-c", pipeline}, {env()}).exitCode != 0) return std::nullopt;
  auto image = stage::readPngFile(path);
  if (!image.ok()) return std::nullopt;
  return std::move(image.value());
}

// Both corners are clamped to the image, so the result can be smaller than asked: x = -10 and w =
// 50 give columns 0 to 39. Width and height must not be negative.
stage::Image crop(const stage::Image& image, int x, int y, int w, int h) {
  const int x0 = std::clamp(x, 0, image.width), y0 = std::clamp(y, 0, image.height);
  const int x1 = std::clamp(x + w, 0, image.width), y1 = std::clamp(y + h, 0, image.height);
  stage::Image out(x1 - x0, y1 - y0);
  for (int row = y0; row < y1; ++row) {
    std::copy_n(image.at(x0, row), static_cast<std::size_t>(x1 - x0) * 4, out.at(0, row - y0));
  }
  return out;
}

// Pictures of different sizes, or an empty one, count as wholly different, so a caller polling for
// a match simply tries again. Alpha is ignored.
double differingShare(const stage::Image& a, const stage::Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.empty()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
    for (int k = 0; k < 3; ++k) {
      // A difference equal to the tolerance still passes: at 48, channels 100 and 148 match and
      // 100 and 149 do not. The break counts a pixel once however many channels differ.
      if (std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size() / 4);
}

// Packs red, green and blue into one number per pixel and leaves alpha out. A frame of one flat
// colour gives 1, which tells a blank window from a drawn one.
std::size_t distinctColours(const stage::Image& image) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    colours.insert(std::uint32_t(image.pixels[i]) << 16 | std::uint32_t(image.pixels[i + 1]) << 8 | image.pixels[i + 2]);
  }
  return colours.size();
}

}  // namespace velmora::e2e
