// Runs the application without a window: the off-screen backend draws every frame into a picture
// of the window's size, time advances in virtual frames of exactly 1/60 s as fast as the CPU
// allows, and a session script supplies touches, keys, incoming bridge messages and screenshots.
// Before the script's first frame the host runs a frame of no time, so the first scene is on screen
// when the script begins; a screenshot saves the last frame drawn (the screen as it is now). Work
// on other threads started in a frame is waited for before the next frame (HTTP answers arrive in
// the next frame, decoded pictures between the two), so a session takes the same course on a fast
// or a slow machine.
// The session ends with the script, at "quit", when the game ends (the back key), or at SIGTERM or
// SIGINT between two frames (torn down as at "quit", exit code 128 + the signal). Owned by
// main() for one run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/app/Application.hpp"
#include "game/app/CommandLine.hpp"
#include "game/app/DesignArea.hpp"
#include "game/app/PlatformHost.hpp"
#include "game/app/ScriptPlayer.hpp"

namespace stage {
class OffscreenBackend;
}

namespace velmora::app {

class HeadlessHost : public ScriptTarget {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  HeadlessHost(const Options& options, Application& app, PlatformHost& platform);
  ~HeadlessHost() override;

  // Plays the script; returns the exit code (0 done, 1 a screenshot failed or the engine could not
  // start, 128 + the signal when a signal stopped it).
  int run(std::vector<ScriptCommand> script);

  // How long the host waits for background work between two frames before it goes on without it
  // (10 s by default).
  void setSettleLimit(double seconds) { settleLimit_ = seconds; }

  // The screenshots written so far, as full paths.
  [[nodiscard]] const std::vector<std::string>& shots() const { return shotsWritten_; }

  // Where a screenshot named in a script goes: an absolute name as it is, a relative one under
  // --shot-dir when given (else the working folder).
  [[nodiscard]] static std::string shotPath(const std::string& shotDir, const std::string& file);

  // ScriptTarget
  void touchDown(AreaPoint p) override;
  void touchMove(AreaPoint p) override;
  void touchUp(AreaPoint p) override;
  void backKey() override;
  void key(const std::string& name, bool down) override;
  void incomingMessage(const std::string& name, const MessageParams& params) override;
  void screenshot(const std::string& file) override;

 private:
  void saveShot(const std::string& path);
  void settleBackgroundWork();

  const Options& options_;
  Application& app_;
  PlatformHost& platform_;
  DesignArea area_;
  std::unique_ptr<stage::OffscreenBackend> backend_;
  std::vector<std::string> shotsWritten_;
  bool failed_ = false;
  double settleLimit_ = 10;
  bool settleGivenUp_ = false;  // background work outlasted the limit and is not waited for
};

}  // namespace velmora::app
