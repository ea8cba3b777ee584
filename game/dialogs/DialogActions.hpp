// The motions every dialog of the shell shares, and the rule that keeps a dialog opened over another
// dialog in front of it for touches. Each function returns a new autoreleased action for the caller
// to run (or changes the priority of the barriers of a dialog that is about to be added). Main thread.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Action.hpp"

namespace stage {
class Node;
}

namespace velmora::dialogs {

// The drop of an extended panel over a black shade, and how both leave.
struct DropStep {
  float y;
  float seconds;
};
struct DropMotion {
  float startY;  // the panel waits above the screen, and rises back there when it leaves
  std::array<DropStep, 4> in;
  float shadeSeconds;  // the shade darkens to its opacity meanwhile
  std::uint8_t shadeOpacity;
  float leaveSeconds;  // the panel's rise and the shade's fade-out
};
inline constexpr DropMotion kDrop{
    .startY = 640,
    .in = {{{-40, 0.3f}, {20, 0.1f}, {10, 0.06f}, {0, 0.03f}}},
    .shadeSeconds = 0.3f,
    .shadeOpacity = 150,
    .leaveSeconds = 0.1f,
};

// Pop in from scale 0: to 1.1 in 0.15 s, then to 1 in 0.1 s.
[[nodiscard]] stage::ActionInterval* popIn();
// Pop out: to 1.1 in 0.1 s, then to 0 in 0.15 s.
[[nodiscard]] stage::ActionInterval* popOut();
// The same two motions on the vertical scale only (the width stays 1).
[[nodiscard]] stage::ActionInterval* popInVertical();
[[nodiscard]] stage::ActionInterval* popOutVertical();
// The drop of an extended panel from y = 640: to -40 in 0.3 s, 20 in 0.1 s, 10 in 0.06 s, 0 in 0.03 s.
[[nodiscard]] stage::ActionInterval* dropIn();
// The shade's fade to alpha 150 in 0.3 s, and its fade out in 0.1 s.
[[nodiscard]] stage::ActionInterval* shadeIn();
[[nodiscard]] stage::ActionInterval* shadeOut();
// The panel's rise back to y = 640 in 0.1 s.
[[nodiscard]] stage::ActionInterval* riseOut();

// The touch priority of the barriers of a dialog that opens over another dialog: one before the
// ordinary barrier, so that the dialog on top takes the touches while it is shown (barriers of equal
// priority are asked in the order they were registered, oldest first).
inline constexpr int kStackedBarrierPriority = -130;
// Gives every modal barrier among the direct children of dialog the stacked priority. Call it before
// the dialog enters the running scene.
void placeAbove(stage::Node* dialog);

}  // namespace velmora::dialogs
