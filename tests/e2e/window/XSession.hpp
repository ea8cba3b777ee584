// What the window tests need of an X server: a virtual screen of their own (Xvfb, started and
// stopped by the test), programs run on it, the screen captured as a picture, and the pointer and
// keyboard driven through the server (xdotool), as a person at the screen would.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formats/Image.hpp"

namespace velmora::e2e {

// The output and exit status of a finished command.
struct CommandResult {
  int exitCode = -1;
  std::string out;
};

// Runs a program (looked up on PATH) with args and extra "NAME=value" environment entries; waits
// for it at most timeoutSeconds.
CommandResult runCommand(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                         double timeoutSeconds = 20);

// True when a program of that name is on PATH.
bool onPath(const std::string& program);

// A program left running in the background; killed when the object goes (if still running).
class Background {
 public:
  Background(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& extraEnv, const std::string& outputFile);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }
  [[nodiscard]] pid_t pid() const { return pid_; }
  // True while the program runs.
  bool running();
  // Sends a signal.
  void signal(int sig);
  // Waits at most seconds for the end; the exit status (128 + signal when killed), none on time-out.
  std::optional<int> waitForExit(double seconds);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// An Xvfb screen of its own, on a display number the server picks; stopped with the object.
class VirtualScreen {
 public:
  VirtualScreen(int width, int height);
  ~VirtualScreen();
  // Empty when the server could not start (error() says why).
  [[nodiscard]] const std::string& display() const { return display_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  // "DISPLAY=:N", for a program's environment.
  [[nodiscard]] std::string env() const { return "DISPLAY=" + display_; }

  // xdotool with these arguments on this screen; its output.
  CommandResult xdotool(const std::vector<std::string>& args) const;
  // The whole screen as a picture (xwd, xwdtopnm, pnmtopng), saved to path as well; none on failure.
  std::optional<stage::Image> capture(const std::string& path) const;

 private:
  std::unique_ptr<Background> server_;
  std::string display_;
  std::string error_;
};

// The part of a picture at (x, y) of size w x h (origin top left), cut to the picture.
stage::Image crop(const stage::Image& image, int x, int y, int w, int h);
// The share (0..1) of pixels whose colour differs by more than tolerance in some channel; pictures
// of different sizes differ entirely.
double differingShare(const stage::Image& a, const stage::Image& b, int tolerance = 8);
// The number of distinct colours of a picture.
std::size_t distinctColours(const stage::Image& image);

}  // namespace velmora::e2e
