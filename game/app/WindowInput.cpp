/*
 * Maps one SDL event to at most one game event, remembering between calls whether a touch is held,
 * whether the game is in the background and where the pointer was last. The window host feeds it
 * events in order of arrival, since each answer depends on the ones before. Going to the
 * background ends a held touch, so its later moves and release yield nothing.
 */
#include "game/app/WindowInput.hpp"

namespace velmora::app {

std::optional<InputEvent> WindowInput::translate(const SDL_Event& event) {
  using Kind = InputEvent::Kind;
  switch (event.type) {
    case SDL_QUIT:
      return InputEvent{Kind::Quit};
    case SDL_MOUSEBUTTONDOWN:
      // Stored before the checks below, so a wheel turn, which takes its place from here, is right
      // even after a press that is ignored.
      pointerX_ = static_cast<float>(event.button.x);
      pointerY_ = static_cast<float>(event.button.y);
      if (event.button.button != SDL_BUTTON_LEFT || touching_ || background_) return std::nullopt;
      touching_ = true;
      return InputEvent{Kind::TouchDown, static_cast<float>(event.button.x),
                        static_cast<float>(event.button.y)};
    case SDL_MOUSEWHEEL: {
      if (background_) return std::nullopt;
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      // SDL counts up and right as positive, so x is subtracted: one notch up gives 1, one to the
      // right -1, and flipped scrolling negates both. Equal amounts on both axes cancel to 0 and
      // are dropped.
      const float notches = flip * (event.wheel.preciseY - event.wheel.preciseX);
      if (notches == 0) return std::nullopt;
      InputEvent e{Kind::Wheel, pointerX_, pointerY_};
      e.wheel = notches;
      return e;
    }
    case SDL_MOUSEMOTION:
      pointerX_ = static_cast<float>(event.motion.x);
      pointerY_ = static_cast<float>(event.motion.y);
      if (!touching_) return std::nullopt;
      return InputEvent{Kind::TouchMove, static_cast<float>(event.motion.x),
                        static_cast<float>(event.motion.y)};
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !touching_) return std::nullopt;
      touching_ = false;
      return InputEvent{Kind::TouchUp, static_cast<float>(event.button.x),
                        static_cast<float>(event.button.y)};
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      // Only presses are blocked in the background; a release still passes, so a key held while
      // the focus goes is not left down.
      if (event.key.repeat != 0 || (down && background_)) return std::nullopt;
      const SDL_Keycode sym = event.key.keysym.sym;
      if (sym == SDLK_ESCAPE || sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK) {
        // Back acts once, on the press, so its release is swallowed.
        if (!down) return std::nullopt;
        return InputEvent{Kind::Back};
      }
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      std::optional<DesktopKey> key;
      switch (sym) {
        case SDLK_SPACE:
        case SDLK_KP_ENTER:
          key = DesktopKey::Spin;
          break;
        case SDLK_RETURN:
          key = alt ? DesktopKey::FullScreen : DesktopKey::Spin;
          break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
          key = DesktopKey::BetUp;
          break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
          key = DesktopKey::BetDown;
          break;
        case SDLK_F11:
          key = DesktopKey::FullScreen;
          break;
        case SDLK_m:
          key = DesktopKey::Mute;
          break;
        default:
          return std::nullopt;
      }
      InputEvent e{Kind::Key};
      e.key = *key;
      e.down = down;
      return e;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Minimising can bring both events; only the first counts, so Background and Foreground
          // strictly alternate.
          if (background_) return std::nullopt;
          background_ = true;
          {
            InputEvent e{Kind::Background};
            // Must be read before the flag is cleared, or the host would not learn that it has a
            // touch to cancel.
            e.cancelsTouch = touching_;
            touching_ = false;
            return e;
          }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (!background_) return std::nullopt;
          background_ = false;
          return InputEvent{Kind::Foreground};
        default:
          return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

}  // namespace velmora::app
