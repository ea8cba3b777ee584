/*
 * Feeds hand-built SDL events to WindowInput::translate and checks the optional InputEvent that
 * comes back; an empty result means the event is nothing to the game. The translator remembers
 * things between calls, such as a held touch, the last pointer position and whether the window is
 * in the background. The order of calls within a test therefore matters, and each test starts with
 * a new instance. No window or event loop is needed.
 */
#include "game/app/WindowInput.hpp"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

using Kind = InputEvent::Kind;

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// A repeat of 0 is a fresh press; SDL sets it to a non-zero value when a held key repeats.
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(WindowInput, TurnsTheLeftMouseButtonIntoOneFinger) {
  WindowInput in;
  EXPECT_FALSE(in.translate(motion(5, 5)));  // hovering is no touch
  EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1)));
  auto down = in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, Kind::TouchDown);
  EXPECT_FLOAT_EQ(down->x, 10);
  EXPECT_FLOAT_EQ(down->y, 20);
  auto move = in.translate(motion(15, 25));
  ASSERT_TRUE(move);
  EXPECT_EQ(move->kind, Kind::TouchMove);
  // Letting go of the right button must not lift the finger while the left one is held, or the
  // left release below would give no TouchUp.
  EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 15, 25)));
  auto up = in.translate(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, Kind::TouchUp);
  EXPECT_FALSE(in.touching());
  // The finger is already up, so a second release has no touch to end.
  EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26)));
}

TEST(WindowInput, MapsEscapeBackspaceAndBackToTheBackKeyOnce) {
  WindowInput in;
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
    auto e = in.translate(key(k));
    ASSERT_TRUE(e) << k;
    EXPECT_EQ(e->kind, Kind::Back);
  }
  EXPECT_FALSE(in.translate(key(SDLK_ESCAPE, 1)));  // auto-repeat is not a second press
  EXPECT_FALSE(in.translate(key(SDLK_a)));
}

TEST(WindowInput, GoesToTheBackgroundOnceAndCancelsAHeldTouch) {
  WindowInput in;
  // The result is not needed here; the call leaves a touch held for the loss of focus to cancel.
  in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  auto bg = in.translate(window(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->kind, Kind::Background);
  EXPECT_TRUE(bg->cancelsTouch);
  EXPECT_FALSE(in.translate(window(SDL_WINDOWEVENT_MINIMIZED)));  // already there
  // The touch ended with the move to the background, so its late release must not reach the game
  // as a TouchUp.
  EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)));
  EXPECT_FALSE(in.translate(key(SDLK_ESCAPE)));
  // RESTORED and FOCUS_GAINED can each bring the window back. The first to arrive gives the event
  // and the second gives nothing, just as with FOCUS_LOST and MINIMIZED above.
  auto fg = in.translate(window(SDL_WINDOWEVENT_RESTORED));
  ASSERT_TRUE(fg);
  EXPECT_EQ(fg->kind, Kind::Foreground);
  EXPECT_FALSE(in.translate(window(SDL_WINDOWEVENT_FOCUS_GAINED)));
  auto bg2 = in.translate(window(SDL_WINDOWEVENT_MINIMIZED));
  ASSERT_TRUE(bg2);
  // No touch is held this time, so the same move to the background has nothing to cancel.
  EXPECT_FALSE(bg2->cancelsTouch);
}

// A new translator counts as being in the foreground, so a gain of focus is no change. HIDDEN must
// not be taken for a move to the background, or the game would pause while its window opens.
TEST(WindowInput, IgnoresTheWindowBeingShownAndHiddenWhileItOpens) {
  WindowInput in;
  EXPECT_FALSE(in.translate(window(SDL_WINDOWEVENT_SHOWN)));
  EXPECT_FALSE(in.translate(window(SDL_WINDOWEVENT_HIDDEN)));
  EXPECT_FALSE(in.translate(window(SDL_WINDOWEVENT_SHOWN)));
  EXPECT_FALSE(in.translate(window(SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_FALSE(in.inBackground());
}

TEST(WindowInput, QuitsWhenTheWindowCloses) {
  WindowInput in;
  SDL_Event e{};
  e.type = SDL_QUIT;
  auto q = in.translate(e);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->kind, Kind::Quit);
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

SDL_Event desktopKey(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

TEST(WindowInput, TheDesktopKeysGoDownAndUp) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    DesktopKey key;
  };
  // SDLK_RETURN stands here twice: alone it spins, with Alt it switches to full screen, so the
  // modifier decides. SDLK_EQUALS raises the bet because on a US keyboard plus shares its key.
  const Case cases[] = {
      {SDLK_SPACE, 0, DesktopKey::Spin},         {SDLK_RETURN, 0, DesktopKey::Spin},
      {SDLK_KP_ENTER, 0, DesktopKey::Spin},      {SDLK_RETURN, KMOD_LALT, DesktopKey::FullScreen},
      {SDLK_F11, 0, DesktopKey::FullScreen},     {SDLK_PLUS, 0, DesktopKey::BetUp},
      {SDLK_EQUALS, 0, DesktopKey::BetUp},       {SDLK_KP_PLUS, 0, DesktopKey::BetUp},
      {SDLK_MINUS, 0, DesktopKey::BetDown},      {SDLK_KP_MINUS, 0, DesktopKey::BetDown},
      {SDLK_m, 0, DesktopKey::Mute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    // A new translator for each case keeps the state of one key from reaching the next.
    WindowInput in;
    auto down = in.translate(desktopKey(SDL_KEYDOWN, c.sym, c.mod));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, Kind::Key);
    EXPECT_EQ(down->key, c.key);
    EXPECT_TRUE(down->down);
    EXPECT_FALSE(in.translate(desktopKey(SDL_KEYDOWN, c.sym, c.mod, 1))) << "a repeat of a held key";
    auto up = in.translate(desktopKey(SDL_KEYUP, c.sym, c.mod));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->key, c.key);
    EXPECT_FALSE(up->down);
  }
  WindowInput in;
  EXPECT_FALSE(in.translate(desktopKey(SDL_KEYDOWN, SDLK_q)));
  EXPECT_FALSE(in.translate(desktopKey(SDL_KEYUP, SDLK_ESCAPE))) << "back is a press, its release nothing";
}

TEST(WindowInput, TheWheelComesWithThePointerAndNotInTheBackground) {
  WindowInput in;
  // The wheel event below is given no position, so the expected 300 and 200 can come just from
  // this motion. It has to be remembered although hovering gives no event.
  in.translate(motion(300, 200));
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The integer field wheel.y stays 0, so the test passes only if translate reads preciseY.
  e.wheel.preciseY = -2;
  auto w = in.translate(e);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->kind, Kind::Wheel);
  EXPECT_EQ(w->x, 300);
  EXPECT_EQ(w->y, 200);
  EXPECT_EQ(w->wheel, -2);
  // A flipped wheel reports its amount with the opposite sign, so the same -2 must come out as 2.
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_EQ(in.translate(e)->wheel, 2);
  in.translate(window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(in.translate(e));
  EXPECT_FALSE(in.translate(desktopKey(SDL_KEYDOWN, SDLK_SPACE))) << "no key in the background";
}

}  // namespace
}  // namespace velmora::app
