/*
 * Walks through the commands once, one beginFrame call per frame. A command that needs time
 * becomes active_ and holds up the rest until its frames have passed; commands without a duration
 * run one after another within the same frame. On the frame where an active command ends, its
 * release is sent first and the following commands start at once. All timing compares frame
 * numbers, so no rounding error builds up between frames.
 */
#include "game/app/ScriptPlayer.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::app {

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScriptTarget& target)
    : commands_(std::move(commands)), target_(target) {}

std::int64_t ScriptPlayer::framesFor(double seconds) {
  // Written as a negated comparison so that NaN gives 0 as well as zero and negative values.
  if (!(seconds > 0)) return 0;
  // A wait longer than any session (about 5000 years of frames) is as good as for ever.
  constexpr double kLongest = 1e13;
  const double frames = seconds * kFramesPerSecond;
  // Capped before llround, whose result is unspecified when the value does not fit.
  if (frames >= kLongest) return static_cast<std::int64_t>(kLongest);
  return static_cast<std::int64_t>(std::llround(frames));
}

int ScriptPlayer::currentLine() const {
  // With no active command, next_ - 1 is the command being started. Target callbacks made from
  // startCommands therefore see the right line, even before spanFrames has run.
  if (active_ != nullptr) return active_->line;
  if (finished_ || next_ == 0) return 0;
  return commands_[next_ - 1].line;
}

bool ScriptPlayer::beginFrame() {
  if (finished_) return false;
  gaveInput_ = false;
  const bool more = playFrame();
  // For example, "key back" as the last command: this frame still runs so the game handles the
  // key, and the next call returns false.
  if (!more && gaveInput_) return true;  // run the last frame for its input; finished_ stops the next
  return more;
}

bool ScriptPlayer::playFrame() {
  const std::int64_t f = frame_++;
  if (active_ != nullptr) {
    const ScriptCommand& cmd = *active_;
    // Counts from 1 here, since the starting frame was handled by startCommands. A tap begun on
    // frame 10 lifts on frame 11.
    const std::int64_t k = f - activeStart_;
    if (cmd.kind == ScriptCommand::Kind::Drag) {
      // A drag of 3 frames moves to 1/3, 2/3 and then the full distance, so it reaches the end
      // point before the finger lifts there. activeFrames_ is at least 1 for a drag, which keeps
      // the division valid.
      const float t = static_cast<float>(k) / static_cast<float>(activeFrames_);
      target_.touchMove({cmd.x1 + (cmd.x2 - cmd.x1) * t, cmd.y1 + (cmd.y2 - cmd.y1) * t});
      gaveInput_ = true;
    }
    if (k < activeFrames_) return true;
    switch (cmd.kind) {
      case ScriptCommand::Kind::Tap:
      case ScriptCommand::Kind::Hold:
        target_.touchUp({cmd.x1, cmd.y1});
        gaveInput_ = true;
        break;
      case ScriptCommand::Kind::Drag:
        target_.touchUp({cmd.x2, cmd.y2});
        gaveInput_ = true;
        break;
      case ScriptCommand::Kind::Key:
        target_.key(cmd.text, false);
        gaveInput_ = true;
        break;
      default:
        break;
    }
    active_ = nullptr;
  }
  return startCommands();
}

bool ScriptPlayer::startCommands() {
  // playFrame has already advanced frame_, so the frame being run is one less.
  const std::int64_t f = frame_ - 1;
  auto spanFrames = [&](const ScriptCommand& cmd, std::int64_t frames) {
    // Points into commands_, which must not change size while the player runs.
    active_ = &cmd;
    activeStart_ = f;
    activeFrames_ = frames;
  };
  while (next_ < commands_.size()) {
    const ScriptCommand& cmd = commands_[next_++];
    switch (cmd.kind) {
      case ScriptCommand::Kind::Wait: {
        const std::int64_t n = framesFor(cmd.seconds);
        // A wait that rounds to 0 frames leaves the switch and the loop goes on to the next
        // command in this frame.
        if (n == 0) break;
        spanFrames(cmd, n);
        return true;
      }
      case ScriptCommand::Kind::Tap:
        target_.touchDown({cmd.x1, cmd.y1});
        spanFrames(cmd, 1);
        return true;
      case ScriptCommand::Kind::Hold:
        target_.touchDown({cmd.x1, cmd.y1});
        spanFrames(cmd, std::max<std::int64_t>(1, framesFor(cmd.seconds)));
        return true;
      case ScriptCommand::Kind::Drag:
        target_.touchDown({cmd.x1, cmd.y1});
        spanFrames(cmd, std::max<std::int64_t>(1, framesFor(cmd.seconds)));
        return true;
      case ScriptCommand::Kind::Key:
        if (cmd.text == "back") {
          target_.backKey();
          gaveInput_ = true;
          break;
        }
        // Down now, up after its seconds (one frame at least), as a finger's tap or hold.
        target_.key(cmd.text, true);
        spanFrames(cmd, std::max<std::int64_t>(1, framesFor(cmd.seconds)));
        return true;
      case ScriptCommand::Kind::Shot:
        target_.screenshot(cmd.text);
        break;
      case ScriptCommand::Kind::Bridge:
        target_.incomingMessage(cmd.text, cmd.params);
        gaveInput_ = true;
        break;
      case ScriptCommand::Kind::Quit:
        quit_ = true;
        finished_ = true;
        return false;
    }
  }
  finished_ = true;
  return false;
}

}  // namespace velmora::app
