/*
 * Maps key names to keys and keys to what they do in the game. A script's name goes through
 * desktopKeyNamed() to applyDesktopKey(), which queues button and back keys on the Director and
 * handles sound and full screen directly. The only lasting state is the pair of sound settings in
 * the key-value store.
 */
#include "game/app/DesktopKeys.hpp"

#include <array>
#include <utility>

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/dialogs/OptionDialogBase.hpp"

namespace velmora::app {

namespace {

// Several names may share one key. The array size must match the rows: a missing row would leave a
// null name, which the lookups cannot compare or print.
constexpr std::array<std::pair<const char*, DesktopKey>, 11> kNames{{
    {"back", DesktopKey::Back},
    {"space", DesktopKey::Spin},
    {"enter", DesktopKey::Spin},
    {"plus", DesktopKey::BetUp},
    {"equals", DesktopKey::BetUp},
    {"kp-plus", DesktopKey::BetUp},
    {"minus", DesktopKey::BetDown},
    {"kp-minus", DesktopKey::BetDown},
    {"f11", DesktopKey::FullScreen},
    {"alt-enter", DesktopKey::FullScreen},
    {"m", DesktopKey::Mute},
}};

}  // namespace

// The match is exact and case-sensitive, so "Space" finds nothing.
std::optional<DesktopKey> desktopKeyNamed(const std::string& name) {
  for (const auto& [n, key] : kNames) {
    if (name == n) return key;
  }
  return std::nullopt;
}

std::string desktopKeyNames() {
  std::string all;
  for (const auto& entry : kNames) all += (all.empty() ? "" : ", ") + std::string(entry.first);
  return all;
}

std::string shortcutOf(DesktopKey key) {
  switch (key) {
    case DesktopKey::Spin: return "spin";
    case DesktopKey::BetUp: return "bet+";
    case DesktopKey::BetDown: return "bet-";
    default: return "";
  }
}

bool toggleMusicAndEffects() {
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  // A setting never stored counts as on. If just one of the two is on, both go off, so the pair
  // leaves here equal.
  const bool anyOn = store.getBool(OptionDialogBase::kSoundKey, true) || store.getBool(OptionDialogBase::kMusicKey, true);
  store.setBool(OptionDialogBase::kSoundKey, !anyOn);
  store.setBool(OptionDialogBase::kMusicKey, !anyOn);
  store.flush();
  OptionDialogBase::applyVolumes();
  stage::log("keys: music and effects %s", anyOn ? "off" : "on");
  return !anyOn;
}

void applyDesktopKey(DesktopKey key, bool down, const std::function<void()>& toggleFullScreen) {
  stage::Director& director = stage::Director::shared();
  switch (key) {
    case DesktopKey::Spin:
    case DesktopKey::BetUp:
    case DesktopKey::BetDown:
      // Both down and up are passed on, because holding the key must work as a long press; the
      // other keys act on down only.
      director.queueShortcut(shortcutOf(key), down);
      break;
    case DesktopKey::Back:
      if (down) director.queueBackKey();
      break;
    case DesktopKey::Mute:
      if (down) toggleMusicAndEffects();
      break;
    case DesktopKey::FullScreen:
      if (!down) break;
      // Calling an empty std::function would throw, and the headless host passes null here.
      if (toggleFullScreen) {
        toggleFullScreen();
      } else {
        stage::log("keys: no window to show full screen");
      }
      break;
  }
}

// The bracketed names are written by hand, so a change to kNames must be repeated here.
std::string desktopKeysHelp() {
  return "keys in the window (script names for 'key NAME [SECONDS]' in brackets):\n"
         "  Space, Enter        the spin button; held, a long press (automatic spins)  [space, enter]\n"
         "  +, =, keypad +      the button that raises the bet          [plus, equals, kp-plus]\n"
         "  -, keypad -         the button that lowers the bet          [minus, kp-minus]\n"
         "  F11, Alt+Enter      full screen on and off                  [f11, alt-enter]\n"
         "  M                   music and effects off, or on, together  [m]\n"
         "  Esc, Backspace      back                                    [back]\n"
         "  mouse wheel         scrolls the lobbies\n";
}

}  // namespace velmora::app
