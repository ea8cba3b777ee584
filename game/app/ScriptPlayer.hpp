// Plays a parsed session script frame by frame. The host calls beginFrame() once at the start of
// every virtual frame (exactly 1/60 s), before the frame's input is dispatched; the player turns the
// current commands into touches, keys, bridge messages and screenshot requests on its target. Time
// is counted in whole frames, so a session replays identically. Owned by the headless host for the
// length of the session.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/app/Script.hpp"

namespace velmora::app {

// A point of the 960 x 640 layout area.
struct AreaPoint {
  float x = 0;
  float y = 0;
  bool operator==(const AreaPoint&) const = default;
};

// What a script drives: the game seen from outside.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  // A finger goes down, moves, or lifts at a point of the layout area.
  virtual void touchDown(AreaPoint p) = 0;
  virtual void touchMove(AreaPoint p) = 0;
  virtual void touchUp(AreaPoint p) = 0;
  // The hardware back key is pressed.
  virtual void backKey() = 0;
  // A desktop key (DesktopKeys.hpp, by its script name) goes down or up.
  virtual void key(const std::string& name, bool down) = 0;
  // The platform layer sends the game a message.
  virtual void incomingMessage(const std::string& name,
                               const std::map<std::string, std::string>& params) = 0;
  // The screen as it is now is saved to file (as named in the script).
  virtual void screenshot(const std::string& file) = 0;
};

class ScriptPlayer {
 public:
  static constexpr int kFramesPerSecond = 60;

  ScriptPlayer(std::vector<ScriptCommand> commands, ScriptTarget& target);
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Runs what the script does at the start of this frame. Returns false once the script has ended
  // (by "quit" or by running out of commands); the host then stops without running the frame. When
  // the script ends in a frame that still gave the game input (the last finger lifted, a key, a
  // message), that frame is run first: the call returns true and the next one false.
  bool beginFrame();

  // True once the script has ended.
  [[nodiscard]] bool finished() const { return finished_; }
  // True when the script ended with an explicit "quit".
  [[nodiscard]] bool quitRequested() const { return quit_; }
  // The number of frames begun so far (the frame being run is frame() - 1).
  [[nodiscard]] std::int64_t frame() const { return frame_; }
  // The script line being played, 0 before the first and after the last.
  [[nodiscard]] int currentLine() const;

  // The whole frames a duration takes: seconds * 60 rounded to the nearest frame.
  [[nodiscard]] static std::int64_t framesFor(double seconds);

 private:
  // The frame's work; false when the script ends.
  bool playFrame();
  // Starts commands until one needs frames to pass; false when the script ends.
  bool startCommands();

  std::vector<ScriptCommand> commands_;
  ScriptTarget& target_;
  std::size_t next_ = 0;          // the command to start next
  const ScriptCommand* active_ = nullptr;  // the command spanning frames, if any
  std::int64_t frame_ = 0;
  std::int64_t activeStart_ = 0;  // frame at which active_ began
  std::int64_t activeFrames_ = 0; // frames active_ lasts
  bool finished_ = false;
  bool quit_ = false;
  bool gaveInput_ = false;        // this frame handed the game something it must still process
};

}  // namespace velmora::app
