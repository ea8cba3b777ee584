// The keys of the desktop hosts, shared by the window and by headless scripts ("key NAME"):
//   Space, Enter            the spin button on screen (held: a long press, automatic spins)
//   + (= and keypad +)      the bet-up button        - (keypad -)   the bet-down button
//   F11, Alt+Enter          full screen on and off (window only)
//   M                       music and effects off together, or back on together
//   Esc, Backspace          the back key
// The button keys press the button through Director::queueShortcut, as a tap would: where a tap
// does nothing (a lock, a dialog, a bonus round over the button), so does the key. Plain functions
// and a table; no state.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmora::app {

enum class DesktopKey { Back, Spin, BetUp, BetDown, FullScreen, Mute };

// The key a script names: back, space, enter, plus, equals, kp-plus, minus, kp-minus, f11,
// alt-enter, m. None for any other name.
[[nodiscard]] std::optional<DesktopKey> desktopKeyNamed(const std::string& name);
// The names desktopKeyNamed() takes, for messages ("back, space, ...").
[[nodiscard]] std::string desktopKeyNames();
// The shortcut of the button a key presses ("spin", "bet+", "bet-"); "" for the other keys.
[[nodiscard]] std::string shortcutOf(DesktopKey key);

// What M does: when music or effects are on, both go off; when both are off, both come on. Stored
// under the options dialog's keys, flushed, and the volumes applied at once; logs the new state.
// Returns true when they are now on.
bool toggleMusicAndEffects();

// What a key going down or up does in the game: a button key presses or lets go of its button, the
// back key (down) is the back key, M (down) toggles music and effects, and F11 (down) calls
// toggleFullScreen (which a headless run does not have: null).
void applyDesktopKey(DesktopKey key, bool down, const std::function<void()>& toggleFullScreen);

// The lines of the keys for --help.
[[nodiscard]] std::string desktopKeysHelp();

}  // namespace velmora::app
