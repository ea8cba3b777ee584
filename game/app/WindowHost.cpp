#include "game/app/WindowHost.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/render/WindowBackend.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/app/DesktopKeys.hpp"
#include "game/app/FramePacer.hpp"
#include "game/app/HostOverlay.hpp"
#include "game/app/WindowInput.hpp"

namespace velmora::app {

namespace {

constexpr int kMouseTouchId = 1;
// How far one notch of the mouse wheel moves a lobby (design points).
constexpr float kWheelStep = 120;

// Set by SIGUSR1: the frame loop logs its counters at the next frame.
std::atomic<bool> statsAsked{false};

extern "C" void askForStats(int) { statsAsked.store(true); }

// Where the window was left, in the key-value store (not in the settings file a person edits).
constexpr const char* kWidthKey = "window_width";
constexpr const char* kHeightKey = "window_height";
constexpr const char* kXKey = "window_x";
constexpr const char* kYKey = "window_y";
constexpr const char* kFullScreenKey = "window_fullscreen";
constexpr int kSmallest = 320;

// The window's size, place and full-screen state (the size and place are those it has when not
// full screen).
struct Placement {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool placed = false;  // x and y hold a place on a display
  bool fullScreen = false;
};

// The placement stored by the last run, or the command line's size when there is none or --window
// was given. A stored place off every display is dropped (the window is centred).
Placement restoredPlacement(const Options& options) {
  Placement p{options.windowWidth, options.windowHeight};
  if (options.windowSizeGiven) return p;
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  const int64_t w = store.getInt(kWidthKey, 0);
  const int64_t h = store.getInt(kHeightKey, 0);
  if (w >= kSmallest && h >= kSmallest / 2 && w <= 16384 && h <= 16384) {
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
  }
  if (store.getInt(kXKey, INT64_MIN) != INT64_MIN && store.getInt(kYKey, INT64_MIN) != INT64_MIN) {
    p.x = static_cast<int>(std::clamp<int64_t>(store.getInt(kXKey, 0), -100000, 100000));
    p.y = static_cast<int>(std::clamp<int64_t>(store.getInt(kYKey, 0), -100000, 100000));
    p.placed = true;
  }
  p.fullScreen = store.getBool(kFullScreenKey, false);
  return p;
}

// True when the window's top-left corner lies on a display.
bool onSomeDisplay(int x, int y) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
  }
  return false;
}

void storePlacement(const Placement& p) {
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  store.setInt(kWidthKey, p.width);
  store.setInt(kHeightKey, p.height);
  store.setInt(kXKey, p.x);
  store.setInt(kYKey, p.y);
  store.setBool(kFullScreenKey, p.fullScreen);
  store.flush();
}

double nowSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

WindowHost::WindowHost(const Options& options, Application& app, PlatformHost& platform)
    : options_(options), app_(app), platform_(platform) {}

