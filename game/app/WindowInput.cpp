#include "game/app/WindowInput.hpp"

namespace velmora::app {

std::optional<InputEvent> WindowInput::translate(const SDL_Event& event) {
  using Kind = InputEvent::Kind;
  switch (event.type) {
    case SDL_QUIT:
      return InputEvent{Kind::Quit};
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT || touching_ || background_) return std::nullopt;
      touching_ = true;
      return InputEvent{Kind::TouchDown, static_cast<float>(event.button.x),
                        static_cast<float>(event.button.y)};
    case SDL_MOUSEMOTION:
      if (!touching_) return std::nullopt;
      return InputEvent{Kind::TouchMove, static_cast<float>(event.motion.x),
                        static_cast<float>(event.motion.y)};
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !touching_) return std::nullopt;
      touching_ = false;
      return InputEvent{Kind::TouchUp, static_cast<float>(event.button.x),
                        static_cast<float>(event.button.y)};
    case SDL_KEYDOWN:
      if (event.key.repeat != 0 || background_) return std::nullopt;
      switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
          return InputEvent{Kind::Back};
        default:
          return std::nullopt;
      }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (background_) return std::nullopt;
          background_ = true;
          {
            InputEvent e{Kind::Background};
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
