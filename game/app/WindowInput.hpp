// Turns the window system's events into what the game understands: the left mouse button is a
// finger (down, moves while held, up), Esc, Backspace and the Android back key are the back key,
// losing the focus or being minimised sends the game to the background and getting the focus back or
// being restored returns it (a window being shown or hidden while it opens means nothing), and
// closing the window quits. The desktop keys (DesktopKeys.hpp) go down and up; a key repeated by
// the keyboard while held means nothing more. The mouse wheel (either axis) is reported with the
// pointer's last position. A small state machine fed one SDL event at a time; owned by the
// window host. A touch held while the game goes to the background is cancelled, never completed.
#pragma once

#include <optional>

#include <SDL2/SDL_events.h>

#include "game/app/DesktopKeys.hpp"

namespace velmora::app {

struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, Back, Background, Foreground, Quit, Key, Wheel };
  Kind kind;
  float x = 0;  // frame pixels from the left (touches only)
  float y = 0;  // frame pixels from the top
  bool cancelsTouch = false;  // Background only: a touch was in progress and is cancelled
  DesktopKey key = DesktopKey::Back;  // Key only: which, and whether it goes down or up
  bool down = false;
  float wheel = 0;  // Wheel only: notches towards the start (up, left) are positive; x, y: the pointer
};

class WindowInput {
 public:
  // What the event means for the game, if anything.
  std::optional<InputEvent> translate(const SDL_Event& event);

  // True while the left button is held (a touch is in progress).
  [[nodiscard]] bool touching() const { return touching_; }
  // True while the game is in the background (focus lost or minimised).
  [[nodiscard]] bool inBackground() const { return background_; }

 private:
  bool touching_ = false;
  bool background_ = false;
  float pointerX_ = 0;
  float pointerY_ = 0;
};

}  // namespace velmora::app