int WindowHost::run() {
  // The placement is read before the game starts, from the store file the game then uses too.
  stage::KeyValueStore& opened = stage::KeyValueStore::shared();
  if (opened.path().empty()) {
    stage::KeyValueStore::setShared(
        stage::KeyValueStore::openFile(stage::FileUtils::shared().writablePath() + stage::KeyValueStore::kFileName));
  }
  Placement placement = restoredPlacement(options_);
  auto backend = stage::WindowBackend::create("Velmora Slots", placement.width, placement.height);
  if (!backend) {
    stage::log("window: no window could be opened (no display?); try --headless --demo-session");
    return 1;
  }
  if (placement.placed && onSomeDisplay(placement.x, placement.y)) {
    SDL_SetWindowPosition(backend->window(), placement.x, placement.y);
  }
  SDL_GetWindowPosition(backend->window(), &placement.x, &placement.y);
  if (placement.fullScreen) placement.fullScreen = backend->setFullScreen(true);
  stage::log("window: %dx%d at %d,%d%s", placement.width, placement.height, placement.x, placement.y,
             placement.fullScreen ? ", full screen" : "");
  // The frame, and with it the design size, is the window's at start and stays so for the run: a
  // resized window shows it scaled, between bars where the proportions differ.
  stage::Director& director = stage::Director::shared();
  const stage::Size frame = backend->drawableSize();
  director.setFrameSize(frame);
  backend->setFrameSize(frame);
  director.setBackend(backend.get());
  if (!app_.launch()) {
    stage::log("window: the game did not start");
    director.setBackend(nullptr);
    return 1;
  }

  // Frame zero takes no time: the first scene enters and is drawn before any input arrives.
  director.step(0);

  bool leavingFullScreen = false;  // the size events of leaving full screen are not the player's

  // The platform layer's notices and message boxes are drawn over every scene.
  HostOverlay* overlay = HostOverlay::create();
  director.setNotificationNode(overlay);
  platform_.setShowNotice([overlay](const std::string& text, double seconds) { overlay->showNotice(text, seconds); });
  stage::MessageBox::setPresenter(
      [overlay](const std::string& title, const std::string& text) { overlay->showMessage(title, text); });

  auto toggleFullScreen = [&] {
    const Placement windowed = placement;
    placement.fullScreen = backend->setFullScreen(!backend->isFullScreen());
    if (!placement.fullScreen) {
      // Back to the size and place it had (a desktop without a window manager would keep the
      // full-screen size); the events of the change report the screen's size on the way.
      SDL_SetWindowSize(backend->window(), windowed.width, windowed.height);
      SDL_SetWindowPosition(backend->window(), windowed.x, windowed.y);
      placement = windowed;
      placement.fullScreen = false;
      leavingFullScreen = true;
    }
    stage::log("window: full screen %s", placement.fullScreen ? "on" : "off");
  };

  // Frames identical to the one on screen are not drawn again (a still lobby, an open dialog).
  backend->setSkipUnchangedFrames(true);
  statsAsked.store(false);
  auto previousUsr1 = std::signal(SIGUSR1, askForStats);
  std::uint64_t markFrame = director.getTotalFrames();
  std::uint64_t markDrawn = backend->framesDrawn();
  double markUpdate = 0;
  double markDraw = 0;

  const double startedAt = nowSeconds();
  WindowInput input;
  FramePacer pacer(director.getAnimationInterval());
  bool quit = false;
  stage::Vec2 lastTouch;
  while (!quit && !director.isEnded()) {
    SDL_Event event;
    // In the background nothing runs: wait for the window to come back.
    const bool waitForEvent = input.inBackground();
    while (waitForEvent ? SDL_WaitEventTimeout(&event, 250) : SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (leavingFullScreen && event.window.data1 == placement.width && event.window.data2 == placement.height) {
              leavingFullScreen = false;  // back at the size it had
            } else if (!backend->isFullScreen() && !leavingFullScreen) {
              placement.width = event.window.data1;
              placement.height = event.window.data2;
            }
            stage::log("window: %dx%d", event.window.data1, event.window.data2);
            backend->invalidate();
            break;
          case SDL_WINDOWEVENT_MOVED:
            if (!backend->isFullScreen() && !leavingFullScreen) {
              placement.x = event.window.data1;
              placement.y = event.window.data2;
            }
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            backend->invalidate();  // what was on screen may be gone: the next frame draws in any case
            break;
          default:
            break;
        }
      }
      auto e = input.translate(event);
      if (!e) {
        if (waitForEvent) break;
        continue;
      }
      const stage::Vec2 at{e->x, e->y};  // frame pixels: SDL maps the window's through the fit
      switch (e->kind) {
        case InputEvent::Kind::TouchDown:
          director.queueFrameTouch(stage::TouchPhase::Began, kMouseTouchId, at);
          lastTouch = at;
          break;
        case InputEvent::Kind::TouchMove:
          director.queueFrameTouch(stage::TouchPhase::Moved, kMouseTouchId, at);
          lastTouch = at;
          break;
        case InputEvent::Kind::TouchUp:
          director.queueFrameTouch(stage::TouchPhase::Ended, kMouseTouchId, at);
          break;
        case InputEvent::Kind::Back:
          director.queueBackKey();
          break;
        case InputEvent::Kind::Key:
          applyDesktopKey(e->key, e->down, toggleFullScreen);
          break;
        case InputEvent::Kind::Wheel:
          director.queueScroll(at, e->wheel * kWheelStep);
          break;
        case InputEvent::Kind::Background:
          if (e->cancelsTouch) director.queueFrameTouch(stage::TouchPhase::Cancelled, kMouseTouchId, lastTouch);
          director.cancelShortcuts();
          stage::log("window: to the background");
          app_.enterBackground();
          break;
        case InputEvent::Kind::Foreground:
          stage::log("window: back in the foreground");
          pacer.reset();
          app_.enterForeground();
          break;
        case InputEvent::Kind::Quit:
          quit = true;
          break;
      }
      if (waitForEvent) break;
    }
    if (quit) break;
    if (options_.quitAfter > 0 && nowSeconds() - startedAt >= options_.quitAfter) {
      stage::log("window: %.1f s are up", options_.quitAfter);
      break;
    }
    if (input.inBackground()) continue;

    const double dt = pacer.frameStart(nowSeconds());
    const std::uint64_t drawnBefore = backend->framesDrawn();
    director.step(static_cast<float>(dt));
    markUpdate += director.getLastUpdateSeconds();
    markDraw += director.getLastDrawSeconds();
    platform_.update(dt);
    if (statsAsked.exchange(false)) {
      // For benchmarks: what the frames since the last such line cost inside the game.
      const std::uint64_t frames = director.getTotalFrames() - markFrame;
      const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
      stage::log("window: frame %llu, %llu frames since the last count, %llu of them drawn, update %.3f ms, "
                 "draw %.3f ms a frame",
                 static_cast<unsigned long long>(director.getTotalFrames()), static_cast<unsigned long long>(frames),
                 static_cast<unsigned long long>(backend->framesDrawn() - markDrawn), markUpdate * 1000 / n,
                 markDraw * 1000 / n);
      markFrame = director.getTotalFrames();
      markDrawn = backend->framesDrawn();
      markUpdate = markDraw = 0;
    }
    // Pace by hand without vsync, when a display claims vsync but does not wait for it, and after
    // a frame that was not presented (unchanged): nothing waited for the display then.
    const bool presented = backend->framesDrawn() != drawnBefore;
    if (!backend->hasVsync() || !presented || dt < pacer.interval() * 0.5) {
      const double sleep = pacer.sleepFor(nowSeconds());
      if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
  }
  std::signal(SIGUSR1, previousUsr1);
  storePlacement(placement);
  stage::log("window: closing after %llu frames (%llu drawn)", static_cast<unsigned long long>(director.getTotalFrames()),
             static_cast<unsigned long long>(backend->framesDrawn()));
  stage::MessageBox::setPresenter(nullptr);
  platform_.setShowNotice(nullptr);
  director.setNotificationNode(nullptr);
  director.setBackend(nullptr);
  return 0;
}

}  // namespace velmora::app
